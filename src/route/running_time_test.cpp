#include "route/running_time.h"

#include <gtest/gtest.h>

#include <cmath>

#include "checker/check.h"
#include "compiler/compile.h"
#include "documents/builtin_documents.h"
#include "runtime/windows1252.h"
#include "test_support/scenario_fixture.h"

namespace route {

namespace {

// A straight line of `length` metres at one line speed.
route_model line_at(int32_t length, int32_t kmh) {
  route_model r;
  r.length = length;
  r.line_speeds.push_back({0, length, kmh, {}});
  return r;
}

// A train that pulls with one force at every speed and meets no running
// resistance: it accelerates at force / (mass · rotating factor) exactly.
train_model steady_train() {
  train_model t;
  t.engine_tonnes = 100;
  t.cars = 0;
  t.power_kw = 1e9;
  t.tractive_force_kn = 53;  // 0.5 m/s² on 106 t of equivalent mass
  t.top_speed_kmh = 300;
  t.braked_mass_percent = 100;  // 0.6 m/s²
  t.resistance_a = t.resistance_b = t.resistance_c = 0;
  return t;
}

constexpr double accelerating = 0.5, braking = 0.6;

TEST(RunningTime, AFlatLineAtOneLimitTakesDistanceOverSpeed) {
  const route_model r = line_at(20000, 90);
  const speed_profile p = fastest_run(r, steady_train(), 1000, 19000, {});
  // The limits alone: exactly 18 000 m at 25 m/s.
  EXPECT_EQ(p.limits_seconds, 18000.0 / 25.0);
  // The train adds half of each speed change's time at its rate.
  const double v = 25;
  EXPECT_NEAR(p.seconds, 18000 / v + v / (2 * accelerating) + v / (2 * braking), 0.05);
  EXPECT_NEAR(p.top_kmh, 90, 1e-3);
  EXPECT_FALSE(p.stalls_at);
}

TEST(RunningTime, BrakesForAStopAtItsDeceleration) {
  EXPECT_DOUBLE_EQ(braking_deceleration(100), braking);
  const route_model r = line_at(20000, 108);  // 30 m/s
  const speed_profile p = fastest_run(r, steady_train(), 0, 10000, {});
  ASSERT_EQ(p.braking.size(), 1u);
  // Braking distance v² / 2a: 900 / 1.2 = 750 m before the stop.
  EXPECT_NEAR(p.braking[0].metre, 10000 - 750, 1);
  EXPECT_NEAR(p.braking[0].from_kmh, 108, 1e-3);
  EXPECT_NEAR(p.braking[0].to_kmh, 0, 1e-3);
  // Halfway through the braking distance the speed is v / √2.
  const size_t half = static_cast<size_t>((10000 - 375) / p.step);
  EXPECT_NEAR(p.kmh[half], 108 / std::sqrt(2.0), 0.1);
}

TEST(RunningTime, AGradientSlowsTheAcceleration) {
  route_model flat = line_at(20000, 108);
  route_model rising = flat;
  rising.gradients.push_back({0, 20000, 10, {}});  // 10 per mille
  const train_model t = steady_train();
  const speed_profile on_flat = fastest_run(flat, t, 0, 10000, {});
  const speed_profile uphill = fastest_run(rising, t, 0, 10000, {});
  // On the level the train reaches 30 m/s after v² / 2a = 900 m; up the
  // gradient its acceleration is a - g·i/ρ.
  const double a_up = accelerating - gravity * 0.010 / t.rotating_mass_factor;
  auto metre_reaching = [](const speed_profile& p, double kmh) {
    for (size_t i = 0; i < p.kmh.size(); ++i)
      if (p.kmh[i] >= kmh - 1e-3) return static_cast<double>(i) * p.step;
    return -1.0;
  };
  EXPECT_NEAR(metre_reaching(on_flat, 108), 900, 2);
  EXPECT_NEAR(metre_reaching(uphill, 108), 900 / a_up * accelerating, 2);
  // Its braking is the stronger: b + g·i.
  const double b_up = braking + gravity * 0.010;
  EXPECT_NEAR(on_flat.seconds, 10000 / 30.0 + 30 / (2 * accelerating) + 30 / (2 * braking), 0.05);
  EXPECT_NEAR(uphill.seconds, 10000 / 30.0 + 30 / (2 * a_up) + 30 / (2 * b_up), 0.05);
  // The limits alone know nothing of gradients.
  EXPECT_EQ(uphill.limits_seconds, on_flat.limits_seconds);
}

TEST(RunningTime, ARestrictionInTheMiddleOfAStretch) {
  route_model r = line_at(20000, 108);  // 30 m/s
  restriction x;
  x.start = 8000;
  x.end = 9000;
  x.kmh = 36;  // 10 m/s
  r.restrictions.push_back(x);
  const speed_profile p = fastest_run(r, steady_train(), 0, 16000, {});
  EXPECT_EQ(p.limits,
            (std::vector<limit_stretch>{{0, 8000, 108}, {8000, 9000, 36}, {9000, 16000, 108}}));
  EXPECT_NEAR(p.limits_seconds, 15000.0 / 30 + 1000.0 / 10, 1e-9);
  // Braking from 30 to 10 m/s takes (900 - 100) / 1.2 m before the board.
  ASSERT_EQ(p.braking.size(), 2u);
  EXPECT_NEAR(p.braking[0].metre, 8000 - 800.0 / 1.2, 1);
  EXPECT_NEAR(p.braking[0].to_kmh, 36, 1e-3);
  // Within the restriction the train keeps to it, and leaves it at its end.
  for (int32_t m = 8000; m <= 9000; m += 50)
    EXPECT_LE(p.kmh[static_cast<size_t>(m / p.step)], 36 + 1e-3) << m;
  EXPECT_GT(p.kmh[static_cast<size_t>(9100 / p.step)], 36);
  // Slowed: 1000 m at 10 m/s, the braking and the acceleration back.
  const double v = 30, w = 10;
  const double expected = 15000 / v + 1000 / w + v / (2 * accelerating) + v / (2 * braking) +
                          (v - w) * (v - w) / (2 * v) * (1 / accelerating + 1 / braking) / 1;
  EXPECT_NEAR(p.seconds, expected, 0.1);
}

TEST(RunningTime, TheLimitsTakeTheLowestOfLineBoardAndRestriction) {
  route_model r = line_at(10000, 100);
  speed_board b;
  b.position = 2000;
  b.s_kmh = {60, 80, 90};
  r.speed_boards.push_back(b);
  b.position = 6000;
  b.s_kmh = {120, 130, 140};
  r.speed_boards.push_back(b);
  restriction x;
  x.start = 7000;
  x.end = 7500;
  x.kmh = 30;
  r.restrictions.push_back(x);
  struct category_case {
    board_category category;
    double board_kmh;
  } cases[] = {{board_category::highest, 90},
               {board_category::a, 60},
               {board_category::b, 80},
               {board_category::c, 90}};
  for (const category_case& c : cases)
    EXPECT_EQ(speed_limits(r, 1000, 9000, c.category),
              (std::vector<limit_stretch>{{1000, 2000, 100},
                                          {2000, 6000, c.board_kmh},
                                          {6000, 7000, 100},
                                          {7000, 7500, 30},
                                          {7500, 9000, 100}}))
        << static_cast<int>(c.category);
}

TEST(RunningTime, ATrainTooWeakForTheGradientStalls) {
  route_model r = line_at(10000, 100);
  r.gradients.push_back({3000, 10000, 40, {}});
  train_model t = steady_train();
  t.tractive_force_kn = 30;  // less than the 39 kN the gradient asks
  const speed_profile p = fastest_run(r, t, 0, 9000, {});
  ASSERT_TRUE(p.stalls_at);
  EXPECT_GT(*p.stalls_at, 3000);
  EXPECT_TRUE(std::isinf(p.seconds));
}

std::string joined(std::span<const std::string_view> lines) {
  std::string text;
  for (std::string_view l : lines) text.append(runtime::to_windows1252(l)).append("\r\n");
  return text;
}

route_model built_in_model() {
  const std::string line = joined(documents::line_document_lines());
  const std::string train = joined(documents::train_document_lines());
  compiler::compile_input in;
  in.line_description = line;
  in.train_document = train;
  return model_of_documents(compiler::compile_documents(in).compiled, line, train);
}

// The integration step is fine enough: halving it moves no stretch's time
// of the built-in route by as much as a second.
TEST(RunningTime, HalvingTheStepChangesNoTimeByASecond) {
  const route_model r = built_in_model();
  running_options fine;
  fine.step_metres = 0.5;
  const std::vector<stretch_time> a = timetable_stretches(r, {});
  const std::vector<stretch_time> b = timetable_stretches(r, fine);
  ASSERT_EQ(a.size(), 9u);
  ASSERT_EQ(b.size(), a.size());
  for (size_t k = 0; k < a.size(); ++k)
    EXPECT_NEAR(a[k].run.seconds, b[k].run.seconds, 1.0) << r.stations[a[k].to_station].name;
}

TEST(RunningTime, StretchesRunBetweenTimedStationsWithTheStopTakenOff) {
  const route_model r = built_in_model();
  const std::vector<stretch_time> s = timetable_stretches(r, {});
  ASSERT_FALSE(s.empty());
  // BORVASCO departs at 9:05, ROVENZA at 9:12 after a 30 s stop.
  EXPECT_EQ(r.stations[s[0].from_station].name, "BORVASCO");
  EXPECT_EQ(r.stations[s[0].to_station].name, "ROVENZA");
  EXPECT_EQ(s[0].scheduled_seconds, 7 * 60 - 30);
  // LESTRANO, the terminus: its time is the arrival.
  EXPECT_EQ(r.stations[s.back().to_station].name, "LESTRANO");
  EXPECT_EQ(s.back().scheduled_seconds, 11 * 60);
  for (const stretch_time& t : s) {
    EXPECT_GT(t.run.seconds, t.run.limits_seconds);
    EXPECT_EQ(stretch_into(s, t.to_station), &t);
  }
}

// A flat straight line at 90 km/h (25 m/s) with two timed stations 8 000 m
// apart: the limits alone take 320 s. ALFA departs at 9:00:00; BETA, the
// terminus, is on the train document's line 10 and its time is the arrival.
std::string small_line() {
  return test_support::line_description(12000);
}
std::string small_train(int64_t scheduled) {
  const int64_t arrival = 9 * 3600 + scheduled;
  return test_support::train_document(
      "[vel_limite]\n"
      "velocita,  0,  90\n"
      "[stazioni]\n"
      "stazione,  1000, 12,  400,  0, 0, 0,  1,0,1,  1,0,0,   30,   9, 0, 0, ALFA\n"
      "stazione,  9000,  6,  400,  0, 0, 0,  1,0,0,  1,0,0,    0,   " +
      std::to_string(arrival / 3600) + ", " + std::to_string(arrival / 60 % 60) + ", " +
      std::to_string(arrival % 60) + ", BETA\n");
}

// The modelled train's time over the small line.
double small_train_seconds() {
  const std::string line = small_line(), train = small_train(600);
  compiler::compile_input in;
  in.line_description = line;
  in.train_document = train;
  const route_model r = model_of_documents(compiler::compile_documents(in).compiled, line, train);
  const std::vector<stretch_time> s = timetable_stretches(r, {});
  EXPECT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].run.limits_seconds, 320.0);
  return s.empty() ? 0 : s[0].run.seconds;
}

