#include "route/railway_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "compiler/record_table.h"
#include "model/format_units.h"
#include "model/track_grid.h"
#include "route/running_time.h"
#include "runtime/windows1252.h"

namespace route {

namespace {

using compiler::warning_kind;
using findings = finding_sink;

// ---- Findings and the words they share.

void add(const findings& out, warning_kind kind, const source_place& place, std::string message,
         std::vector<compiler::related_record> related = {},
         compiler::diagnostic_level level = compiler::diagnostic_level::warning) {
  compiler::finding f;
  f.level = level;
  f.kind = kind;
  f.document = place.document;
  f.line = place.line;
  f.column = place.first_column;
  f.message = std::move(message);
  f.related = std::move(related);
  out(std::move(f));
}

std::vector<compiler::related_record> explained_by(const source_place& place, std::string message) {
  if (!place.known()) return {};
  return {{place.document, place.line, {}, std::move(message)}};
}

std::string metres(int64_t m) {
  return std::to_string(m) + " m";
}
std::string kmh(int64_t v) {
  return std::to_string(v) + " km/h";
}

// A station's name for a message (the documents are Windows-1252).
std::string named(const station& s) {
  return "'" + runtime::windows1252_to_utf8(s.name) + "'";
}

// Seconds of the day as a timetable writes them: 9:05:00.
std::string clock_text(int64_t seconds) {
  const int64_t s = seconds % 60, m = seconds / 60 % 60, h = seconds / 3600;
  std::string t = std::to_string(h) + ":";
  if (m < 10) t += '0';
  t += std::to_string(m) + ":";
  if (s < 10) t += '0';
  return t + std::to_string(s);
}

// Elements by their position along the route (a document may list them
// out of order, which another warning says).
template <typename T, typename Position>
std::vector<const T*> by_position(const std::vector<T>& v, Position position) {
  std::vector<const T*> out;
  out.reserve(v.size());
  for (const T& e : v) out.push_back(&e);
  std::stable_sort(out.begin(), out.end(),
                   [&](const T* a, const T* b) { return position(*a) < position(*b); });
  return out;
}

// The first of `sorted` whose position is above p.
template <typename T, typename Position>
size_t first_after(const std::vector<const T*>& sorted, int64_t p, Position position) {
  return static_cast<size_t>(
      std::upper_bound(sorted.begin(), sorted.end(), p,
                       [&](int64_t q, const T* e) { return q < position(*e); }) -
      sorted.begin());
}

// The first of `sorted` whose position is at least p.
template <typename T, typename Position>
size_t first_from(const std::vector<const T*>& sorted, int64_t p, Position position) {
  return static_cast<size_t>(
      std::lower_bound(sorted.begin(), sorted.end(), p,
                       [&](const T* e, int64_t q) { return position(*e) < q; }) -
      sorted.begin());
}

// The least value of every stretch of indices, halving down to each index:
// the first index of a range whose value is below a bound, or the least of
// a range, in a few steps rather than one an index, so that a rule over a
// million line speeds and boards takes no time of their product.
struct least_tree {
  size_t leaves = 1;
  std::vector<int64_t> least;

  explicit least_tree(const std::vector<int64_t>& values) {
    while (leaves < values.size()) leaves *= 2;
    least.assign(2 * leaves, INT64_MAX);
    std::copy(values.begin(), values.end(), least.begin() + static_cast<ptrdiff_t>(leaves));
    for (size_t k = leaves - 1; k >= 1; --k) least[k] = std::min(least[2 * k], least[2 * k + 1]);
  }
  // The first index of [from, to) whose value is below `bound`, else `to`.
  size_t first_below(size_t from, size_t to, int64_t bound) const {
    return first_below(1, 0, leaves, from, to, bound);
  }
  int64_t least_of(size_t from, size_t to) const {
    int64_t r = INT64_MAX;
    for (size_t a = from + leaves, b = to + leaves; a < b; a /= 2, b /= 2) {
      if (a & 1) r = std::min(r, least[a++]);
      if (b & 1) r = std::min(r, least[--b]);
    }
    return r;
  }

