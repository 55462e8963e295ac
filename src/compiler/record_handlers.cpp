#include "compiler/record_handlers.h"

#include <bit>

#include "compiler/general_records.h"
#include "compiler/gradients_curves.h"
#include "compiler/mountains_boards.h"
#include "compiler/signals_restrictions.h"
#include "compiler/stations.h"
#include "compiler/train_reader.h"

namespace compiler {

namespace {

// Curves only bend the line plan: a compile without one does not read them,
// and their values are then read as keyword fields.
step curve_if_planned(compile_state& cs) {
  return cs.with_plan ? curve_record(cs) : step::next;
}

}  // namespace

record_handler handler_of(record_kind kind) {
  switch (kind) {
    case record_kind::route_length:
      return route_length_record;
    case record_kind::range_three:
      return range_three_record;
    case record_kind::range_two:
      return range_two_record;
    case record_kind::range_one:
      return range_one_record;
    case record_kind::background_one:
      return background_one_record;
    case record_kind::background_two:
      return background_two_record;
    case record_kind::background_three:
      return background_three_record;
    case record_kind::signal_repetition:
      return signal_repetition_record;
    case record_kind::gradient:
      return gradient_record;
    case record_kind::curve:
      return curve_if_planned;
    case record_kind::mountain:
      return mountain_record;
    case record_kind::speed_board:
      return speed_board_record;
    case record_kind::text_board:
      return text_board_record;
    case record_kind::braked_mass:
      return braked_mass_record;
    case record_kind::car_count:
      return car_count_record;
    case record_kind::speed_limit:
      return speed_record;
    case record_kind::adhesion:
      return adhesion_record;
    case record_kind::clock:
      return clock_record;
    case record_kind::sand:
      return sand_record;
    case record_kind::signal:
      return signal_record;
    case record_kind::restriction:
      return restriction_record;
    case record_kind::abbattimento:
      return abbattimento_record;
    case record_kind::station:
      return station_record;
  }
  return nullptr;
}

step offer_record(compile_state& cs, record_place place) {
  // Tested once, before any handler reads: the text board's reads its text
  // into cs.field. The bits stand in the order of the record table.
  for (uint64_t named = records_named(cs, place, cs.field); named != 0; named &= named - 1) {
    const auto kind = static_cast<record_kind>(std::countr_zero(named));
    const step s = handler_of(kind)(cs);
    if (s != step::next) return s;
  }
  return step::next;
}

}  // namespace compiler