std::vector<std::string> briefs(const std::vector<compiler::finding>& found) {
  std::vector<std::string> out;
  for (const compiler::finding& f : found)
    out.push_back("train:" + std::to_string(f.line) + " " +
                  std::string(compiler::level_name(f.level)) + " " +
                  (f.kind ? std::string(compiler::warning_name(*f.kind)) : "fault"));
  return out;
}

// The timetable around the two bounds, each scheduled time with what the
// check says of it at the arriving station's record.
TEST(RunningTime, TheCheckJudgesTheTimetableAtTheArrivingStation) {
  const double train = small_train_seconds();
  ASSERT_GT(train, 330);
  const auto whole = [](double s) { return static_cast<int64_t>(std::ceil(s)); };
  const struct timetable_case {
    const char* name;
    int64_t scheduled;
    std::vector<std::string> expected;
  } cases[] = {
      {"a second faster than the limits", 319, {"train:10 error timetable-impossible"}},
      {"at the limits, which the train cannot brake and accelerate in",
       320,
       {"train:10 warning timetable-tight"}},
      {"a second short of the train", whole(train) - 1, {"train:10 warning timetable-tight"}},
      {"just what the train needs", whole(train), {}},
      {"a second short of twice the train's", whole(2 * train) - 1, {}},
      {"more than twice the train's", whole(2 * train) + 1, {"train:10 note timetable-loose"}},
  };
  for (const timetable_case& c : cases)
    EXPECT_EQ(briefs(checker::check_documents({small_line(), small_train(c.scheduled)}, {})),
              c.expected)
        << c.name;
}

