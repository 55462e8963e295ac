#include "tool/route_marks.h"

#include <algorithm>

#include "model/format_units.h"
#include "runtime/windows1252.h"

namespace tool {

const std::vector<mark_kind_row>& mark_kinds() {
  static const std::vector<mark_kind_row> rows = {
#define TOOL_MARK_KIND_ROW(name, words, lane, glyph) {mark_kind::name, words, lane, glyph},
      TOOL_MARK_KINDS(TOOL_MARK_KIND_ROW)
#undef TOOL_MARK_KIND_ROW
  };
  return rows;
}

const mark_kind_row& row_of(mark_kind k) {
  return mark_kinds()[static_cast<size_t>(k)];
}

namespace {

// The kind of mark a cell's object is drawn as; false for a cell whose
// object no lane shows (a station's cell: the station is drawn from its
// entry).
bool kind_of_cell(uint8_t kind, mark_kind* out) {
  switch (kind) {
    case model::kind_empty:
      *out = mark_kind::mark_only;
      return true;
    case model::kind_signal:
      *out = mark_kind::signal;
      return true;
    case model::kind_speed_board:
      *out = mark_kind::speed_board;
      return true;
    case model::kind_text_board:
      *out = mark_kind::text_board;
      return true;
    case model::kind_restriction_warning:
      *out = mark_kind::restriction_warning;
      return true;
    case model::kind_restriction_start:
      *out = mark_kind::restriction_start;
      return true;
    case model::kind_restriction_end:
      *out = mark_kind::restriction_end;
      return true;
    case model::kind_countdown:
      *out = mark_kind::countdown;
      return true;
    case model::kind_approach_marker:
      *out = mark_kind::approach_marker;
      return true;
    case model::kind_plain_marker:
      *out = mark_kind::plain_marker;
      return true;
    case model::kind_mountain_marker:
      *out = mark_kind::mountain_marker;
      return true;
    default:
      return false;
  }
}

std::string numbers_text(const std::vector<int64_t>& numbers) {
  std::string out;
  for (int64_t v : numbers) out += (out.empty() ? "" : "/") + std::to_string(v);
  return out;
}

const object_field* field(const cell_object& o, std::string_view key) {
  for (const object_field& f : o.fields)
    if (f.key == key) return &f;
  return nullptr;
}

}  // namespace

std::vector<std::string> board_lines(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  bool shaped = !text.empty();
  while (shaped && i < text.size()) {
    const size_t close = text.find(')', i);
    if (text[i] != '(' || close == std::string_view::npos) {
      shaped = false;
      break;
    }
    if (close > i + 1)
      out.push_back(runtime::windows1252_to_utf8(text.substr(i + 1, close - i - 1)));
    i = close + 1;
  }
  if (!shaped || out.empty()) return {runtime::windows1252_to_utf8(text)};
  return out;
}

route_drawing lay_out_route(const model::package& p, const route::route_model* documents) {
  route_drawing d;
  d.ranges = model::kilometric_ranges(p.table);
  d.kilometres = kilometre_pieces(d.ranges);
  d.objects = cell_objects(p);
  const auto km = [&](int64_t m) { return model::kilometre_mark(model::line_metre(d.ranges, m)); };

  for (int e : station_entries(p)) {
    const model::scenario_entry& st = p.table[static_cast<size_t>(e)];
    route_mark m;
    m.kind = mark_kind::station;
    m.metre = st.l12;
    m.station_entry = e;
    m.label.push_back(runtime::windows1252_to_utf8(st.text));
    if (st.l40 != 0) m.label.push_back(time_of_day(st.l40).substr(0, 5));
    m.km = km(st.l12);
    d.marks.push_back(std::move(m));
  }
  for (size_t i = 0; i < d.objects.size(); ++i) {
    const cell_object& o = d.objects[i];
    route_mark m;
    if (!kind_of_cell(o.kind, &m.kind)) continue;
    // The first two cells' signal words are the grid's stamps, not a signal.
    if (m.kind == mark_kind::signal && o.cell < 2) continue;
    m.metre = o.metre;
    m.cell = o.cell;
    m.object = i;
    m.km = km(o.metre);
    if (m.kind == mark_kind::signal) m.label = {m.km};
    if (const object_field* s = field(o, "s"); m.kind == mark_kind::speed_board && s)
      m.label = {numbers_text(s->numbers)};
    if (const object_field* t = field(o, "text"); m.kind == mark_kind::text_board && t)
      m.label = board_lines(t->text);
    d.marks.push_back(std::move(m));
  }
  std::stable_sort(d.marks.begin(), d.marks.end(), [](const route_mark& x, const route_mark& y) {
    if (x.metre != y.metre) return x.metre < y.metre;
    return x.kind == mark_kind::station && y.kind != mark_kind::station;
  });

  const route::route_model held = route::model_of_package(p);
  const bool sampled = p.plan.row0.empty() && p.plan.row1.empty();
  d.curves = documents ? documents->curves : held.curves;
  d.curves_estimated = !documents && sampled && p.trace.step > 1;
  d.curve_sample = d.curves_estimated ? p.trace.step : 1;

  d.heights.assign(p.grid.size() + 1, 0.0);
  for (size_t c = 0; c < p.grid.size(); ++c) {
    const uint8_t raw = p.grid[c].b14;
    const double g = model::gradient_byte_set(raw) ? model::gradient_byte_per_mille(raw) : 0;
    d.heights[c + 1] = d.heights[c] + g * model::cell_length / 1000;
  }
  return d;
}

}  // namespace tool
