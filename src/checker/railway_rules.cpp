#include "checker/railway_rules.h"

#include <algorithm>
#include <climits>
#include <string>

#include "compiler/mountain_cells.h"
#include "model/format_units.h"
#include "model/route_extent.h"
#include "model/track_grid.h"

namespace checker {

void warn_order(reading& rd, const line_at& at, std::optional<earlier_record>& previous,
                int32_t position, std::string_view what, bool same_cell_matters) {
  if (previous) {
    auto before = [&] {
      return std::vector<compiler::related_record>{
          {at.document, previous->line, {}, "the " + std::string(what) + " before it"}};
    };
    if (position < previous->position)
      warn(rd, at, at.column, compiler::warning_kind::out_of_order,
           "this " + std::string(what) + " at " + std::to_string(position) +
               " m comes after one at " + std::to_string(previous->position) +
               " m: the compile fills cells in the order of the records, so it takes effect "
               "one cell after the earlier record's",
           before());
    else if (same_cell_matters &&
             model::stretch_cell(position) == model::stretch_cell(previous->position))
      warn(rd, at, at.column, compiler::warning_kind::out_of_order,
           "this " + std::string(what) + " at " + std::to_string(position) +
               " m falls in the same cell as the one at " + std::to_string(previous->position) +
               " m: it takes effect one cell later",
           before());
  }
  previous = earlier_record{position, at.number};
}

void warn_past_route_end(reading& rd, const line_at& at, const compiler::record_description& form,
                         int32_t position) {
  if (form.reach != compiler::record_reach::point && form.kind != compiler::record_kind::mountain)
    return;
  if (!compiler::has_grid(rd.stepper)) return;
  // The grid runs 7000 m past the route's end; a record beyond the grid
  // is refused by the compile, and said so there.
  const int32_t last = compiler::last_cell(rd.stepper);
  const int32_t length = last * model::cell_length - model::metres_past_route;
  const int32_t reach = form.kind == compiler::record_kind::station ? 800 : 100;
  if (position <= length || (position + reach) / double{model::cell_length} > last) return;
  warn(rd, at, at.column, compiler::warning_kind::cut_short,
       "this " + std::string(form.summary) + " at " + std::to_string(position) +
           " m stands past the route's end at " + std::to_string(length) +
           " m (the \"lunghezza percorso\" of the line description): no train reaches it");
}

void check_curve_reach(reading& rd, const line_at& at, int32_t start, int32_t length) {
  std::optional<earlier_record>& last_end = rd.last_curve_end;
  if (last_end && start < last_end->position)
    warn(rd, at, at.column, compiler::warning_kind::out_of_order,
         "this curve starts at " + std::to_string(start) +
             " m, before the previous curve ends at " + std::to_string(last_end->position) +
             " m: it is bent only from there on",
         {{at.document, last_end->line, {}, "the curve that ends there"}});
  const int64_t end = static_cast<int64_t>(start) + length;
  const int32_t plan_end = compiler::plan_last_metre(rd.stepper);
  if (end > plan_end)
    warn(rd, at, at.column, compiler::warning_kind::cut_short,
         "this curve ends at " + std::to_string(end) + " m, past the plan's last metre " +
             std::to_string(plan_end) + ": it is bent only up to there");
  if (!last_end || end > last_end->position)
    last_end = earlier_record{static_cast<int32_t>(std::min<int64_t>(end, INT32_MAX)), at.number};
}

void check_mountain_reach(reading& rd, const line_at& at, int32_t start, int32_t end) {
  const int64_t last = compiler::cells_of_mountain(start, end).last;
  if (start < 0 || last > compiler::last_cell(rd.stepper))
    warn(rd, at, at.column, compiler::warning_kind::cut_short,
         "this mountain runs from " + std::to_string(start) + " m to " + std::to_string(end) +
             " m, beyond the track grid: it is laid only on the cells that exist");
}

void check_signal_marks(reading& rd, const line_at& at, int32_t position) {
  if (model::point_cell(position) < 8)
    warn(rd, at, at.column, compiler::warning_kind::cut_short,
         "a signal at " + std::to_string(position) +
             " m: its approach marks 100 to 400 m before it fall before the first cell and are "
             "left out");
}

}  // namespace checker
