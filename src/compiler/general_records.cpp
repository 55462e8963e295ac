#include "compiler/general_records.h"

#include "model/format_units.h"
#include "model/route_extent.h"
#include "runtime/windows1252.h"

namespace compiler {

namespace {

// Sizes the grid and the plan for a route of L metres, every cell and point
// empty. The cells are value-initialised rather than copied from an empty
// one: all zeros, which a sanitized build writes in one go rather than cell
// by cell.
void create_grid_and_plan(compile_state& cs, int32_t route) {
  cs.sc.grid.clear();
  cs.sc.grid.resize(static_cast<size_t>(model::last_cell_index(route)) + 1);
  if (cs.with_plan) model::create_line_plan(cs.sc.plan, model::plan_last_metre(route));
}

// "progressiva chilometrica": start, reference and in-use flag of a range.
template <record_kind kind>
step kilometric_range_record(compile_state& cs, int entry) {
  model::scenario_entry& e = cs.sc.table[static_cast<size_t>(entry)];
  if (!read_record_field<kind, 0>(cs, &e.l4) || !read_record_field<kind, 1>(cs, &e.l8) ||
      !read_record_field<kind, 2>(cs, &e.l12))
    return reader_fault(cs);
  return step::next;
}

template <record_kind kind, typename T>
step one_value_record(compile_state& cs, T* slot) {
  if (!read_record_field<kind, 0>(cs, slot)) return reader_fault(cs);
  return step::next;
}

}  // namespace

// "lunghezza percorso": the route length, stored even when it is refused.
step route_length_record(compile_state& cs) {
  int32_t length;
  if (!read_record_field<record_kind::route_length, 0>(cs, &length)) return reader_fault(cs);
  route_length(cs.sc.table) = length;
  if (length > model::longest_route) return reject_value(cs, fault_code::route_too_long, 0);
  if (length < 0) return reject_value(cs, fault_code::negative_route_length, 0);
  create_grid_and_plan(cs, length);
  return step::next;
}

step range_three_record(compile_state& cs) {
  return kilometric_range_record<record_kind::range_three>(cs, model::entry_range_last);
}
step range_two_record(compile_state& cs) {
  return kilometric_range_record<record_kind::range_two>(cs, model::entry_range_middle);
}
step range_one_record(compile_state& cs) {
  return kilometric_range_record<record_kind::range_one>(cs, model::entry_range_first);
}

step background_one_record(compile_state& cs) {
  return one_value_record<record_kind::background_one>(cs, &background_one(cs.sc.table));
}
step background_two_record(compile_state& cs) {
  return one_value_record<record_kind::background_two>(cs, &background_two(cs.sc.table));
}
step background_three_record(compile_state& cs) {
  return one_value_record<record_kind::background_three>(cs, &background_three(cs.sc.table));
}

// "ripetizione segnali": the stretch with signal repetition and its code
// count, taken from the digit in the keyword field.
step signal_repetition_record(compile_state& cs) {
  const std::string keyword = cs.field;
  model::scenario_table& t = cs.sc.table;
  if (!read_record_field<record_kind::signal_repetition, 0>(cs, &repetition_start(t)) ||
      !read_record_field<record_kind::signal_repetition, 1>(cs, &repetition_end(t)))
    return reader_fault(cs);
  if (repetition_start(t) % model::cell_length != 0)
    return reject_value(cs, fault_code::repetition_start_not_on_50, 0);
  if (repetition_end(t) % model::cell_length != 0)
    return reject_value(cs, fault_code::repetition_end_not_on_50, 1);
  if (runtime::contains(keyword, "4"))
    repetition_codes(t) = 4;
  else if (runtime::contains(keyword, "9"))
    repetition_codes(t) = 9;
  else
    return reject(cs, fault_code::repetition_code_count);
  if (repetition_end(t) == 0) repetition_codes(t) = 0;
  return step::next;
}

step braked_mass_record(compile_state& cs) {
  return one_value_record<record_kind::braked_mass>(cs, &braked_mass_percent(cs.sc.table));
}
step car_count_record(compile_state& cs) {
  return one_value_record<record_kind::car_count>(cs, &car_count(cs.sc.table));
}

// "orologio": hour, minute and second, separated by blanks.
step clock_record(compile_state& cs) {
  model::scenario_table& t = cs.sc.table;
  if (!read_record_field<record_kind::clock, 0>(cs, &clock_hour(t)) ||
      !read_record_field<record_kind::clock, 1>(cs, &clock_minute(t)) ||
      !read_record_field<record_kind::clock, 2>(cs, &clock_second(t)))
    return reader_fault(cs);
  return step::next;
}

step sand_record(compile_state& cs) {
  return one_value_record<record_kind::sand>(cs, &sand(cs.sc.table));
}

}  // namespace compiler
