#pragma once
// The running time: the speed the train may run at each metre of the route
// (the limits), the speed it can run (the fastest run: braking curves into
// every lower limit and every stop, acceleration curves out of them), and
// the timetable checked against both, stretch by stretch between timed
// stations. docs/running-time.md states the model, its formulas and where
// its constants come from.
//
// The train is a point at its front: a limit holds from the metre its
// record names to the metre it ends, and the train stops at a timed
// station's position. Plain data in, plain data out; nothing is kept.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "route/route_model.h"

namespace route {

inline constexpr double gravity = 9.81;  // m/s²
inline constexpr double kmh_per_mps = 3.6;
// A stretch with more spare time than this, in percent of its scheduled
// running time, is slack: the train could run it in half the time given.
inline constexpr double loose_margin_percent = 50;

// Which of a speed board's three categories (A, B, C) governs the train;
// `highest` takes the highest of the three, as the train's category is not
// written in the documents.
enum class board_category { highest, a, b, c };

// The train as the model sees it.
struct train_model {
  double engine_tonnes = 72;
  double car_tonnes = 40;
  int64_t cars = 4;
  double power_kw = 2000;            // at the rail
  double tractive_force_kn = 200;    // the engine's most, at low speed
  double top_speed_kmh = 160;        // the train's own
  double braked_mass_percent = 100;  // of the train's mass
  int32_t adhesion_value = 10;       // where the route gives none
  bool sand = false;
  double rotating_mass_factor = 1.06;
  // Running resistance per weight, Davis-type: a + b·v + c·v² newtons per
  // kilonewton, v in km/h.
  double resistance_a = 1.5;
  double resistance_b = 0.008;
  double resistance_c = 0.00025;

  double tonnes() const { return engine_tonnes + car_tonnes * static_cast<double>(cars); }
};

// What the author may change from the command line, over the train's values
// in the documents and the model's defaults.
struct running_options {
  std::optional<double> engine_tonnes, car_tonnes, power_kw, tractive_force_kn, top_speed_kmh,
      braked_mass_percent;
  std::optional<int64_t> cars;
  board_category category = board_category::highest;
  double step_metres = 1;  // the integration step
};

// The train of the route's documents (cars, braked mass, sand) with the
// model's defaults for the rest, then the options over both.
train_model train_of(const route_model& r, const running_options& o);

// The deceleration of a full-service brake application on the level, in
// m/s², for a braked-mass percentage.
double braking_deceleration(double braked_mass_percent);
// The wheel-rail adhesion coefficient of an adhesion value of the documents.
double adhesion_coefficient(int32_t adhesion_value, bool sand);

// A limit in force over [start, end), in km/h.
struct limit_stretch {
  int32_t start = 0;
  int32_t end = 0;
  double kmh = 0;
  bool operator==(const limit_stretch&) const = default;
};

// Where the fastest run begins to brake, and from what speed to what.
struct braking_point {
  int32_t metre = 0;
  double from_kmh = 0;
  double to_kmh = 0;
};

// The fastest run of one stretch, from standstill to standstill.
struct speed_profile {
  int32_t start = 0;
  int32_t end = 0;
  double step = 1;         // metres between samples
  std::vector<float> kmh;  // the speed at start + i·step (the last at end)
  std::vector<limit_stretch> limits;
  std::vector<braking_point> braking;
  double limits_seconds = 0;  // as if the train changed speed at once
  double seconds = 0;         // the modelled train; infinite when it stalls
  double top_kmh = 0;
  std::optional<int32_t> stalls_at;  // the metre where the train comes to a stand
};

// The limits over [from, to): line speeds, speed boards (their category's
// speed, each up to the next board) and restrictions, the lowest in force;
// where none is, highest_plausible_kmh. Adjoining stretches of one speed
// are merged.
std::vector<limit_stretch> speed_limits(const route_model& r, int32_t from, int32_t to,
                                        board_category category);

// The fastest run from a stand at `from` to a stand at `to`.
speed_profile fastest_run(const route_model& r, const train_model& t, int32_t from, int32_t to,
                          const running_options& o);

// One stretch of the timetable: from a timed station's departure to the
// next timed station's arrival (its time less its stop; a terminus's time is
// its arrival).
struct stretch_time {
  size_t from_station = 0;  // indexes into route_model::stations
  size_t to_station = 0;
  int64_t scheduled_seconds = 0;
  speed_profile run;

  double margin_seconds() const { return static_cast<double>(scheduled_seconds) - run.seconds; }
  // The margin in percent of the scheduled time: the share of the time the
  // timetable gives that the fastest run leaves to spare.
  double margin_percent() const {
    return scheduled_seconds > 0 ? margin_seconds() / static_cast<double>(scheduled_seconds) * 100
                                 : -std::numeric_limits<double>::infinity();
  }
};

// What a stretch comes to: "impossible" (faster than the limits allow),
// "tight" (the modelled train arrives late, or stalls), "loose" (more than
// loose_margin_percent to spare) or "kept".
std::string_view verdict_of(const stretch_time& s);

// Every stretch between two timed stations, in running order. A stretch
// whose stations are out of order, or whose times run backwards or leave no
// room for the stop, is left out (other rules say so), and so is the one
// after it, whose departure is then in doubt.
std::vector<stretch_time> timetable_stretches(const route_model& r, const running_options& o);

// The stretch that arrives at station `index` (into route_model::stations),
// if one does.
const stretch_time* stretch_into(const std::vector<stretch_time>& stretches, size_t index);

// Seconds as a timetable reads them: "6 min 30 s", "45.2 s".
std::string duration_text(double seconds);

}  // namespace route
