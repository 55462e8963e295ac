#include "tool/html_view.h"

#include <cmath>
#include <string_view>

#include "model/format_units.h"
#include "runtime/windows1252.h"
#include "tool/json_writer.h"
#include "tool/package_summary.h"
#include "tool/route_marks.h"
#include "tool/svg_drawing.h"
#include "tool/view_assets.h"

namespace tool {

namespace {

std::string origin_text(const view_sources& s, const compiler::record_origin& o) {
  if (o.line == 0) return o.keyword;
  const std::string& file = o.document == compiler::source_document::line_description
                                ? s.line_description
                                : s.train_document;
  return file + ":" + std::to_string(o.line) + ":" + std::to_string(o.column) + " (" +
         runtime::windows1252_to_utf8(o.keyword) + ")";
}

void write_data(json_writer& w, const model::package& p, const view_sources& s,
                const route_drawing& d) {
  w.begin_object();
  w.member("line", runtime::windows1252_to_utf8(p.table[model::entry_line].text));
  w.member("train", runtime::windows1252_to_utf8(p.table[model::entry_train].text));
  w.member("route_length", static_cast<int64_t>(p.table[model::entry_route].l8));
  w.member("with_origins", s.origins != nullptr);
  w.member("cells", static_cast<int64_t>(p.grid.size()));
  w.member("cell_length", int64_t{model::cell_length});
  w.key("differences");
  w.begin_array();
  for (const std::string& diff : s.differences) w.value(diff);
  w.end_array();
  // The kinds of marks, one table: a mark's kind is its index here.
  w.key("kinds");
  w.begin_array();
  for (const mark_kind_row& k : mark_kinds()) {
    w.begin_object(true);
    w.member("name", k.words);
    w.member("lane", k.lane);
    w.member("glyph", k.glyph);
    w.end_object();
  }
  w.end_array();
  // The line's kilometres: [from, line metre there, direction, ranged].
  w.key("kilometres");
  w.begin_array(true);
  for (const kilometre_piece& k : d.kilometres) {
    w.begin_array(true);
    w.value(static_cast<int64_t>(k.from));
    w.value(k.line);
    w.value(static_cast<int64_t>(k.direction));
    w.value(static_cast<int64_t>(k.ranged));
    w.end_array();
  }
  w.end_array();
  // The stretch bytes as runs of cells: [first, last, value]; a gradient
  // byte of 0 (a cell the compile never reached) is null: no gradient.
  const auto runs = [&](const char* name, uint8_t model::track_cell::*slot, auto value) {
    w.key(name);
    w.begin_array(true);
    for (const stretch_run& r : stretch_runs(p.grid, slot)) {
      w.begin_array(true);
      w.value(static_cast<int64_t>(r.first_cell));
      w.value(static_cast<int64_t>(r.last_cell));
      value(r.raw);
      w.end_array();
    }
    w.end_array();
  };
  runs("speed", &model::track_cell::b13,
       [&](uint8_t raw) { w.value(static_cast<int64_t>(model::speed_byte_kmh(raw))); });
  runs("gradient", &model::track_cell::b14, [&](uint8_t raw) {
    if (model::gradient_byte_set(raw))
      w.value(static_cast<int64_t>(model::gradient_byte_per_mille(raw)));
    else
      w.null();
  });
  runs("mountain", &model::track_cell::b12,
       [&](uint8_t raw) { w.value(static_cast<int64_t>(raw)); });
  w.key("heights");
  w.begin_array(true);
  for (double h : d.heights) w.value(std::round(h * 100) / 100);
  w.end_array();
  // The curves: [from, to, radius, right, class], each over its extent.
  w.key("curves");
  w.begin_array(true);
  for (const route::curve& c : d.curves) {
    w.begin_array(true);
    w.value(static_cast<int64_t>(c.start));
    w.value(static_cast<int64_t>(c.end));
    w.value(static_cast<int64_t>(route::class_radius(c.curve_class)));
    w.value(c.turns == route::side::right);
    w.value(static_cast<int64_t>(c.curve_class));
    w.end_array();
  }
  w.end_array();
  w.member("curves_estimated", d.curves_estimated);
  // The restrictions that end: [start, end, speed].
  const route::route_model held = route::model_of_package(p);
  w.key("restrictions");
  w.begin_array(true);
  for (const route::restriction& r : held.restrictions) {
    if (r.boards.empty() || r.boards.back().kind != route::board_kind::end || r.kmh <= 0) continue;
    w.begin_array(true);
    w.value(static_cast<int64_t>(r.start));
    w.value(static_cast<int64_t>(r.end));
    w.value(static_cast<int64_t>(r.kmh));
    w.end_array();
  }
  w.end_array();

  w.key("objects");
  w.begin_array();
  for (const route_mark& m : d.marks) {
    if (m.kind == mark_kind::station) continue;
    const cell_object& o = d.objects[m.object];
    // The stretch bytes in force at the object's own metre, as the profiles
    // draw them (cell k covers metres 50 k .. 50 k + 50), not those of the
    // cell that holds it.
    const size_t at =
        std::min(static_cast<size_t>(std::max(o.metre, 0) / model::cell_length), p.grid.size() - 1);
    const model::track_cell& c = p.grid[at];
    w.begin_object(true);
    w.member("cell", static_cast<int64_t>(o.cell));
    w.member("kind", static_cast<int64_t>(m.kind));
    w.member("metre", static_cast<int64_t>(o.metre));
    w.member("km", m.km);
    w.key("label");
    w.begin_array(true);
    for (const std::string& l : m.label) w.value(l);
    w.end_array();
    w.key("values");
    w.begin_array(true);
    for (const object_field& f : o.fields) {
      std::string v;
      if (f.is_text) {
        v = runtime::windows1252_to_utf8(f.text);
      } else {
        for (int64_t n : f.numbers) v += (v.empty() ? "" : "/") + std::to_string(n);
        if (!f.unit.empty()) v += " " + f.unit;
      }
      w.begin_array(true);
      w.value(f.key);
      w.value(v);
      w.end_array();
    }
    w.end_array();
    w.member("mark", static_cast<int64_t>(o.mark));
    w.member("speed_kmh", static_cast<int64_t>(model::speed_byte_kmh(c.b13)));
    w.key("gradient");
    if (model::gradient_byte_set(c.b14))
      w.value(static_cast<int64_t>(model::gradient_byte_per_mille(c.b14)));
    else
      w.null();
    w.member("adhesion", static_cast<int64_t>(c.b15));
    w.member("mountain", static_cast<int64_t>(c.b12));
    if (s.origins && static_cast<size_t>(o.cell) < s.origins->cells.size())
      w.member("origin", origin_text(s, s.origins->cells[static_cast<size_t>(o.cell)]));
    // The record of a mark that another record laid over the object.
    if (s.origins && o.mark != 0 && o.kind != 0 &&
        static_cast<size_t>(o.cell) < s.origins->marks.size())
      w.member("mark_origin", origin_text(s, s.origins->marks[static_cast<size_t>(o.cell)]));
    w.end_object();
  }
  w.end_array();

  w.key("stations");
  w.begin_array();
  for (const route_mark& m : d.marks) {
    if (m.kind != mark_kind::station) continue;
    const int e = m.station_entry;
    const model::scenario_entry& st = p.table[static_cast<size_t>(e)];
    w.begin_object(true);
    w.member("entry", static_cast<int64_t>(e));
    w.member("name", runtime::windows1252_to_utf8(st.text));
    w.member("type", static_cast<int64_t>(st.b0));
    w.member("metre", static_cast<int64_t>(st.l12));
    w.member("km", m.km);
    w.key("label");
    w.begin_array(true);
    for (const std::string& l : m.label) w.value(l);
    w.end_array();
    w.key("zone");
    w.begin_array(true);
    w.value(static_cast<int64_t>(st.l4));
    w.value(static_cast<int64_t>(st.l8));
    w.end_array();
    w.member("time", st.l40 != 0 ? time_of_day(st.l40) : std::string());
    if (s.origins) w.member("origin", origin_text(s, s.origins->entries[static_cast<size_t>(e)]));
    w.end_object();
  }
  w.end_array();

  // The plan's trace, to the millimetre: the page draws the plan of the
  // stretch shown from it, magnified.
  const model::plan_trace trace =
      p.plan.row0.empty() && p.plan.row1.empty() ? p.trace : model::trace_plan(p.plan);
  w.key("plan");
  w.begin_object();
  for (auto [key, which] : {std::pair{"m", 0}, std::pair{"e", 1}, std::pair{"n", 2}}) {
    w.key(key);
    w.begin_array(true);
    for (size_t i = 0; i < trace.size(); ++i) {
      if (which == 0)
        w.value(static_cast<int64_t>(trace.metre[i]));
      else
        w.value(std::round((which == 1 ? trace.east[i] : trace.north[i]) * 1000) / 1000);
    }
    w.end_array();
  }
  w.end_object();
  w.end_object();
}

}  // namespace

std::string view_page(const model::package& p, const view_sources& sources) {
  const route_drawing drawing = lay_out_route(p, sources.route);
  const std::string title = runtime::windows1252_to_utf8(p.table[model::entry_line].text) +
                            " \u2014 train " +
                            runtime::windows1252_to_utf8(p.table[model::entry_train].text);
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>" +
      markup_text(title) + "</title>\n<style>\n" + std::string(view_style) + "</style>\n</head>\n";
  page += "<body>\n<header>\n<h1>" + markup_text(title) +
          "</h1>\n"
          "<button id=\"fit\" type=\"button\" title=\"show the whole line (key 0)\">fit</button>\n"
          "<button id=\"zoom-in\" type=\"button\" title=\"zoom in (key +)\">+</button>\n"
          "<button id=\"zoom-out\" type=\"button\" title=\"zoom out (key -)\">\u2212</button>\n"
          "<button id=\"measure\" type=\"button\" aria-pressed=\"false\" "
          "title=\"measure between two points (key m)\">measure</button>\n"
          "<button id=\"export-svg\" type=\"button\" title=\"save the stretch shown as SVG\">"
          "SVG</button>\n"
          "<button id=\"export-png\" type=\"button\" title=\"save the stretch shown as PNG\">"
          "PNG</button>\n"
          "<form id=\"search\"><input id=\"query\" type=\"search\" "
          "placeholder=\"station or km (86+550)\" aria-label=\"find a station or a kilometre\">"
          "<button type=\"submit\">find</button></form>\n"
          "<span id=\"status\" role=\"status\"></span>\n<span id=\"readout\"></span>\n"
          "<span id=\"shown\"></span>\n</header>\n";
  if (!sources.differences.empty()) {
    page +=
        "<div id=\"warning\" role=\"alert\"><strong>The documents given do not compile into "
        "this package</strong>, so the page names no records. They differ in:<ul>\n";
    for (const std::string& d : sources.differences) page += "<li>" + markup_text(d) + "</li>\n";
    page += "</ul></div>\n";
  }
  if (drawing.curves_estimated)
    page += "<p id=\"estimated\" role=\"note\">The curves are read from the plan's samples, " +
            std::to_string(drawing.curve_sample) +
            " m apart: each curve's ends are estimated to within " +
            std::to_string(drawing.curve_sample) +
            " m (\u2248 in the curves lane). Give the documents to see them as written.</p>\n";
  page +=
      "<main>\n<section id=\"plan-panel\"><svg id=\"plan\" role=\"img\" aria-label=\"plan of the "
      "line\"></svg></section>\n"
      "<section id=\"overview-panel\"><svg id=\"overview\" role=\"img\" aria-label=\"where the "
      "stretch shown lies\"></svg></section>\n"
      "<section id=\"track-panel\"><svg id=\"track\" tabindex=\"0\" role=\"application\" "
      "aria-label=\"the route: arrows choose an object, Enter shows it\"></svg></section>\n"
      "<aside>\n<table id=\"stations\">\n<thead><tr><th>station</th><th>km</th>"
      "<th>time</th></tr></thead>\n<tbody>\n";
  const std::vector<model::kilometric_range> ranges = model::kilometric_ranges(p.table);
  for (int e : station_entries(p)) {
    const model::scenario_entry& st = p.table[static_cast<size_t>(e)];
    page += "<tr data-station=\"" + std::to_string(e) + "\" data-metre=\"" +
            std::to_string(st.l12) + "\"><td>" +
            markup_text(runtime::windows1252_to_utf8(st.text)) + "</td><td>" +
            model::kilometre_mark(model::line_metre(ranges, st.l12)) + "</td><td>" +
            (st.l40 != 0 ? time_of_day(st.l40).substr(0, 5) : "") + "</td></tr>\n";
  }
  page += "</tbody>\n</table>\n</aside>\n</main>\n<div id=\"tip\" hidden></div>\n";
  json_writer w;
  write_data(w, p, sources, drawing);
  // Inside a script element, "<" must not start "</script>".
  std::string data;
  for (char c : w.out) data += c == '<' ? std::string("\\u003c") : std::string(1, c);
  page += "<script id=\"data\" type=\"application/json\">\n" + data + "\n</script>\n";
  page += "<script>\n(function () {\n\"use strict\";\n" + std::string(view_script) +
          "})();\n</script>\n</body>\n</html>\n";
  return page;
}

}  // namespace tool
