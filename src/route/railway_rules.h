#pragma once
// Railway rules over the route model: what the compile takes without a word
// but no railway has or does. Each rule is one kind of warning (so that
// -Wno-KIND turns it off and -Werror makes it an error), one small function
// over a const route model, and one entry of the table below, which also
// says, for the reference, what the rule checks and why its bound is where
// it is. Where the simulator's convention for a value is not known, the
// bound is wide: a rule warns of what is wrong on any railway, never of a
// choice an author may have made on purpose.
//
// The built-in scenario sets off no rule: a rule that fires on it is wrong.

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "compiler/finding.h"
#include "route/route_model.h"

namespace route {

// The bounds the rules apply, named once; the reference quotes them.
inline constexpr int32_t highest_plausible_kmh = 350;
inline constexpr int32_t steepest_plausible_per_mille = 80;
inline constexpr int64_t lowest_braked_mass_percent = 1;
inline constexpr int64_t highest_braked_mass_percent = 300;
inline constexpr int64_t most_cars = 100;
// A timetable time more than this much earlier than the one before it is
// read as the next day's: the train ran past midnight.
inline constexpr int64_t midnight_gap_seconds = 12 * 3600;
inline constexpr int64_t seconds_per_day = 24 * 3600;

// How much later `later` is than `earlier`, both seconds of the day: a time
// much earlier than the one before it is the next day's.
inline int64_t seconds_after(int64_t earlier, int64_t later) {
  const int64_t d = later - earlier;
  return d < -midnight_gap_seconds ? d + seconds_per_day : d;
}

// A terminus (types 5 and 6): its position is the station's end and its
// time the arrival.
inline bool is_terminus_type(int type) {
  return type == 5 || type == 6;
}

// Where the rules' findings go, one at a time as each is found: a rule over
// a million signals keeps none of its findings itself.
using finding_sink = std::function<void(compiler::finding&&)>;

struct railway_rule {
  compiler::warning_kind kind;
  std::string_view checks;  // what the rule looks at, for the reference
  std::string_view bound;   // its bound and why, for the reference
  // Null for a kind another rule's computation reports (the running time
  // reports its three kinds at once).
  void (*apply)(const route_model& model, const finding_sink& out);
};

// Every rule, in the order the reference lists them.
std::span<const railway_rule> railway_rules();

// The findings of every rule (warnings, each at its record's line), in rule
// order. A model without places (read from a package) gives findings
// without a line.
std::vector<compiler::finding> railway_findings(const route_model& model);
// The same findings, in the same order, handed to `out` one at a time.
void each_railway_finding(const route_model& model, const finding_sink& out);

}  // namespace route
