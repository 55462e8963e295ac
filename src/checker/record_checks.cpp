#include "checker/record_checks.h"

#include <algorithm>
#include <string>

#include "checker/format_warnings.h"
#include "checker/railway_rules.h"
#include "compiler/kilometric_ranges.h"
#include "compiler/record_stepper.h"
#include "model/format_units.h"
#include "model/track_grid.h"

namespace checker {

namespace {

using compiler::record_kind;

// A record whose handler is all there is to check of it.
template <record_kind kind>
void hand_over(reading& rd, const line_at& at, const record_values&) {
  hand_to_compiler(rd, at, kind);
}

// A kilometric range is also noted as written, for the check of all three
// once the header ends.
template <record_kind kind>
void kilometric_range(reading& rd, const line_at& at, const record_values& v) {
  if (!hand_to_compiler(rd, at, kind)) return;
  const int entry = kind == record_kind::range_three ? model::entry_range_last
                    : kind == record_kind::range_two ? model::entry_range_middle
                                                     : model::entry_range_first;
  model::scenario_entry& e = rd.ranges[static_cast<size_t>(entry)];
  e.l4 = v.numbers[0];
  e.l8 = v.numbers[1];
  e.l12 = v.numbers[2];
  rd.range_lines[static_cast<size_t>(entry - model::entry_range_last)] = {at.number, at.column};
}

void gradient(reading& rd, const line_at& at, const record_values& v) {
  if (hand_to_compiler(rd, at, record_kind::gradient))
    warn_order(rd, at, rd.last_gradient, v.numbers[0], "gradient", true);
}

void curve(reading& rd, const line_at& at, const record_values& v) {
  if (hand_to_compiler(rd, at, record_kind::curve))
    check_curve_reach(rd, at, v.numbers[0], v.numbers[1]);
}

void mountain(reading& rd, const line_at& at, const record_values& v) {
  if (!hand_to_compiler(rd, at, record_kind::mountain)) return;
  warn_order(rd, at, rd.last_mountain, v.numbers[0], "mountain", false);
  check_mountain_reach(rd, at, v.numbers[0], v.numbers[1]);
}

void text_board(reading& rd, const line_at& at, const record_values& v) {
  if (hand_to_compiler(rd, at, record_kind::text_board)) check_board_text(rd, at, v.text);
}

void speed_limit(reading& rd, const line_at& at, const record_values& v) {
  const int32_t carried = compiler::carried_speed(rd.stepper);
  if (!hand_to_compiler(rd, at, record_kind::speed_limit)) return;
  warn_order(rd, at, rd.last_speed, v.numbers[0], "speed limit", true);
  uint8_t steps;
  if (!model::pack_speed_byte(v.numbers[1], &steps)) {
    error(rd, at, at.column, compiler::fault_code::runtime_fault,
          "a speed limit of " + std::to_string(v.numbers[1]) +
              " km/h does not fit its byte (0 to 1277 km/h): the compile stops at the next speed "
              "record or at the end of the document");
    compiler::carry_speed(rd.stepper, carried);
  }
}

void adhesion(reading& rd, const line_at& at, const record_values& v) {
  if (hand_to_compiler(rd, at, record_kind::adhesion))
    warn_order(rd, at, rd.last_adhesion, v.numbers[0], "adhesion", true);
}

void signal(reading& rd, const line_at& at, const record_values& v) {
  if (!hand_to_compiler(rd, at, record_kind::signal)) return;
  rd.signals[model::point_cell(v.numbers[0])] = {at.number, at.column};
  check_signal_marks(rd, at, v.numbers[0]);
}

void restriction(reading& rd, const line_at& at, const record_values& v) {
  if (hand_to_compiler(rd, at, record_kind::restriction))
    rd.restrictions.push_back({model::point_cell(v.numbers[0]),
                               model::point_cell(v.numbers[0] + v.numbers[2]), at.number,
                               at.column});
}

void station(reading& rd, const line_at& at, const record_values& v) {
  // Once the stations have reached the boards' entries (fault 10), the
  // table has no entry for another.
  if (compiler::station_entries_full(rd.stepper)) return;
  const int32_t p = v.numbers[0];
  const uint64_t before = rd.findings.added;
  if (hand_to_compiler(rd, at, record_kind::station)) {
    check_station_name(rd, at, v.text);
    rd.last_station = earlier_record{p, at.number};
    return;
  }
  // A station written before one further back along the route: its zone
  // overlaps the one before, but the mistake is the order.
  const std::optional<earlier_record>& last = rd.last_station;
  if (!last || p >= last->position || rd.findings.added == before) return;
  compiler::finding& f = *last_added(rd.findings);
  if (f.code != compiler::fault_code::station_zones_too_close) return;
  f.message = "this station at " + std::to_string(p) + " m comes after the station at " +
              std::to_string(last->position) + " m (line " + std::to_string(last->line) +
              "), but stands before it: stations are written in running order, from the start "
              "of the route. Move this record above that one";
  f.related.push_back({at.document, last->line, {}, "the station written before it"});
}

}  // namespace

record_check check_of(record_kind kind) {
  switch (kind) {
    case record_kind::route_length:
      return hand_over<record_kind::route_length>;
    case record_kind::range_three:
      return kilometric_range<record_kind::range_three>;
    case record_kind::range_two:
      return kilometric_range<record_kind::range_two>;
    case record_kind::range_one:
      return kilometric_range<record_kind::range_one>;
    case record_kind::background_one:
      return hand_over<record_kind::background_one>;
    case record_kind::background_two:
      return hand_over<record_kind::background_two>;
    case record_kind::background_three:
      return hand_over<record_kind::background_three>;
    case record_kind::signal_repetition:
      return hand_over<record_kind::signal_repetition>;
    case record_kind::gradient:
      return gradient;
    case record_kind::curve:
      return curve;
    case record_kind::mountain:
      return mountain;
    case record_kind::speed_board:
      return hand_over<record_kind::speed_board>;
    case record_kind::text_board:
      return text_board;
    case record_kind::braked_mass:
      return hand_over<record_kind::braked_mass>;
    case record_kind::car_count:
      return hand_over<record_kind::car_count>;
    case record_kind::speed_limit:
      return speed_limit;
    case record_kind::adhesion:
      return adhesion;
    case record_kind::clock:
      return hand_over<record_kind::clock>;
    case record_kind::sand:
      return hand_over<record_kind::sand>;
    case record_kind::signal:
      return signal;
    case record_kind::restriction:
      return restriction;
    case record_kind::abbattimento:
      return hand_over<record_kind::abbattimento>;
    case record_kind::station:
      return station;
  }
  return nullptr;
}

bool hand_to_compiler(reading& rd, const line_at& at, record_kind kind) {
  const compiler::record_outcome out =
      compiler::step_record(rd.stepper, kind, at.document, at.text, at.column);
  if (!out.fault) return out.accepted;
  const compiler::compile_fault& fault = *out.fault;
  compiler::finding f;
  f.document = at.document;
  // The fault's place on the line read alone: the keyword or the value at
  // fault.
  f.line = at.number + std::max(fault.line, 1) - 1;
  f.column = fault.column > 0 ? fault.column : at.column;
  f.message = compiler::fault_message(fault);
  f.code = fault.code;
  if (fault.has_position) f.position = fault.position;
  if (fault.taken_cell) rd.restriction_cells.emplace_back(f.line, *fault.taken_cell);
  keep(rd, std::move(f));
  return false;
}

void check_kilometric_ranges(reading& rd) {
  model::scenario_table t{};
  for (int e = model::entry_range_last; e <= model::entry_range_first; ++e)
    t[static_cast<size_t>(e)] = rd.ranges[static_cast<size_t>(e)];
  if (!compiler::sort_kilometric_ranges(t)) return;
  for (int e = model::entry_range_last; e <= model::entry_range_first; ++e) {
    const model::scenario_entry& sorted = t[static_cast<size_t>(e)];
    if (sorted.l4 % model::cell_length == 0 && sorted.l8 % model::cell_length == 0) continue;
    // The record it came from: the same start and reference (the ordering
    // adds 100 to the reference of a range in use).
    for (int from = model::entry_range_last; from <= model::entry_range_first; ++from) {
      const model::scenario_entry& read = rd.ranges[static_cast<size_t>(from)];
      const auto [line, column] =
          rd.range_lines[static_cast<size_t>(from - model::entry_range_last)];
      if (line == 0 || read.l4 != sorted.l4 ||
          (read.l8 != sorted.l8 && read.l8 + model::range_reference_shift != sorted.l8))
        continue;
      line_at at{compiler::source_document::line_description, line, {}, {}, column};
      error(rd, at, column, compiler::fault_code::range_not_on_50,
            std::string(compiler::fault_meaning(compiler::fault_code::range_not_on_50)));
      if (rd.bad_range_line == 0) {
        rd.bad_range_line = line;
        rd.bad_range_column = column;
      }
      break;
    }
  }
}

}  // namespace checker
