#include "route/running_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "route/railway_rules.h"

namespace route {

namespace {

// The brake's deceleration per braked-mass percent, and its bounds (m/s²).
constexpr double deceleration_per_percent = 0.006;
constexpr double least_deceleration = 0.1;
constexpr double most_deceleration = 1.2;
// The adhesion coefficient of clean dry rail, that of the highest adhesion
// value, and what sand adds where the wheels would slip.
constexpr double dry_rail_adhesion = 0.33;
constexpr int32_t highest_adhesion_value = 10;
constexpr double sand_gain = 1.25;

int32_t clamp_metre(int64_t m, int32_t from, int32_t to) {
  return static_cast<int32_t>(std::clamp<int64_t>(m, from, to));
}

// Paints `value` over [start, end) of a per-metre array that begins at
// `from`, keeping the lower of it and what is there.
template <typename T>
void paint_lower(std::vector<T>& a, int32_t from, int64_t start, int64_t end, T value) {
  const int32_t to = from + static_cast<int32_t>(a.size());
  const int32_t s = clamp_metre(start, from, to), e = clamp_metre(end, from, to);
  for (int32_t m = s; m < e; ++m) a[m - from] = std::min(a[m - from], value);
}

// Paints `value` over [start, end), replacing what is there.
template <typename T>
void paint(std::vector<T>& a, int32_t from, int64_t start, int64_t end, T value) {
  const int32_t to = from + static_cast<int32_t>(a.size());
  const int32_t s = clamp_metre(start, from, to), e = clamp_metre(end, from, to);
  std::fill(a.begin() + (s - from), a.begin() + (e - from), value);
}

int32_t board_speed(const speed_board& b, board_category c) {
  switch (c) {
    case board_category::highest:
      return *std::max_element(b.s_kmh.begin(), b.s_kmh.end());
    case board_category::a:
      return b.s_kmh[0];
    case board_category::b:
      return b.s_kmh[1];
    case board_category::c:
      return b.s_kmh[2];
  }
  return 0;
}

// The limit in km/h of each metre of [from, to).
std::vector<int32_t> metre_limits(const route_model& r, int32_t from, int32_t to,
                                  board_category category) {
  std::vector<int32_t> lim(static_cast<size_t>(std::max(0, to - from)), highest_plausible_kmh);
  for (const stretch_value& s : r.line_speeds)
    if (s.value > 0) paint_lower(lim, from, s.start, s.end, s.value);
  // Each board governs from its position up to the next board.
  std::vector<const speed_board*> boards;
  for (const speed_board& b : r.speed_boards) boards.push_back(&b);
  std::stable_sort(boards.begin(), boards.end(), [](const speed_board* a, const speed_board* b) {
    return a->position < b->position;
  });
  for (size_t k = 0; k < boards.size(); ++k) {
    const int32_t v = board_speed(*boards[k], category);
    const int64_t end = k + 1 < boards.size() ? boards[k + 1]->position : int64_t{to};
    if (v > 0) paint_lower(lim, from, boards[k]->position, end, v);
  }
  for (const restriction& x : r.restrictions)
    if (x.kmh > 0) paint_lower(lim, from, x.start, x.end, x.kmh);
  return lim;
}

// What resists the train beyond its speed at each metre, the gradient in
// newtons per kilonewton (per mille); and the most force the rail takes from
// the engine's wheels there, in newtons. Curves are left out: their
// resistance is small beside a gradient's, and a package knows them only as
// closely as its plan's samples, so that a drawing of the package and the
// check of its documents would time the same stretch differently.
struct metre_track {
  std::vector<float> slope;
  std::vector<float> adhesion_n;
};

metre_track track_of(const route_model& r, int32_t from, int32_t to, const train_model& t) {
  const size_t n = static_cast<size_t>(std::max(0, to - from));
  const double engine_weight_n = t.engine_tonnes * 1000 * gravity;
  metre_track k{
      std::vector<float>(n, 0.0f),
      std::vector<float>(
          n, static_cast<float>(adhesion_coefficient(t.adhesion_value, t.sand) * engine_weight_n))};
  for (const gradient& g : r.gradients)
    paint(k.slope, from, g.start, g.end, static_cast<float>(g.per_mille));
  for (const stretch_value& a : r.adhesion)
    if (a.value > 0)
      paint(k.adhesion_n, from, a.start, a.end,
            static_cast<float>(adhesion_coefficient(a.value, t.sand) * engine_weight_n));
  return k;
}

}  // namespace

train_model train_of(const route_model& r, const running_options& o) {
  train_model t;
  if (r.train.car_count.present && r.train.car_count.value >= 0) t.cars = r.train.car_count.value;
  if (r.train.braked_mass_percent.present && r.train.braked_mass_percent.value > 0)
    t.braked_mass_percent = static_cast<double>(r.train.braked_mass_percent.value);
  if (r.train.sand.present) t.sand = r.train.sand.value == 1;
  if (o.engine_tonnes) t.engine_tonnes = *o.engine_tonnes;
  if (o.car_tonnes) t.car_tonnes = *o.car_tonnes;
  if (o.cars) t.cars = *o.cars;
  if (o.power_kw) t.power_kw = *o.power_kw;
  if (o.tractive_force_kn) t.tractive_force_kn = *o.tractive_force_kn;
  if (o.top_speed_kmh) t.top_speed_kmh = *o.top_speed_kmh;
  if (o.braked_mass_percent) t.braked_mass_percent = *o.braked_mass_percent;
  return t;
}

double braking_deceleration(double braked_mass_percent) {
  return std::clamp(deceleration_per_percent * braked_mass_percent, least_deceleration,
                    most_deceleration);
}

double adhesion_coefficient(int32_t adhesion_value, bool sand) {
  const double mu = dry_rail_adhesion * std::clamp(adhesion_value, 0, highest_adhesion_value) /
                    highest_adhesion_value;
  return sand ? std::min(dry_rail_adhesion, mu * sand_gain) : mu;
}

std::vector<limit_stretch> speed_limits(const route_model& r, int32_t from, int32_t to,
                                        board_category category) {
  std::vector<limit_stretch> out;
  const std::vector<int32_t> lim = metre_limits(r, from, to, category);
  for (size_t i = 0; i < lim.size(); ++i) {
    const int32_t m = from + static_cast<int32_t>(i);
    if (!out.empty() && out.back().kmh == lim[i])
      out.back().end = m + 1;
    else
      out.push_back({m, m + 1, static_cast<double>(lim[i])});
  }
  return out;
}

speed_profile fastest_run(const route_model& r, const train_model& t, int32_t from, int32_t to,
                          const running_options& o) {
  speed_profile p;
  p.start = from;
  p.end = to;
  p.step = o.step_metres > 0 ? o.step_metres : 1;
  if (to <= from) return p;
  p.limits = speed_limits(r, from, to, o.category);
  for (const limit_stretch& l : p.limits)
    p.limits_seconds += (l.end - l.start) / (l.kmh / kmh_per_mps);

  // The limit of each metre, in m/s, under the train's own top speed.
  std::vector<double> limit(static_cast<size_t>(to - from));
  const double top = t.top_speed_kmh / kmh_per_mps;
  for (const limit_stretch& l : p.limits)
    std::fill(limit.begin() + (l.start - from), limit.begin() + (l.end - from),
              std::min(top, l.kmh / kmh_per_mps));
  const metre_track track = track_of(r, from, to, t);

  const double length = to - from;
  const size_t steps = static_cast<size_t>(std::ceil(length / p.step - 1e-9));
  auto at = [&](size_t i) { return i >= steps ? length : static_cast<double>(i) * p.step; };
  // The metre a step's middle lies on: its gradient and adhesion.
  auto metre_of = [&](size_t i) {
    return std::min(static_cast<size_t>((at(i) + at(i + 1)) / 2), limit.size() - 1);
  };
  // The limit at a point: the lower of the metres either side of it.
  auto cap_at = [&](size_t i) {
    if (i == 0 || i >= steps) return 0.0;
    const double x = at(i);
    const size_t after = std::min(static_cast<size_t>(x), limit.size() - 1);
    const size_t before = static_cast<size_t>(std::ceil(x)) - 1;
    return std::min(limit[after], limit[std::min(before, limit.size() - 1)]);
  };

  const double mass = t.tonnes() * 1000;
  const double weight_kn = mass * gravity / 1000;
  const double deceleration = braking_deceleration(t.braked_mass_percent);

  // Backwards: the braking curves into each lower limit and the stop.
  std::vector<double> brake(steps + 1);
  brake[steps] = 0;
  for (size_t i = steps; i-- > 0;) {
    const size_t m = metre_of(i);
    const double slope = track.slope[m] / 1000;
    const double d = std::max(least_deceleration, deceleration + gravity * slope);
    const double h = at(i + 1) - at(i);
    brake[i] = std::min(cap_at(i), std::sqrt(brake[i + 1] * brake[i + 1] + 2 * d * h));
  }

  // Forwards: the train accelerates as hard as it can, under the curves.
  std::vector<double> v(steps + 1, 0.0);
  std::vector<bool> braking(steps, false);
  for (size_t i = 0; i < steps; ++i) {
    const size_t m = metre_of(i);
    const double kmh = v[i] * kmh_per_mps;
    const double resistance_n = weight_kn * (t.resistance_a + t.resistance_b * kmh +
                                             t.resistance_c * kmh * kmh + track.slope[m]);
    const double adhesion_n = track.adhesion_n[m];
    double traction_n = std::min(t.tractive_force_kn * 1000, adhesion_n);
    if (v[i] > 0) traction_n = std::min(traction_n, t.power_kw * 1000 / v[i]);
    const double a = (traction_n - resistance_n) / (mass * t.rotating_mass_factor);
    const double h = at(i + 1) - at(i);
    const double free = std::sqrt(std::max(0.0, v[i] * v[i] + 2 * a * h));
    braking[i] = brake[i + 1] < free && brake[i + 1] < v[i];
    v[i + 1] = std::min(free, brake[i + 1]);
    if (v[i + 1] <= 0 && i + 1 < steps) {
      p.stalls_at = from + static_cast<int32_t>(at(i + 1));
      break;
    }
  }

  p.kmh.resize(steps + 1);
  for (size_t i = 0; i <= steps; ++i) p.kmh[i] = static_cast<float>(v[i] * kmh_per_mps);
  if (p.stalls_at) {
    p.seconds = std::numeric_limits<double>::infinity();
  } else {
    // Each step at a steady acceleration: its distance over its mean speed.
    for (size_t i = 0; i < steps; ++i) p.seconds += 2 * (at(i + 1) - at(i)) / (v[i] + v[i + 1]);
  }
  for (size_t i = 0; i <= steps; ++i) p.top_kmh = std::max(p.top_kmh, v[i] * kmh_per_mps);
  for (size_t i = 0; i < steps; ++i) {
    if (!braking[i] || (i > 0 && braking[i - 1])) continue;
    size_t j = i;
    while (j < steps && braking[j]) ++j;
    p.braking.push_back(
        {from + static_cast<int32_t>(std::lround(at(i))), v[i] * kmh_per_mps, v[j] * kmh_per_mps});
  }
  return p;
}

std::vector<stretch_time> timetable_stretches(const route_model& r, const running_options& o) {
  std::vector<size_t> timed;
  for (size_t k = 0; k < r.stations.size(); ++k)
    if (r.stations[k].time > 0 && r.stations[k].time < seconds_per_day) timed.push_back(k);
  const train_model t = train_of(r, o);
  std::vector<stretch_time> out;
  // After a stretch left out, the next one's departure is in doubt too.
  bool doubtful = false;
  for (size_t k = 1; k < timed.size(); ++k) {
    const station& a = r.stations[timed[k - 1]];
    const station& b = r.stations[timed[k]];
    const int64_t stop = is_terminus_type(b.type) ? 0 : b.stop_seconds;
    const int64_t gap = seconds_after(a.time, b.time);
    const bool left_out = b.position <= a.position || gap < stop || doubtful;
    doubtful = b.position <= a.position || gap < stop;
    if (left_out) continue;
    stretch_time s;
    s.from_station = timed[k - 1];
    s.to_station = timed[k];
    s.scheduled_seconds = gap - stop;
    s.run = fastest_run(r, t, a.position, b.position, o);
    out.push_back(std::move(s));
  }
  return out;
}

std::string_view verdict_of(const stretch_time& s) {
  if (static_cast<double>(s.scheduled_seconds) < s.run.limits_seconds) return "impossible";
  if (s.run.stalls_at || s.margin_seconds() < 0) return "tight";
  if (s.margin_percent() > loose_margin_percent) return "loose";
  return "kept";
}

const stretch_time* stretch_into(const std::vector<stretch_time>& stretches, size_t index) {
  for (const stretch_time& s : stretches)
    if (s.to_station == index) return &s;
  return nullptr;
}

std::string duration_text(double seconds) {
  if (!std::isfinite(seconds)) return "never";
  const std::string sign = seconds < 0 ? "-" : "";
  const double s = std::abs(seconds);
  char text[48];
  if (s < 60) {
    std::snprintf(text, sizeof text, "%.1f s", s);
  } else {
    const long long whole = std::llround(s);
    std::snprintf(text, sizeof text, "%lld min %lld s", whole / 60, whole % 60);
  }
  return sign + text;
}

}  // namespace route