 private:
  size_t first_below(size_t node, size_t lo, size_t hi, size_t from, size_t to,
                     int64_t bound) const {
    if (hi <= from || to <= lo || least[node] >= bound) return to;
    if (hi - lo == 1) return lo;
    const size_t mid = lo + (hi - lo) / 2;
    const size_t left = first_below(2 * node, lo, mid, from, to, bound);
    return left != to ? left : first_below(2 * node + 1, mid, hi, from, to, bound);
  }
};

int32_t highest_board_speed(const speed_board& b) {
  return *std::max_element(b.s_kmh.begin(), b.s_kmh.end());
}

// ---- Values no railway has.

bool plausible_kmh(int32_t v) {
  return v >= 0 && v <= highest_plausible_kmh;
}

std::string speed_advice(int32_t v) {
  return std::string(v < 0 ? ": a speed is never negative" : ": no line is run that fast") +
         "; write it in km/h, from 0 to " + std::to_string(highest_plausible_kmh);
}

void speeds(const route_model& m, const findings& out) {
  const auto kind = warning_kind::speed_value;
  for (const stretch_value& s : m.line_speeds)
    if (!plausible_kmh(s.value))
      add(out, kind, s.place, "a line speed of " + kmh(s.value) + speed_advice(s.value));
  static constexpr const char* categories[] = {"A", "B", "C"};
  for (const speed_board& b : m.speed_boards)
    for (size_t k = 0; k < 3; ++k) {
      if (!plausible_kmh(b.s_kmh[k]))
        add(out, kind, b.place,
            "the board's category " + std::string(categories[k]) + " speed (s) of " +
                kmh(b.s_kmh[k]) + speed_advice(b.s_kmh[k]));
      if (!plausible_kmh(b.d_kmh[k]))
        add(out, kind, b.place,
            "the board's category " + std::string(categories[k]) + " speed (d) of " +
                kmh(b.d_kmh[k]) + speed_advice(b.d_kmh[k]));
    }
  for (const restriction& x : m.restrictions) {
    if (!plausible_kmh(x.kmh))
      add(out, kind, x.place, "a restriction to " + kmh(x.kmh) + speed_advice(x.kmh));
    if (!plausible_kmh(x.second_kmh))
      add(out, kind, x.place,
          "a restriction's second speed of " + kmh(x.second_kmh) + speed_advice(x.second_kmh));
  }
}

void train(const route_model& m, const findings& out) {
  const auto kind = warning_kind::train_value;
  const written_value& mass = m.train.braked_mass_percent;
  if (mass.present &&
      (mass.value < lowest_braked_mass_percent || mass.value > highest_braked_mass_percent))
    add(out, kind, mass.place,
        "a braked mass of " + std::to_string(mass.value) + " %: a train is braked at " +
            std::to_string(lowest_braked_mass_percent) + " to " +
            std::to_string(highest_braked_mass_percent) +
            " % of its mass (most passenger trains at 100 to 200 %); write its percentage");
  const written_value& cars = m.train.car_count;
  if (cars.present && (cars.value < 0 || cars.value > most_cars))
    add(out, kind, cars.place,
        "a train of " + std::to_string(cars.value) + " cars: write the number of cars, from 0 " +
            "(an engine alone) to " + std::to_string(most_cars));
  const written_value& sand = m.train.sand;
  if (sand.present && sand.value != 0 && sand.value != 1)
    add(out, kind, sand.place,
        "a sand switch of " + std::to_string(sand.value) +
            ": write 1 when the train can sand the rails, 0 when it cannot");
}

void times(const route_model& m, const findings& out) {
  const auto kind = warning_kind::time_value;
  struct part {
    const written_value& value;
    const char* name;
    int64_t highest;
  };
  const part clock[] = {{m.train.clock_hour, "hour", 23},
                        {m.train.clock_minute, "minute", 59},
                        {m.train.clock_second, "second", 59}};
  for (const part& p : clock)
    if (p.value.present && (p.value.value < 0 || p.value.value > p.highest))
      add(out, kind, p.value.place,
          "the clock's " + std::string(p.name) + " is " + std::to_string(p.value.value) +
              ": write a time of day, the " + p.name + " from 0 to " + std::to_string(p.highest));
  for (const station& s : m.stations)
    if (s.time < 0 || s.time >= seconds_per_day)
      add(out, kind, s.place,
          "the timetable time of " + named(s) +
              " is not a time of day: write its hour from 0 "
              "to 23, its minutes and seconds from 0 to 59 (0 0 0 for no time)");
}

void gradients(const route_model& m, const findings& out) {
  // A gradient its byte cannot hold is warned of as such where it is read.
  const compiler::value_fit fit = compiler::field_of(compiler::record_kind::gradient, 1).fit;
  for (const gradient& g : m.gradients)
    if (std::abs(static_cast<int64_t>(g.per_mille)) > steepest_plausible_per_mille &&
        g.per_mille >= fit.lowest && g.per_mille <= fit.highest)
      add(out, warning_kind::gradient_value, g.place,
          "a gradient of " + std::to_string(g.per_mille) +
              " per mille: no adhesion railway is that steep; write the gradient in per mille, "
              "from -" +
              std::to_string(steepest_plausible_per_mille) + " to " +
              std::to_string(steepest_plausible_per_mille) + " (rising positive)");
}

// ---- Ranges that run backwards.

void backward_ranges(const route_model& m, const findings& out) {
  const auto kind = warning_kind::backward_range;
  for (const tunnel& t : m.tunnels)
    if (t.end <= t.start)
      add(out, kind, t.place,
          "this mountain ends at " + metres(t.end) +
              (t.end == t.start ? ", where it starts"
                                : ", before it starts at " + metres(t.start)) +
              ": the compile lays nothing for it; write its start, then its end further on");
  for (const curve& c : m.curves)
    if (c.end < c.start)
      add(out, kind, c.place,
          "this curve is " + std::to_string(static_cast<int64_t>(c.end) - c.start) +
              " m long: it would end before it starts; write its length as a positive number");
  for (const restriction& x : m.restrictions)
    if (x.end < x.start)
      add(out, kind, x.place,
          "this restriction is " + std::to_string(static_cast<int64_t>(x.end) - x.start) +
              " m long: its end board would stand before its start board; write its length as a "
              "positive number");
  for (const station& s : m.stations)
    if (s.length < 0)
      add(out, kind, s.place,
          "station " + named(s) + " is " + std::to_string(s.length) +
              " m long: its zone would end before it begins; write its length as a positive "
              "number");
}

// ---- Signals and boards where a station's cell and marks are.

void station_zones(const route_model& m, const findings& out) {
  const auto kind = warning_kind::in_station_zone;
  constexpr int signal_marks = 4;  // 100, 200, 300 and 400 m before a signal
  for (const station& s : m.stations) {
    if (s.entry == 0 || s.station_cell < 0) continue;
    const int32_t sc = s.station_cell;
    // The approach marks stand in the four cells before the station cell.
    const bool has_marks = !is_terminus_type(s.type);
    const std::string station_words = "station " + named(s) + " (its zone " + metres(s.zone_start) +
                                      " to " + metres(s.zone_end) + ")";
    const auto related = explained_by(s.place, "the station");
    for (const signal& g : m.signals) {
      const int32_t c = model::point_cell(g.position);
      if (c == sc) {
        // A signal read after the station finds its cell taken: the compile
        // refuses it on its own.
        if (g.place.line > s.place.line) continue;
        add(out, kind, g.place,
            "this signal stands in the station cell of " + station_words +
                ", which overwrites it: stand the signal before the zone or past its end",
            related);
        continue;
      }
      if (!has_marks) continue;
      // Its own cell, or the cells of its marks, among the station's marks.
      auto on_station_marks = [&](int32_t cell) { return cell >= sc - 4 && cell <= sc - 1; };
      bool clash = on_station_marks(c);
      for (int k = 1; k <= signal_marks; ++k) clash = clash || on_station_marks(c - 2 * k);
      if (clash)
        add(out, kind, g.place,
            "this signal or its marks (the 400 m before it) stand on the approach marks before "
            "the station cell of " +
                station_words +
                ", and the record read later overwrites the other's: stand the signal at " +
                metres(static_cast<int64_t>(sc - 6) * model::cell_length) + " or before, or at " +
                metres(static_cast<int64_t>(sc + 7) * model::cell_length) + " or after",
            related);
    }
    auto board = [&](const source_place& place, int32_t position, const char* what) {
      if (model::point_cell(position) != sc) return;
      add(out, kind, place,
          std::string("this ") + what + " stands in the station cell of " + station_words +
              ", which overwrites it: stand the board before the station's cell or past it",
          related);
    };
    for (const speed_board& b : m.speed_boards) board(b.place, b.position, "speed board");
    for (const text_board& b : m.text_boards) board(b.place, b.position, "board");
  }
}

// ---- Speed limits against one another.

void line_above_board(const route_model& m, const findings& out) {
  // Each board governs from its position up to the next board.
  const auto at = [](const speed_board& b) { return b.position; };
  const std::vector<const speed_board*> boards = by_position(m.speed_boards, at);
  // A board limits a line speed above its highest speed (one of 0 limits
  // nothing).
  std::vector<int64_t> limits;
  limits.reserve(boards.size());
  for (const speed_board* b : boards) {
    const int32_t highest = highest_board_speed(*b);
    limits.push_back(highest > 0 ? highest : INT64_MAX);
  }
  const least_tree limit(limits);
  for (const stretch_value& s : m.line_speeds) {
    // The board it starts under, then those it runs past: up to the first
    // past its start that stands at or past its end.
    const size_t after = first_after(boards, s.start, at);
    const size_t from = after > 0 ? after - 1 : 0;
    const size_t to = std::max(
        from, first_from(boards, std::max<int64_t>(static_cast<int64_t>(s.start) + 1, s.end), at));
    const size_t i = limit.first_below(from, to, s.value);
    if (i == to) continue;
    const speed_board& b = *boards[i];
    add(out, warning_kind::line_above_board, s.place,
        "a line speed of " + kmh(s.value) + " where the speed board at " + metres(b.position) +
            " allows at most " + kmh(highest_board_speed(b)) +
            ": lower the line speed or raise the board",
        explained_by(b.place, "the speed board"));
  }
}

void restriction_above_line(const route_model& m, const findings& out) {
  const auto at = [](const stretch_value& s) { return s.start; };
  const std::vector<const stretch_value*> speeds = by_position(m.line_speeds, at);
  // The fastest line speed of a range is the least of their negations.
  std::vector<int64_t> negated;
  negated.reserve(speeds.size());
  for (const stretch_value* s : speeds) negated.push_back(-static_cast<int64_t>(s->value));
  const least_tree slowest_negated(negated);
  for (const restriction& x : m.restrictions) {
    const int64_t end = std::max<int64_t>(x.end, static_cast<int64_t>(x.start) + 1);
    // The line speed in force at its start, then those that begin inside it.
    size_t from = first_after(speeds, x.start, at);
    if (from > 0) --from;
    const size_t to = std::max(from, first_from(speeds, end, at));
    if (from == to) continue;
    const int64_t fastest_kmh = -slowest_negated.least_of(from, to);
    if (x.kmh <= fastest_kmh) continue;
    // The first line speed of the range that fast.
    const stretch_value& fastest = *speeds[slowest_negated.first_below(from, to, -fastest_kmh + 1)];
    add(out, warning_kind::restriction_above_line, x.place,
        "a restriction to " + kmh(x.kmh) + " where the line allows " + kmh(fastest.value) +
            ": a restriction is slower than the line; lower its speed or leave it out",
        explained_by(fastest.place, "the line speed"));
  }
}

// ---- Past the route's end and past the terminus.

// The terminus: the station of a terminus type furthest along, unless it is
// the first station (a run may start at a terminus).
const station* terminus_of(const route_model& m) {
  const station* t = nullptr;
  for (size_t k = 1; k < m.stations.size(); ++k)
    if (is_terminus_type(m.stations[k].type) && (!t || m.stations[k].position > t->position))
      t = &m.stations[k];
  return t;
}

// Calls `f(station, place, position, reach, what)` for every object a run
// passes: the stations (station set), signals, boards and restrictions
// (whose reach is their end).
template <typename F>
void each_object(const route_model& m, F f) {
  for (const station& s : m.stations) f(&s, s.place, s.position, s.position, "station " + named(s));
  for (const signal& g : m.signals) f(nullptr, g.place, g.position, g.position, "this signal");
  for (const speed_board& b : m.speed_boards)
    f(nullptr, b.place, b.position, b.position, "this speed board");
  for (const text_board& b : m.text_boards)
    f(nullptr, b.place, b.position, b.position, "this board");
  for (const restriction& x : m.restrictions)
    f(nullptr, x.place, std::min(x.start, x.end), std::max(x.start, x.end), "this restriction");
}

bool past_route_end(const route_model& m, int64_t p) {
  return m.length > 0 && p > m.length;
}

// An object that stands past the route's end is warned of where it is read
// (it is laid only in part); this rule is for one that starts on the route
// and runs past its end.
void beyond_route_end(const route_model& m, const findings& out) {
  each_object(m, [&](const station*, const source_place& place, int64_t position, int64_t reach,
                     const std::string& what) {
    if (past_route_end(m, position) || !past_route_end(m, reach)) return;
    add(out, warning_kind::past_route_end, place,
        what + " runs to " + metres(reach) + ", past the route's end at " + metres(m.length) +
            ": shorten it, or lengthen the route",
        explained_by(m.length_place, "the route's length"));
  });
}

void beyond_terminus(const route_model& m, const findings& out) {
  const station* terminus = terminus_of(m);
  if (!terminus) return;
  // A terminus's zone runs on 150 m past its position.
  const int64_t zone_end = terminus->entry > 0 ? terminus->zone_end : terminus->position + 150;
  each_object(m, [&](const station* s, const source_place& place, int64_t, int64_t reach,
                     const std::string& what) {
    if (s == terminus || past_route_end(m, reach)) return;  // the route's end said so already
    if (reach <= (s ? terminus->position : zone_end)) return;
    add(out, warning_kind::past_terminus, place,
        what + " reaches " + metres(reach) + ", past the terminus " + named(*terminus) + " at " +
            metres(terminus->position) +
            ", where the train's run ends: move it before the terminus or leave it out",
        explained_by(terminus->place, "the terminus"));
  });
}

// ---- The timetable.

// The stations with a timetable time (0:00:00 is none; one that is no time
// of day is said so on its own), in running order.
std::vector<const station*> timed_stations(const route_model& m) {
  std::vector<const station*> timed;
  for (const station& s : m.stations)
    if (s.time > 0 && s.time < seconds_per_day) timed.push_back(&s);
  return timed;
}

void timetable_backwards(const route_model& m, const findings& out) {
  const std::vector<const station*> timed = timed_stations(m);
  for (size_t k = 1; k < timed.size(); ++k) {
    const station& before = *timed[k - 1];
    const station& s = *timed[k];
    if (seconds_after(before.time, s.time) >= 0) continue;
    add(out, warning_kind::timetable_backwards, s.place,
        "the time of " + named(s) + ", " + clock_text(s.time) + ", is before the departure from " +
            named(before) + " at " + clock_text(before.time) +
            ": the timetable runs backwards; write the times in running order",
        explained_by(before.place, "the station before it"));
  }
}

void departure_before_arrival(const route_model& m, const findings& out) {
  const std::vector<const station*> timed = timed_stations(m);
  for (size_t k = 1; k < timed.size(); ++k) {
    const station& before = *timed[k - 1];
    const station& s = *timed[k];
    const int64_t gap = seconds_after(before.time, s.time);
    // A station's time is its departure, which less its stop is the
    // arrival; a terminus's time is the arrival.
    const int64_t stop = is_terminus_type(s.type) ? 0 : s.stop_seconds;
    if (gap < 0 || gap >= stop) continue;  // backwards: said so already
    add(out, warning_kind::departure_before_arrival, s.place,
        "the departure from " + named(s) + " at " + clock_text(s.time) + " leaves no room for " +
            "its " + std::to_string(stop) + " s stop after the departure from " + named(before) +
            " at " + clock_text(before.time) +
            ": the train would arrive before it left; write a later departure or a shorter stop",
        explained_by(before.place, "the station before it"));
  }
}

void clock_start(const route_model& m, const findings& out) {
  const train_values& t = m.train;
  if (!t.clock_hour.present) return;
  const std::vector<const station*> timed = timed_stations(m);
  if (timed.empty()) return;
  const int64_t clock =
      t.clock_hour.value * 3600 + t.clock_minute.value * 60 + t.clock_second.value;
  if (clock < 0 || clock >= seconds_per_day) return;
  const station& first = *timed.front();
  if (seconds_after(clock, first.time) >= 0) return;
  add(out, warning_kind::clock_after_departure, t.clock_hour.place,
      "the clock starts at " + clock_text(clock) + ", after the departure from " + named(first) +
          " at " + clock_text(first.time) +
          ": the train would start late; set the clock before the first departure",
      explained_by(first.place, "the first departure"));
}

// ---- Running order.

void station_order(const route_model& m, const findings& out) {
  for (size_t k = 1; k < m.stations.size(); ++k) {
    const station& before = m.stations[k - 1];
    const station& s = m.stations[k];
    if (s.position > before.position) continue;
    add(out, warning_kind::station_order, s.place,
        "station " + named(s) + " at " + metres(s.position) + " is listed after " + named(before) +
            " at " + metres(before.position) +
            ": stations are out of running order; list them from the route's start on, moving "
            "this record before " +
            named(before),
        explained_by(before.place, "the station listed before it"));
  }
}

// ---- The timetable against the running time.

std::string percent(double p) {
  return std::to_string(static_cast<int64_t>(std::floor(p))) + " %";
}

// Each stretch between two timed stations, at the arriving station: a
// timetable faster than the limits allow (an error unless accepted), one
// the modelled train cannot keep (with its shortfall), and a margin of more
// than half the scheduled time (a note). One computation gives all three.
void running_time(const route_model& m, const findings& out) {
  // On values no railway has the running time means nothing: their own
  // warnings come first.
  for (const railway_rule& r : railway_rules()) {
    if (r.apply == running_time || !r.apply) continue;
    bool implausible = false;
    if (r.kind == warning_kind::speed_value || r.kind == warning_kind::gradient_value ||
        r.kind == warning_kind::train_value)
      r.apply(m, [&implausible](compiler::finding&&) { implausible = true; });
    if (implausible) return;
  }
  for (const stretch_time& s : timetable_stretches(m, {})) {
    const station& from = m.stations[s.from_station];
    const station& to = m.stations[s.to_station];
    const std::string stretch = "from " + named(from) + " to " + named(to);
    const std::string given = duration_text(static_cast<double>(s.scheduled_seconds));
    const auto related = explained_by(from.place, "the departure");
    if (static_cast<double>(s.scheduled_seconds) < s.run.limits_seconds) {
      add(out, warning_kind::timetable_impossible, to.place,
          "the timetable gives " + given + " " + stretch + ", but the speed limits alone take " +
              duration_text(s.run.limits_seconds) + " over its " +
              metres(to.position - from.position) +
              ": no train can keep it; write a time at least " +
              duration_text(std::ceil(s.run.limits_seconds) -
                            static_cast<double>(s.scheduled_seconds)) +
              " later, or raise the limits",
          related);
    } else if (s.run.stalls_at) {
      add(out, warning_kind::timetable_tight, to.place,
          "the modelled train comes to a stand on the gradient at " + metres(*s.run.stalls_at) +
              " " + stretch +
              ": it cannot keep the timetable; ease the gradient or give the train more "
              "tractive force (scenario-tool timetable --tractive-force)",
          related);
    } else if (s.margin_seconds() < 0) {
      add(out, warning_kind::timetable_tight, to.place,
          "the modelled train takes " + duration_text(s.run.seconds) + " " + stretch + ", " +
              duration_text(-s.margin_seconds()) + " more than the " + given +
              " the timetable gives: it arrives late; write a time at least " +
              duration_text(std::ceil(-s.margin_seconds())) +
              " later (scenario-tool timetable shows the run)",
          related);
    } else if (s.margin_percent() > loose_margin_percent) {
      add(out, warning_kind::timetable_loose, to.place,
          "the timetable gives " + given + " " + stretch + ", " +
              duration_text(s.margin_seconds()) + " (" + percent(s.margin_percent()) +
              " of it) more than the fastest run of " + duration_text(s.run.seconds) +
              ": the stretch is slack; an earlier time keeps the driver busy",
          related, compiler::diagnostic_level::note);
    }
  }
}

constexpr railway_rule rules[] = {
    {warning_kind::speed_value,
     "line speeds, the speeds of speed boards, restrictions and their second speed",
     "0 to 350 km/h: below 0 is no speed, and no line is run faster than 350 km/h", speeds},
    {warning_kind::train_value,
     "the braked mass, the number of cars and the sand switch of the train",
     "braked mass 1 to 300 % (most passenger trains are braked at 100 to 200 %); 0 (an engine "
     "alone) to 100 cars, a wide bound since the simulator's longest train is not known; sand 0 "
     "or 1",
     train},
    {warning_kind::time_value, "the clock and the stations' timetable times",
     "a time of day: hours 0 to 23, minutes and seconds 0 to 59", times},
    {warning_kind::gradient_value, "gradients",
     "-80 to 80 per mille: steeper is beyond any adhesion railway, and is most often a position "
     "written into the gradient's field",
     gradients},
    {warning_kind::backward_range, "mountains, curves, restrictions and station lengths",
     "a mountain ends past its start (else the compile lays nothing for it); a curve's, a "
     "restriction's and a station's length are not negative",
     backward_ranges},
    {warning_kind::in_station_zone,
     "signals and boards against the station cell and approach marks the compile lays at each "
     "station",
     "a signal or board read before a station in the station's cell is overwritten by it; a "
     "signal that stands on the station's marks, or whose own marks (the 400 m before it) fall "
     "on them, overwrites them or loses its own, whichever record is read later",
     station_zones},
    {warning_kind::line_above_board,
     "each line speed against the speed board it starts under or runs past",
     "the line speed is at most the board's highest speed (of categories A, B and C, as the "
     "train's category is not known)",
     line_above_board},
    {warning_kind::restriction_above_line,
     "each restriction against the line speeds over its stretch",
     "its speed is at most the fastest line speed it covers", restriction_above_line},
    {warning_kind::past_route_end, "restrictions that start on the route against its length",
     "they end at most at the length: the grid runs on past it, so the compile lays the end "
     "board without a word (objects that stand past the length are cut-short)",
     beyond_route_end},
    {warning_kind::past_terminus,
     "stations, signals, boards and the end of restrictions against the terminus (the "
     "furthest station of type 5 or 6, unless the run starts there)",
     "other stations before the terminus; other objects within its zone, which ends 150 m past "
     "it",
     beyond_terminus},
    {warning_kind::timetable_backwards, "each timetable time against the one before it",
     "not earlier, unless more than 12 hours earlier: then the run has passed midnight",
     timetable_backwards},
    {warning_kind::departure_before_arrival,
     "each departure against the departure before it and its own stop",
     "at least the stop's seconds later, as the time of a station is its departure (a "
     "terminus's its arrival)",
     departure_before_arrival},
    {warning_kind::clock_after_departure, "the clock against the first timetable time",
     "not later, unless more than 12 hours later (the run starts before midnight)", clock_start},
    {warning_kind::station_order, "each station against the one listed before it",
     "further along the route: stations are listed in running order", station_order},
    {warning_kind::timetable_impossible,
     "each stretch between two timed stations: the scheduled running time (departure to "
     "arrival, the stop taken off) against the fastest the speed limits allow",
     "at least the limits' time, as if the train changed speed at once; faster is an error "
     "unless accepted",
     running_time},
    {warning_kind::timetable_tight,
     "the same stretches against the fastest run of the modelled train (its braking and "
     "acceleration curves; the model and its defaults are in the running-time reference)",
     "at least the modelled train's time; the warning gives the shortfall", nullptr},
    {warning_kind::timetable_loose, "the same stretches, their margin over the fastest run",
     "a margin of at most half the scheduled running time (the train could run the stretch in "
     "half the time given); more is a note",
     nullptr},
};

}  // namespace

std::span<const railway_rule> railway_rules() {
  return rules;
}

void each_railway_finding(const route_model& model, const finding_sink& out) {
  for (const railway_rule& r : rules)
    if (r.apply) r.apply(model, out);
}

std::vector<compiler::finding> railway_findings(const route_model& model) {
  std::vector<compiler::finding> out;
  each_railway_finding(model, [&out](compiler::finding&& f) { out.push_back(std::move(f)); });
  return out;
}

}  // namespace route
