// The route model of the documents and their compile: each element as its
// record writes it, with the record's place; what the compile works out
// (zones, the boards' cells, markers) from the compiled scenario.

#include <algorithm>
#include <map>

#include "compiler/record_table.h"
#include "model/format_units.h"
#include "route/cells.h"
#include "route/document_records.h"
#include "route/record_fields.h"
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

// One record of the line description, into the model.
void read_line_record(const record_line& r, route_model& m,
                      std::vector<model::written_range>& ranges) {
  const auto document = compiler::source_document::line_description;
  if (r.kinds.empty() || !r.place) return;
  const record_values v{r};
  const source_place place = place_of(r, document);
  switch (r.kinds[0]) {
    case record_kind::route_length:
      m.length = v.i32(field::route_length);
      m.length_place = place;
      break;
    case record_kind::range_one:
    case record_kind::range_two:
    case record_kind::range_three:
      ranges.push_back({v.number(field::range_start), v.number(field::range_reference),
                        v.number(field::range_in_use)});
      break;
    case record_kind::gradient:
      if (v.placed())
        m.gradients.push_back(
            {v.i32(field::gradient_start), 0, v.i32(field::gradient_value), place});
      break;
    case record_kind::curve: {
      if (!v.placed()) break;
      curve c;
      read_curve_keyword(r.fields[0].text, c);
      c.start = v.i32(field::curve_start);
      c.end = static_cast<int32_t>(std::clamp<int64_t>(
          v.number(field::curve_start) + v.number(field::curve_length), INT32_MIN, INT32_MAX));
      c.place = place;
      m.curves.push_back(c);
      break;
    }
    case record_kind::mountain:
      if (v.placed())
        m.tunnels.push_back({v.i32(field::mountain_start), v.i32(field::mountain_end),
                             v.i32(field::mountain_type), place});
      break;
    case record_kind::speed_board: {
      if (!v.placed()) break;
      speed_board b;
      b.position = v.i32(field::board_position);
      for (size_t k = 0; k < 3; ++k) {
        b.s_kmh[k] = v.i32(field::board_s[k]);
        b.d_kmh[k] = v.i32(field::board_d[k]);
      }
      b.s_stripes = v.i32(field::board_s_stripes);
      b.d_stripes = v.i32(field::board_d_stripes);
      b.place = place;
      m.speed_boards.push_back(b);
      break;
    }
    case record_kind::text_board:
      if (v.placed())
        m.text_boards.push_back(
            {v.i32(field::text_board_position), v.text(field::text_board_text), 0, -1, place});
      break;
    default:
      break;
  }
}

