#pragma once
// What the checker says of the route as a railway, record by record: records
// out of running order, objects past the route's end, curves that overlap
// or run past the plan, mountains beyond the grid, a signal whose approach
// marks fall before the first cell. The rules over the route's elements
// belong here.

#include <cstdint>
#include <optional>
#include <string_view>

#include "checker/reading.h"
#include "compiler/record_table.h"

namespace checker {

// A record that comes after one further along (or, when `same_cell_matters`,
// in the same cell): the compile fills cells in record order. Notes the
// record as the one before the next.
void warn_order(reading& rd, const line_at& at, std::optional<earlier_record>& previous,
                int32_t position, std::string_view what, bool same_cell_matters);

// An object that stands past the route's end, on the run-out the grid keeps
// beyond it: the compile lays it, but no train reaches it.
void warn_past_route_end(reading& rd, const line_at& at, const compiler::record_description& form,
                         int32_t position);

// A curve that begins before the previous one ends, or ends past the plan.
void check_curve_reach(reading& rd, const line_at& at, int32_t start, int32_t length);
// A mountain that runs beyond the grid.
void check_mountain_reach(reading& rd, const line_at& at, int32_t start, int32_t end);
// A signal so near the start that its approach marks fall before the first
// cell.
void check_signal_marks(reading& rd, const line_at& at, int32_t position);

}  // namespace checker
