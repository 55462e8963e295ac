#pragma once
// Decisions a painter of the route takes for its own zoom: where the line's
// kilometres are ticked and how far apart, which labels are shown and how
// much of each. render's SVG writer takes them here; the view's script takes
// them in its own code (src/tool/view/kilometres.js and fitting.js), and one
// table of cases, src/tool/view/drawing_cases.json, pins both.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/line_kilometre.h"

namespace tool {

// The line's kilometres as pieces of the route: from route metre `from` (up
// to the next piece's), the line reads `line` + `direction` * (m - from).
// `ranged` is false for the route metres before the first kilometric range.
// The view's script gets these and interpolates in them.
struct kilometre_piece {
  int32_t from = 0;
  int64_t line = 0;
  int direction = 1;
  bool ranged = false;
};
std::vector<kilometre_piece> kilometre_pieces(const std::vector<model::kilometric_range>& ranges);

// A tick of the axis: its route metre and the line metre it reads.
struct kilometre_tick {
  double metre = 0;
  int64_t line = 0;
};
// Every `step` line metres between route metres `from` and `to`, each piece in
// its own count; a tick closer than 0.4 steps to the one before it (where a
// count jumps) is left out.
std::vector<kilometre_tick> kilometre_ticks(const std::vector<kilometre_piece>& pieces, double from,
                                            double to, double step);

// The smallest of 50, 100, 200, 500, 1000 ... metres whose ticks stand at
// least `gap` apart on `width` units showing `span` metres.
double tick_step(double span, double width, double gap);

// The number of characters of UTF-8 text: the SVG writer's measure of width.
size_t char_count(std::string_view utf8);
// The longest start of `utf8` (with an ellipsis when cut) of at most `room`
// characters; empty when not even one fits.
std::string fit_text(std::string_view utf8, double room);
// A board's lines in one line of at most `room` characters: the lines that
// hold a figure stay whole and the others are shortened before them; empty
// when the figures alone do not fit.
std::string fit_board(const std::vector<std::string>& lines, double room);
// Of labels at ascending places, those shown with `gap` between them: each
// that keeps its distance from the last one shown.
std::vector<bool> thin_out(const std::vector<double>& at, double gap);

}  // namespace tool
