#include "route/plan_curves.h"

#include <cmath>
#include <numbers>

#include "model/format_units.h"

namespace route {

namespace {

// The class whose turning per metre lies within a tenth of k's size; 0 for
// none (a straight step).
int class_of_turning(double k) {
  const double size = std::fabs(k);
  for (int c = 1; c <= model::curve_classes; ++c)
    if (std::fabs(size - model::curve_class_turning[c]) <= model::curve_class_turning[c] / 10)
      return c;
  return 0;
}

}  // namespace

std::vector<curve> curves_of_points(const std::vector<plan_point>& points) {
  std::vector<curve> out;
  for (size_t i = 2; i < points.size(); ++i) {
    const plan_point &a = points[i - 2], &b = points[i - 1], &c = points[i];
    const double h0 = std::atan2(b.east - a.east, b.north - a.north);
    const double h1 = std::atan2(c.east - b.east, c.north - b.north);
    double turn = h1 - h0;  // clockwise positive, seen with north up
    while (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
    while (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
    // The turn happens between the middles of the two steps.
    const double span = (c.metre - a.metre) / 2.0;
    if (!std::isfinite(turn) || span <= 0) continue;
    const int cls = class_of_turning(turn / span);
    if (cls == 0) continue;
    const side turns = turn > 0 ? side::right : side::left;
    // Metre b.metre is the first bent by the step from b to c.
    const int32_t from = b.metre, to = c.metre;
    if (!out.empty() && out.back().end >= from && out.back().turns == turns &&
        out.back().curve_class == cls) {
      out.back().end = to;
      continue;
    }
    curve k;
    k.turns = turns;
    k.curve_class = cls;
    k.radius = model::curve_class_radius[cls];
    k.start = from;
    k.end = to;
    out.push_back(k);
  }
  return out;
}

}  // namespace route
