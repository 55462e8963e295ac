#pragma once
// What both drawings of a route show, worked out once from the package and
// the route model: the marks along the route (each of a kind from one table,
// in its lane, at its metre, with its label's words), the line's kilometres
// as pieces, the heights and the curves. render's SVG writer paints it, and
// view's page paints the same from the JSON it embeds; neither works a fact
// out again.

#include <cstdint>
#include <string>
#include <vector>

#include "model/package_reader.h"
#include "route/route_model.h"
#include "tool/drawing_rules.h"
#include "tool/package_summary.h"

namespace tool {

// The kinds of marks: X(name, words, lane, glyph). The lane is the row the
// mark is drawn in (stations, signals, speed boards, text boards, markers),
// the glyph the shape both painters draw for it.
#define TOOL_MARK_KINDS(X)                                             \
  X(station, "station", "st", "station")                               \
  X(signal, "signal", "sig", "signal")                                 \
  X(speed_board, "speed board", "sb", "speed-board")                   \
  X(text_board, "text board", "tb", "text-board")                      \
  X(restriction_warning, "restriction warning", "mk", "warning")       \
  X(restriction_start, "restriction start", "mk", "restriction-start") \
  X(restriction_end, "restriction end", "mk", "restriction-end")       \
  X(countdown, "countdown", "mk", "countdown")                         \
  X(approach_marker, "approach marker", "mk", "approach")              \
  X(plain_marker, "plain marker", "mk", "plain")                       \
  X(mountain_marker, "mountain marker", "mk", "mountain")              \
  X(mark_only, "mark only", "mk", "mark")

enum class mark_kind {
#define TOOL_MARK_KIND_ENUM(name, words, lane, glyph) name,
  TOOL_MARK_KINDS(TOOL_MARK_KIND_ENUM)
#undef TOOL_MARK_KIND_ENUM
};

struct mark_kind_row {
  mark_kind kind;
  const char* words;
  const char* lane;
  const char* glyph;
};
// Every kind, in the enum's order.
const std::vector<mark_kind_row>& mark_kinds();
const mark_kind_row& row_of(mark_kind k);

// A mark along the route: a station or the object of a cell.
struct route_mark {
  mark_kind kind = mark_kind::mark_only;
  int32_t metre = 0;
  int32_t cell = -1;               // -1 for a station
  int station_entry = 0;           // a station's entry of the table
  size_t object = 0;               // a cell's object: its index in route_drawing::objects
  std::vector<std::string> label;  // the label's lines, UTF-8; empty: none
  std::string km;                  // the line's kilometre of `metre`, as written
};

struct route_drawing {
  std::vector<model::kilometric_range> ranges;
  std::vector<kilometre_piece> kilometres;
  std::vector<cell_object> objects;
  std::vector<route_mark> marks;  // in route order; stations first where they tie
  // The curves of the documents when given, else those the package's plan
  // holds; `curves_estimated` when that plan is a trace sampled `curve_sample`
  // metres apart, so that each curve's ends are known only as closely.
  std::vector<route::curve> curves;
  bool curves_estimated = false;
  int32_t curve_sample = 1;
  // Metres above the route's start at each cell boundary (cells + 1 values),
  // from the gradients the package holds.
  std::vector<double> heights;
};

route_drawing lay_out_route(const model::package& p, const route::route_model* documents);

// A board text "(ONE)(TWO)(THREE)" (Windows-1252) as the lines it shows,
// UTF-8; a text of another shape as one line.
std::vector<std::string> board_lines(std::string_view stored);

}  // namespace tool
