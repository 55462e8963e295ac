// The route model of a package's bytes alone: no places.

#include <set>

#include "model/cell_words.h"
#include "model/format_units.h"
#include "route/cells.h"
#include "route/plan_curves.h"
#include "route/route_model.h"

namespace route {

namespace {

int32_t run_start(const byte_run& r) {
  return static_cast<int32_t>(model::cell_start_metre(r.first_cell));
}
int32_t run_end(const byte_run& r) {
  return static_cast<int32_t>(model::cell_start_metre(int64_t{r.last_cell} + 1));
}

// The stretches of one byte, in people's units; the trailing run of 0
// (cells the compile never reached) left out.
template <typename Value>
std::vector<stretch_value> stretches(const model::track_grid& grid,
                                     uint8_t model::track_cell::*slot, Value value) {
  std::vector<byte_run> runs = byte_runs(grid, slot);
  if (!runs.empty() && runs.back().raw == 0) runs.pop_back();
  std::vector<stretch_value> out;
  for (const byte_run& r : runs) out.push_back({run_start(r), run_end(r), value(r.raw), {}});
  return out;
}

std::vector<curve> curves_of_trace(const model::plan_trace& trace) {
  std::vector<plan_point> points;
  points.reserve(trace.size());
  for (size_t i = 0; i < trace.size(); ++i)
    points.push_back({trace.metre[i], trace.east[i], trace.north[i]});
  return curves_of_points(points);
}

std::vector<curve> curves_of_plan(const model::plan_rows& plan) {
  std::vector<plan_point> points;
  const size_t n = std::min(plan.row0.size(), plan.row1.size());
  points.reserve(n);
  for (size_t m = 0; m < n; ++m) {
    const model::plan_element &e = plan.row0[m], &nn = plan.row1[m];
    if (e.tag == model::plan_tag_empty || nn.tag == model::plan_tag_empty) continue;
    points.push_back({static_cast<int32_t>(m), e.value, nn.value});
  }
  return curves_of_points(points);
}

}  // namespace

route_model model_of_package(const model::package& p) {
  const model::scenario_table& table = p.table;
  const model::track_grid& grid = p.grid;
  route_model r;
  r.length = model::route_length(table);
  r.last_cell = static_cast<int32_t>(grid.size()) - 1;
  r.kilometres = model::kilometric_ranges(table);
  r.curves = p.plan.row0.empty() ? curves_of_trace(p.trace) : curves_of_plan(p.plan);

  for (const byte_run& run : byte_runs(grid, &model::track_cell::b14))
    if (model::gradient_byte_set(run.raw))
      r.gradients.push_back(
          {run_start(run), run_end(run), model::gradient_byte_per_mille(run.raw), {}});
  for (const byte_run& run : byte_runs(grid, &model::track_cell::b12))
    if (run.raw != 0) r.tunnels.push_back({run_start(run), run_end(run), run.raw, {}});
  r.line_speeds = stretches(grid, &model::track_cell::b13,
                            [](uint8_t raw) { return model::speed_byte_kmh(raw); });
  r.adhesion = stretches(grid, &model::track_cell::b15, [](uint8_t raw) { return int32_t{raw}; });

  std::set<int> board_entries;
  for (size_t i = 2; i < grid.size(); ++i) {
    const model::track_cell& c = grid[i];
    const int32_t cell = static_cast<int32_t>(i);
    const int32_t metre = model::object_metre(cell, c.kind);
    const int16_t w2 = object_w2(grid, cell), w4 = object_w4(grid, cell);
    if (c.kind == model::kind_signal) {
      const model::signal_arrangement a = model::unpack_signal_arrangement(c.w8);
      const model::signal_aspect one = model::unpack_signal_aspect(w2),
                                 two = model::unpack_signal_aspect(w4),
                                 three = model::unpack_signal_aspect(c.w6);
      signal s;
      s.position = metre;
      s.sx = a.sx;
      s.dx = a.dx;
      s.rapp = a.rapp;
      s.s = {one.s, two.s, three.s};
      s.d = {one.d, two.d, three.d};
      s.tempo = c.b10;
      s.cell = cell;
      r.signals.push_back(s);
    } else if (c.kind == model::kind_speed_board) {
      speed_board b;
      b.position = metre;
      const int16_t words[3] = {w2, w4, c.w6};
      for (size_t k = 0; k < 3; ++k) {
        const model::board_speeds s = model::unpack_board_speeds(words[k]);
        b.s_kmh[k] = s.s_kmh;
        b.d_kmh[k] = s.d_kmh;
      }
      const model::board_stripes stripes = model::unpack_board_stripes(c.w8);
      b.s_stripes = stripes.s;
      b.d_stripes = stripes.d;
      b.cell = cell;
      r.speed_boards.push_back(b);
    } else if (c.kind == model::kind_text_board) {
      text_board b;
      b.position = metre;
      b.entry = w2;
      if (w2 >= 0 && w2 < model::scenario_entries) b.text = table[static_cast<size_t>(w2)].text;
      b.cell = cell;
      board_entries.insert(w2);
      r.text_boards.push_back(b);
    }
  }
  for (int e = model::first_station_entry; e <= model::first_board_entry; ++e)
    if (!board_entries.count(e) && model::entry_in_use(table[static_cast<size_t>(e)]))
      r.stations.push_back(station_of_entry(table, grid, e));
  r.restrictions = restrictions_of_grid(grid);
  r.markers = markers_of_grid(grid);
  r.train = train_of_table(table);
  return r;
}

int64_t kilometre_of(const route_model& r, int64_t m) {
  return model::line_metre(r.kilometres, m);
}

int32_t class_radius(int curve_class) {
  return curve_class >= 1 && curve_class <= model::curve_classes
             ? model::curve_class_radius[curve_class]
             : 0;
}

}  // namespace route
