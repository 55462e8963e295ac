#pragma once
// The curves a plan's points hold: each point follows from the two before
// it, turned by a curve class's radians (see model/line_plan.h), so the
// turn between consecutive steps names the class and the side of every
// metre. Samples further apart than a metre (a trace of a long plan) give
// the mean turn per metre between them, matched to the nearest class.

#include <cstdint>
#include <vector>

#include "route/route_model.h"

namespace route {

// Points in metre order (metres ascending, not necessarily consecutive).
struct plan_point {
  int32_t metre = 0;
  double east = 0;
  double north = 0;
};

std::vector<curve> curves_of_points(const std::vector<plan_point>& points);

}  // namespace route
