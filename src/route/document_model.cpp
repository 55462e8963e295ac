// The route model of the documents and their compile: each element as its
// record writes it, with the record's place; what the compile works out
// (zones, the boards' cells, markers) from the compiled scenario.

#include <algorithm>

#include "compiler/record_table.h"
#include "model/format_units.h"
#include "route/cells.h"
#include "route/document_records.h"
#include "route/route_model.h"
#include "runtime/windows1252.h"

namespace route {

namespace {

using compiler::record_kind;

// A record line with the values its form reads: field i (from 0, after the
// keyword) as a number, 0 where it is empty or missing as the compile reads
// it.
struct record_values {
  const record_line& r;

  bool has(size_t i) const { return r.fields.size() > i + 1; }
  int64_t number(size_t i) const {
    if (!has(i)) return 0;
    const field_span& f = r.fields[i + 1];
    return f.number.value_or(0);
  }
  int32_t i32(size_t i) const {
    const int64_t v = number(i);
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
  }
  std::string text(size_t i) const { return has(i) ? r.fields[i + 1].text : std::string(); }
  // A record is placed on the route only when its first value is a number.
  bool placed() const { return has(0) && r.fields[1].number.has_value(); }
};

source_place place_of(const record_line& r, compiler::source_document document) {
  source_place p;
  p.document = document;
  p.line = r.line + 1;
  p.first_column = r.fields.front().begin + 1;
  p.end_column = r.fields.back().end + 1;
  return p;
}

// The side and class a curve's keyword carries, as the compile reads them.
void read_curve_keyword(const std::string& keyword, curve& c) {
  c.turns = runtime::contains_any_case(keyword, "s") ? side::left : side::right;
  for (int k = 1; k <= model::curve_classes && c.curve_class == 0; ++k) {
    const char digit = static_cast<char>('0' + k);
    if (runtime::contains(keyword, std::string_view(&digit, 1))) c.curve_class = k;
  }
  c.radius = class_radius(c.curve_class);
}

// Each stretch runs up to the next one's start; the last up to `end`.
template <typename Stretch>
void close_stretches(std::vector<Stretch>& v, int32_t end) {
  for (size_t i = 0; i < v.size(); ++i)
    v[i].end = i + 1 < v.size() ? std::max(v[i].start, v[i + 1].start) : std::max(v[i].start, end);
}

void read_line_description(std::string_view text, route_model& m,
                           std::vector<model::written_range>& ranges) {
  const auto document = compiler::source_document::line_description;
  for (const record_line& r : read_record_lines(text, document_kind::line_description)) {
    if (r.kinds.empty() || !r.place) continue;
    const record_values v{r};
    const source_place place = place_of(r, document);
    switch (r.kinds[0]) {
      case record_kind::route_length:
        m.length = v.i32(0);
        m.length_place = place;
        break;
      case record_kind::range_one:
      case record_kind::range_two:
      case record_kind::range_three:
        ranges.push_back({v.number(0), v.number(1), v.number(2)});
        break;
      case record_kind::gradient:
        if (v.placed()) m.gradients.push_back({v.i32(0), 0, v.i32(1), place});
        break;
      case record_kind::curve: {
        if (!v.placed()) break;
        curve c;
        read_curve_keyword(r.fields[0].text, c);
        c.start = v.i32(0);
        c.end = static_cast<int32_t>(
            std::clamp<int64_t>(v.number(0) + v.number(1), INT32_MIN, INT32_MAX));
        c.place = place;
        m.curves.push_back(c);
        break;
      }
      case record_kind::mountain:
        if (v.placed()) m.tunnels.push_back({v.i32(0), v.i32(1), v.i32(2), place});
        break;
      case record_kind::speed_board: {
        if (!v.placed()) break;
        speed_board b;
        b.position = v.i32(0);
        for (size_t k = 0; k < 3; ++k) {
          b.s_kmh[k] = v.i32(1 + k);
          b.d_kmh[k] = v.i32(5 + k);
        }
        b.s_stripes = v.i32(4);
        b.d_stripes = v.i32(8);
        b.place = place;
        m.speed_boards.push_back(b);
        break;
      }
      case record_kind::text_board:
        if (v.placed()) m.text_boards.push_back({v.i32(0), v.text(1), 0, -1, place});
        break;
      default:
        break;
    }
  }
}

void read_train_document(std::string_view text, route_model& m,
                         std::vector<source_place>& approach_places,
                         std::vector<int32_t>& approach_positions) {
  const auto document = compiler::source_document::train_document;
  auto written = [&](const record_values& v, size_t i, const source_place& place) {
    return written_value{v.number(i), place, true};
  };
  for (const record_line& r : read_record_lines(text, document_kind::train_document)) {
    if (r.kinds.empty() || !r.place) continue;
    const record_values v{r};
    const source_place place = place_of(r, document);
    switch (r.kinds[0]) {
      case record_kind::braked_mass:
        m.train.braked_mass_percent = written(v, 0, place);
        break;
      case record_kind::car_count:
        m.train.car_count = written(v, 0, place);
        break;
      case record_kind::clock:
        m.train.clock_hour = written(v, 0, place);
        m.train.clock_minute = written(v, 1, place);
        m.train.clock_second = written(v, 2, place);
        break;
      case record_kind::sand:
        m.train.sand = written(v, 0, place);
        break;
      case record_kind::speed_limit:
        if (v.placed()) m.line_speeds.push_back({v.i32(0), 0, v.i32(1), place});
        break;
      case record_kind::adhesion:
        if (v.placed()) m.adhesion.push_back({v.i32(0), 0, v.i32(1), place});
        break;
      case record_kind::signal: {
        if (!v.placed()) break;
        signal s;
        s.position = v.i32(0);
        s.sx = v.i32(1);
        s.s = {v.i32(2), v.i32(3), v.i32(4)};
        s.rapp = v.i32(5);
        s.dx = v.i32(6);
        s.d = {v.i32(7), v.i32(8), v.i32(9)};
        s.tempo = v.i32(10);
        s.place = place;
        m.signals.push_back(s);
        break;
      }
      case record_kind::restriction: {
        if (!v.placed()) break;
        restriction x;
        x.start = v.i32(0);
        x.kmh = v.i32(1);
        x.end = static_cast<int32_t>(
            std::clamp<int64_t>(v.number(0) + v.number(2), INT32_MIN, INT32_MAX));
        x.f_tt = v.i32(3);
        x.countdown = v.number(4) != 0;
        x.second_kmh = v.i32(5);
        x.place = place;
        m.restrictions.push_back(std::move(x));
        break;
      }
      case record_kind::abbattimento:
        if (v.placed()) {
          approach_positions.push_back(v.i32(0));
          approach_places.push_back(place);
        }
        break;
      case record_kind::station: {
        if (!v.placed()) break;
        station s;
        s.position = v.i32(0);
        s.type = v.i32(1);
        s.length = v.i32(2);
        s.stop_seconds = v.i32(12);
        s.time = v.number(13) * 3600 + v.number(14) * 60 + v.number(15);
        s.name = v.text(16);
        s.place = place;
        m.stations.push_back(std::move(s));
        break;
      }
      default:
        break;
    }
  }
}

// What the compile worked out for the written elements.
void add_compiled(const model::scenario& sc, route_model& m,
                  const std::vector<source_place>& approach_places,
                  const std::vector<int32_t>& approach_positions) {
  const model::track_grid& grid = sc.grid;
  for (signal& s : m.signals) s.cell = object_cell(grid, s.position, model::kind_signal);
  for (speed_board& b : m.speed_boards)
    b.cell = object_cell(grid, b.position, model::kind_speed_board);
  for (text_board& b : m.text_boards) {
    b.cell = object_cell(grid, b.position, model::kind_text_board);
    if (b.cell >= 0) b.entry = grid[static_cast<size_t>(b.cell)].w2;
  }
  // The k-th station record took the k-th station entry.
  for (size_t k = 0; k < m.stations.size(); ++k) {
    const int e = model::first_station_entry + static_cast<int>(k);
    if (e > model::first_board_entry || !model::entry_in_use(sc.table[static_cast<size_t>(e)]))
      continue;
    const station compiled = station_of_entry(sc.table, grid, e);
    station& s = m.stations[k];
    s.entry = e;
    s.zone_start = compiled.zone_start;
    s.zone_end = compiled.zone_end;
    s.station_cell = compiled.station_cell;
  }
  // Each restriction takes the boards of the grid's restriction that starts
  // in its point cell.
  const std::vector<restriction> laid = restrictions_of_grid(grid);
  for (restriction& x : m.restrictions)
    for (const restriction& l : laid)
      if (!l.boards.empty() && model::point_cell(x.start) == model::point_cell(l.start)) {
        x.boards = l.boards;
        break;
      }
  m.markers = markers_of_grid(grid);
  for (marker& mk : m.markers) {
    if (mk.kind != marker_kind::approach) continue;
    for (size_t i = 0; i < approach_positions.size(); ++i)
      if (model::stretch_cell(approach_positions[i]) == mk.cell) mk.place = approach_places[i];
  }
}

}  // namespace

route_model model_of_documents(const model::scenario& compiled,
                               std::optional<std::string_view> line_description,
                               std::optional<std::string_view> train_document) {
  route_model m;
  m.from_documents = true;
  std::vector<source_place> approach_places;
  std::vector<int32_t> approach_positions;
  std::vector<model::written_range> ranges;
  if (line_description) read_line_description(*line_description, m, ranges);
  m.kilometres = model::kilometric_ranges(ranges);
  if (train_document) read_train_document(*train_document, m, approach_places, approach_positions);
  if (compiled.has_grid()) {
    m.last_cell = compiled.last_cell();
    m.kilometres = model::kilometric_ranges(compiled.table);
    add_compiled(compiled, m, approach_places, approach_positions);
  }
  const int32_t bytes_end = compiled.has_grid() ? stretch_bytes_end(m.last_cell) : m.length;
  close_stretches(m.gradients, bytes_end);
  close_stretches(m.line_speeds, bytes_end);
  close_stretches(m.adhesion, bytes_end);
  return m;
}

}  // namespace route