// One record of the train document, into the model.
void read_train_record(const record_line& r, route_model& m,
                       std::vector<source_place>& approach_places,
                       std::vector<int32_t>& approach_positions) {
  const auto document = compiler::source_document::train_document;
  auto written = [&](const record_values& v, size_t i, const source_place& place) {
    return written_value{v.number(i), place, true};
  };
  if (r.kinds.empty() || !r.place) return;
  const record_values v{r};
  const source_place place = place_of(r, document);
  switch (r.kinds[0]) {
    case record_kind::braked_mass:
      m.train.braked_mass_percent = written(v, field::braked_mass, place);
      break;
    case record_kind::car_count:
      m.train.car_count = written(v, field::car_count, place);
      break;
    case record_kind::clock:
      m.train.clock_hour = written(v, field::clock_hour, place);
      m.train.clock_minute = written(v, field::clock_minute, place);
      m.train.clock_second = written(v, field::clock_second, place);
      break;
    case record_kind::sand:
      m.train.sand = written(v, field::sand, place);
      break;
    case record_kind::speed_limit:
      if (v.placed())
        m.line_speeds.push_back(
            {v.i32(field::speed_position), 0, v.i32(field::speed_value), place});
      break;
    case record_kind::adhesion:
      if (v.placed())
        m.adhesion.push_back(
            {v.i32(field::adhesion_position), 0, v.i32(field::adhesion_value), place});
      break;
    case record_kind::signal: {
      if (!v.placed()) break;
      signal s;
      s.position = v.i32(field::signal_position);
      s.sx = v.i32(field::signal_sx);
      s.rapp = v.i32(field::signal_rapp);
      s.dx = v.i32(field::signal_dx);
      for (size_t k = 0; k < 3; ++k) {
        s.s[k] = v.i32(field::signal_s[k]);
        s.d[k] = v.i32(field::signal_d[k]);
      }
      s.tempo = v.i32(field::signal_tempo);
      s.place = place;
      m.signals.push_back(s);
      break;
    }
    case record_kind::restriction: {
      if (!v.placed()) break;
      restriction x;
      x.start = v.i32(field::restriction_start);
      x.kmh = v.i32(field::restriction_speed);
      x.end = static_cast<int32_t>(std::clamp<int64_t>(
          v.number(field::restriction_start) + v.number(field::restriction_length), INT32_MIN,
          INT32_MAX));
      x.f_tt = v.i32(field::restriction_f_tt);
      x.countdown = v.number(field::restriction_f_ta) != 0;
      x.second_kmh = v.i32(field::restriction_d_v);
      x.place = place;
      m.restrictions.push_back(std::move(x));
      break;
    }
    case record_kind::abbattimento:
      if (v.placed()) {
        approach_positions.push_back(v.i32(field::approach_position));
        approach_places.push_back(place);
      }
      break;
    case record_kind::station: {
      if (!v.placed()) break;
      station s;
      s.position = v.i32(field::station_position);
      s.type = v.i32(field::station_type);
      s.length = v.i32(field::station_length);
      s.stop_seconds = v.i32(field::station_stop);
      s.time = v.number(field::station_hour) * 3600 + v.number(field::station_minute) * 60 +
               v.number(field::station_second);
      s.name = v.text(field::station_name);
      s.place = place;
      m.stations.push_back(std::move(s));
      break;
    }
    default:
      break;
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
  std::map<int32_t, const restriction*> laid_at;
  const std::vector<restriction> laid = restrictions_of_grid(grid);
  for (const restriction& l : laid) laid_at.emplace(model::point_cell(l.start), &l);
  for (restriction& x : m.restrictions)
    if (const auto found = laid_at.find(model::point_cell(x.start)); found != laid_at.end())
      x.boards = found->second->boards;
  // An approach marker takes the place of the last record that asked for it.
  std::map<int32_t, source_place> asked;
  for (size_t i = 0; i < approach_positions.size(); ++i)
    asked[model::stretch_cell(approach_positions[i])] = approach_places[i];
  m.markers = markers_of_grid(grid);
  for (marker& mk : m.markers)
    if (const auto found = asked.find(mk.cell);
        mk.kind == marker_kind::approach && found != asked.end())
      mk.place = found->second;
}

}  // namespace

namespace {

// The written elements in hand, as either builder reads them.
struct written_elements {
  route_model m;
  std::vector<source_place> approach_places;
  std::vector<int32_t> approach_positions;
  std::vector<model::written_range> ranges;
};

// What the compile worked out, and each stretch closed.
route_model finish_model(const model::scenario& compiled, written_elements&& w) {
  route_model& m = w.m;
  if (compiled.has_grid()) {
    m.last_cell = compiled.last_cell();
    m.kilometres = model::kilometric_ranges(compiled.table);
    add_compiled(compiled, m, w.approach_places, w.approach_positions);
  }
  const int32_t bytes_end = compiled.has_grid() ? stretch_bytes_end(m.last_cell) : m.length;
  close_stretches(m.gradients, bytes_end);
  close_stretches(m.line_speeds, bytes_end);
  close_stretches(m.adhesion, bytes_end);
  return std::move(m);
}

}  // namespace

route_model model_of_records(const model::scenario& compiled,
                             const std::vector<record_line>* line_description,
                             const std::vector<record_line>* train_document) {
  written_elements w;
  w.m.from_documents = true;
  if (line_description)
    for (const record_line& r : *line_description) read_line_record(r, w.m, w.ranges);
  w.m.kilometres = model::kilometric_ranges(w.ranges);
  if (train_document)
    for (const record_line& r : *train_document)
      read_train_record(r, w.m, w.approach_places, w.approach_positions);
  return finish_model(compiled, std::move(w));
}

route_model model_of_documents(const model::scenario& compiled,
                               std::optional<std::string_view> line_description,
                               std::optional<std::string_view> train_document) {
  // A record at a time: a document of a million records costs the model's
  // elements, not a million lines of fields besides.
  written_elements w;
  w.m.from_documents = true;
  if (line_description)
    each_record_line(*line_description, document_kind::line_description,
                     [&w](const record_line& r) { read_line_record(r, w.m, w.ranges); });
  w.m.kilometres = model::kilometric_ranges(w.ranges);
  if (train_document)
    each_record_line(*train_document, document_kind::train_document, [&w](const record_line& r) {
      read_train_record(r, w.m, w.approach_places, w.approach_positions);
    });
  return finish_model(compiled, std::move(w));
}

}  // namespace route
