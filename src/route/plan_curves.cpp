#include "route/plan_curves.h"

#include <algorithm>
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
  // Runs of bends that follow each other on one side and of one class.
  struct run {
    curve c;
    int bends = 0;
    bool exact = true;  // every bend a metre's own
  };
  std::vector<run> runs;
  for (const bend& b : bends) {
    const bool exact = b.to - b.from == 1;
    if (!runs.empty() && runs.back().c.end >= b.from && runs.back().c.turns == b.turns &&
        runs.back().c.curve_class == b.curve_class) {
      runs.back().c.end = b.to;
      ++runs.back().bends;
      runs.back().exact &= exact;
      continue;
    }
    run r;
    r.c.turns = b.turns;
    r.c.curve_class = b.curve_class;
    r.c.start = b.from;
    r.c.end = b.to;
    r.bends = 1;
    r.exact = exact;
    runs.push_back(r);
  }
  // Where samples lie further apart than a metre, the one or two samples
  // astride a curve's end turn by a blend of the two sides of it: such a
  // short run belongs to the curve of its side that it touches.
  std::vector<curve> out;
  for (size_t i = 0; i < runs.size(); ++i) {
    const run& r = runs[i];
    const bool blend = r.c.curve_class == 0 || (!r.exact && r.bends <= 2);
    const auto joins = [&](const curve& other) {
      return other.turns == r.c.turns && other.curve_class != 0 &&
             (other.end >= r.c.start && other.start <= r.c.end);
    };
    if (blend && !out.empty() && joins(out.back())) {
      out.back().end = std::max(out.back().end, r.c.end);
      continue;
    }
    if (blend && i + 1 < runs.size() && joins(runs[i + 1].c) &&
        !(runs[i + 1].c.curve_class == 0 || (!runs[i + 1].exact && runs[i + 1].bends <= 2))) {
      runs[i + 1].c.start = std::min(runs[i + 1].c.start, r.c.start);
      continue;
    }
    if (r.c.curve_class == 0) continue;
    out.push_back(r.c);
  }
  for (curve& k : out) k.radius = model::curve_class_radius[k.curve_class];
  return out;
}

}  // namespace route
