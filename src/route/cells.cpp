#include "route/cells.h"

#include "model/cell_words.h"
#include "model/format_units.h"

namespace route {

std::vector<byte_run> byte_runs(const model::track_grid& grid, uint8_t model::track_cell::*slot) {
  std::vector<byte_run> runs;
  for (size_t i = 0; i < grid.size(); ++i) {
    const uint8_t v = grid[i].*slot;
    if (!runs.empty() && runs.back().raw == v)
      runs.back().last_cell = static_cast<int32_t>(i);
    else
      runs.push_back({static_cast<int32_t>(i), static_cast<int32_t>(i), v});
  }
  return runs;
}

int16_t object_w2(const model::track_grid& grid, int32_t cell) {
  return cell == 1 ? 0 : grid[static_cast<size_t>(cell)].w2;
}

int16_t object_w4(const model::track_grid& grid, int32_t cell) {
  return cell == 1 ? 0 : grid[static_cast<size_t>(cell)].w4;
}

std::vector<restriction> restrictions_of_grid(const model::track_grid& grid) {
  std::vector<restriction> out;
  std::vector<restriction_board> waiting;  // warning and countdown boards before a start
  for (size_t i = 2; i < grid.size(); ++i) {
    const model::track_cell& c = grid[i];
    const int32_t cell = static_cast<int32_t>(i);
    const restriction_board board{board_kind::start, cell, model::object_metre(cell, c.kind)};
    switch (c.kind) {
      case model::kind_restriction_warning:
        waiting.push_back({board_kind::warning, board.cell, board.metre});
        break;
      case model::kind_countdown:
        waiting.push_back({board_kind::countdown, board.cell, board.metre});
        break;
      case model::kind_restriction_start: {
        restriction r;
        r.start = r.end = board.metre;
        r.kmh = object_w2(grid, cell);
        r.second_kmh = object_w4(grid, cell);
        r.f_tt = c.w6;
        for (const restriction_board& b : waiting) r.countdown |= b.kind == board_kind::countdown;
        r.boards = std::move(waiting);
        waiting.clear();
        r.boards.push_back(board);
        out.push_back(std::move(r));
        break;
      }
      case model::kind_restriction_end:
        // The end closes the latest start still open.
        if (!out.empty() && out.back().boards.back().kind != board_kind::end) {
          out.back().end = board.metre;
          out.back().boards.push_back({board_kind::end, board.cell, board.metre});
        }
        break;
      default:
        break;
    }
  }
  return out;
}

std::vector<marker> markers_of_grid(const model::track_grid& grid) {
  std::vector<marker> out;
  for (size_t i = 0; i < grid.size(); ++i) {
    const model::track_cell& c = grid[i];
    const int32_t cell = static_cast<int32_t>(i);
    marker m;
    m.cell = cell;
    m.metre = static_cast<int32_t>(model::cell_start_metre(cell));
    m.value = object_w2(grid, cell);
    if (c.kind == model::kind_mountain_marker)
      m.kind = marker_kind::mountain;
    else if (c.kind == model::kind_approach_marker)
      m.kind = marker_kind::approach;
    else if (c.kind == model::kind_plain_marker)
      m.kind = marker_kind::plain;
    else
      continue;
    out.push_back(m);
  }
  return out;
}

int32_t station_cell_of(const model::track_grid& grid, int entry) {
  for (size_t i = 2; i < grid.size(); ++i)
    if (grid[i].kind == model::kind_station && grid[i].w2 == entry) return static_cast<int32_t>(i);
  return -1;
}

station station_of_entry(const model::scenario_table& table, const model::track_grid& grid,
                         int entry) {
  const model::scenario_entry& e = table[static_cast<size_t>(entry)];
  station s;
  s.entry = entry;
  s.position = e.l12;
  s.type = e.b0;
  s.zone_start = e.l4;
  s.zone_end = e.l8;
  s.station_cell = station_cell_of(grid, entry);
  s.stop_seconds = e.b35;
  s.time = e.l40;
  s.name = e.text;
  return s;
}

int32_t object_cell(const model::track_grid& grid, int64_t p, uint8_t kind) {
  if (p < INT32_MIN / 2 || p > INT32_MAX / 2) return -1;
  const int32_t cell = model::point_cell(static_cast<int32_t>(p));
  if (cell < 0 || static_cast<size_t>(cell) >= grid.size()) return -1;
  return grid[static_cast<size_t>(cell)].kind == kind ? cell : -1;
}

int32_t stretch_bytes_end(int32_t last_cell) {
  return last_cell < 2 ? 0 : static_cast<int32_t>(model::cell_start_metre(last_cell - 2));
}

train_values train_of_table(const model::scenario_table& table) {
  auto kept = [](int64_t v) { return written_value{v, {}, true}; };
  train_values t;
  t.braked_mass_percent = kept(model::braked_mass_percent(table));
  t.car_count = kept(model::car_count(table));
  t.clock_hour = kept(model::clock_hour(table));
  t.clock_minute = kept(model::clock_minute(table));
  t.clock_second = kept(model::clock_second(table));
  t.sand = kept(model::sand(table));
  return t;
}

}  // namespace route