TEST(RunningTime, TheTightWarningGivesTheShortfall) {
  const double train = small_train_seconds();
  const std::vector<compiler::finding> found =
      checker::check_documents({small_line(), small_train(330)}, {});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].message.find(duration_text(train - 330) + " more than the 5 min 30 s"),
            std::string::npos)
      << found[0].message;
  EXPECT_NE(found[0].message.find("from 'ALFA' to 'BETA'"), std::string::npos);
  ASSERT_EQ(found[0].related.size(), 1u);
  EXPECT_EQ(found[0].related[0].line, 9);  // ALFA, the departure
}

// The usual switches: --accept makes the impossible a warning, -Werror makes
// the tight an error but leaves the loose a note, -Wno-KIND silences a kind.
TEST(RunningTime, TheTimetableKindsFollowTheSwitches) {
  checker::check_options accept;
  accept.accepted.insert(compiler::warning_kind::timetable_impossible);
  checker::check_options strict;
  strict.warnings_are_errors = true;
  checker::check_options quiet;
  quiet.disabled.insert(compiler::warning_kind::timetable_tight);
  const struct switch_case {
    const char* name;
    checker::check_options options;
    int64_t scheduled;
    std::vector<std::string> expected;
  } cases[] = {
      {"accepted", accept, 300, {"train:10 warning timetable-impossible"}},
      {"-Werror on a tight stretch", strict, 330, {"train:10 error timetable-tight"}},
      {"-Werror on a loose stretch", strict, 900, {"train:10 note timetable-loose"}},
      {"-Wno-timetable-tight", quiet, 330, {}},
  };
  for (const switch_case& c : cases)
    EXPECT_EQ(briefs(checker::check_documents({small_line(), small_train(c.scheduled)}, c.options)),
              c.expected)
        << c.name;
}

TEST(RunningTime, DurationsReadAsATimetableWritesThem) {
  struct duration_case {
    double seconds;
    const char* text;
  } cases[] = {{45.24, "45.2 s"}, {390, "6 min 30 s"}, {-75.4, "-1 min 15 s"}, {INFINITY, "never"}};
  for (const duration_case& c : cases) EXPECT_EQ(duration_text(c.seconds), c.text);
}

}  // namespace

}  // namespace route
