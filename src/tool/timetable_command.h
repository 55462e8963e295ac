#pragma once
// scenario-tool timetable: the timetable of a line description and a train
// document against the running time, stretch by stretch between timed
// stations: the scheduled time, the fastest the limits allow, the fastest
// the modelled train runs, the margin and the top speed; as a text table,
// or as JSON with each stretch's limits, braking points and speed profile.

#include <iosfwd>
#include <string>
#include <vector>

#include "route/running_time.h"
#include "runtime/disk.h"

namespace tool {

int timetable_command(int argc, char** argv, runtime::disk& d, std::ostream& out,
                      std::ostream& err);

// The table the command prints, for a model and its train.
void write_timetable_table(std::ostream& out, const route::route_model& r,
                           const route::train_model& t,
                           const std::vector<route::stretch_time>& stretches);

}  // namespace tool
