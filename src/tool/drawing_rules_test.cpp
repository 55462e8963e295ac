// The SVG writer's side of the table of cases the view's script is tested
// against too (src/tool/view/drawing_cases.json): both painters take the
// same decisions, each in its own code.

#include "tool/drawing_rules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "model/line_kilometre.h"

namespace tool {

namespace {

nlohmann::json cases() {
  std::ifstream in(SCENARIO_VIEW_DIR "/drawing_cases.json");
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

TEST(DrawingRules, KilometresAreWrittenOneWay) {
  const nlohmann::json all = cases();
  for (const auto& c : all.at("kilometre_text"))
    EXPECT_EQ(model::kilometre_mark(c[0].get<int64_t>()), c[1].get<std::string>()) << c;
}

TEST(DrawingRules, TheAxisStepForASpanOnAWidth) {
  const nlohmann::json all = cases();
  for (const auto& c : all.at("tick_step"))
    EXPECT_EQ(tick_step(c.at("span"), c.at("width"), c.at("gap")), c.at("step").get<double>()) << c;
}

// The pieces the page gets from the kilometric ranges, and the ticks both
// painters put on them.
TEST(DrawingRules, TicksOfTheLineKilometresAcrossTheChangesOfCount) {
  const nlohmann::json all = cases();
  for (const auto& c : all.at("ticks")) {
    std::vector<model::kilometric_range> ranges;
    for (const auto& r : c.at("ranges"))
      ranges.push_back({r[0].get<int32_t>(), r[1].get<int64_t>(), 81});
    nlohmann::json pieces = nlohmann::json::array();
    for (const kilometre_piece& k : kilometre_pieces(ranges))
      pieces.push_back({k.from, k.line, k.direction, k.ranged ? 1 : 0});
    EXPECT_EQ(pieces, c.at("pieces")) << c.at("about");
    nlohmann::json ticks = nlohmann::json::array();
    for (const kilometre_tick& t :
         kilometre_ticks(kilometre_pieces(ranges), c.at("from"), c.at("to"), c.at("step")))
      ticks.push_back({t.metre, t.line});
    EXPECT_EQ(ticks, c.at("ticks")) << c.at("about");
  }
}

TEST(DrawingRules, ABoardTextFittedToItsRoomKeepsItsFigures) {
  const nlohmann::json all = cases();
  for (const auto& c : all.at("fit_board"))
    EXPECT_EQ(fit_board(c.at("lines").get<std::vector<std::string>>(), c.at("room")),
              c.at("shown").get<std::string>())
        << c;
}

TEST(DrawingRules, LabelsThinnedOutToKeepTheirDistance) {
  const nlohmann::json all = cases();
  for (const auto& c : all.at("thin_out"))
    EXPECT_EQ(thin_out(c.at("at").get<std::vector<double>>(), c.at("gap")),
              c.at("shown").get<std::vector<bool>>())
        << c;
}

}  // namespace

}  // namespace tool
