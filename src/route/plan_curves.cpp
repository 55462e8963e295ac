#include "route/plan_curves.h"

#include <cmath>
#include <numbers>

#include "model/format_units.h"

namespace route {

namespace {

// The class whose turning per metre lies within a tenth of k's size; 0 for
// none.
int class_of_turning(double k) {
  const double size = std::fabs(k);
  for (int c = 1; c <= model::curve_classes; ++c)
    if (std::fabs(size - model::curve_class_turning[c]) <= model::curve_class_turning[c] / 10)
      return c;
  return 0;
}

// The turn per metre at one sample, and the metres it covers.
struct bend {
  int32_t from = 0, to = 0;
  side turns = side::right;
  int curve_class = 0;  // 0: a turn between classes (a sample astride a curve's end)
};

}  // namespace

std::vector<curve> curves_of_points(const std::vector<plan_point>& points) {
  // Below half the gentlest class a step is straight.
  const double straight = model::curve_class_turning[1] / 2;
  std::vector<bend> bends;
  for (size_t i = 2; i < points.size(); ++i) {
    const plan_point &a = points[i - 2], &b = points[i - 1], &c = points[i];
    const double h0 = std::atan2(b.east - a.east, b.north - a.north);
    const double h1 = std::atan2(c.east - b.east, c.north - b.north);
    double turn = h1 - h0;  // clockwise positive, seen with north up
    while (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
    while (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
    // The turn is spread between the middles of the two steps.
    const double span = (c.metre - a.metre) / 2.0;
    if (!std::isfinite(turn) || span <= 0 || std::fabs(turn / span) < straight) continue;
    // The metres from b on are bent by the step from b to c.
    bends.push_back(
        {b.metre, c.metre, turn > 0 ? side::right : side::left, class_of_turning(turn / span)});
  }
  // Runs of bends that follow each other on one side and of one class; a
  // bend between classes (where samples lie further apart than a metre) is
  // part of the run it touches.
  std::vector<curve> out;
  for (const bend& b : bends) {
    curve* last = out.empty() ? nullptr : &out.back();
    const bool touches = last && last->end >= b.from && last->turns == b.turns;
    if (touches &&
        (b.curve_class == 0 || last->curve_class == 0 || b.curve_class == last->curve_class)) {
      last->end = b.to;
      if (last->curve_class == 0) last->curve_class = b.curve_class;
      continue;
    }
    curve k;
    k.turns = b.turns;
    k.curve_class = b.curve_class;
    k.start = b.from;
    k.end = b.to;
    out.push_back(k);
  }
  for (curve& k : out) k.radius = model::curve_class_radius[k.curve_class];
  return out;
}

}  // namespace route
