#include "route/railway_rules.h"

#include <gtest/gtest.h>

#include <sstream>

#include "checker/check.h"
#include "compiler/compile.h"
#include "documents/builtin_documents.h"
#include "runtime/windows1252.h"
#include "test_support/memory_disk.h"
#include "tool/compile_command.h"
#include "tool/format_reference.h"

namespace route {

namespace {

// A small clean route: three stations, a speed board, a restriction, three
// signals. Each case below changes a few of its lines.
constexpr std::string_view clean_line =
    "[generale]\n"
    "lunghezza percorso,    12000\n"
    "progressiva chilometrica uno,    0,    12500,    1\n"
    "progressiva chilometrica due,    0,    0,    0\n"
    "progressiva chilometrica tre,    0,    0,    0\n"
    "sfondo uno,    1\n"
    "sfondo due,    0\n"
    "sfondo tre,    0\n"
    "ripetizione segnali 4 codici,    0,    0\n"
    "[curve]\n"
    "curvad2,  2000,  400\n"
    "[pendenze]\n"
    "pendenza,   0,    0\n"
    "pendenza,  1500,   5\n"
    "[montagne]\n"
    "montagna,  4000,  4300,  2\n"
    "[cartelli]\n"
    "indicatori_vmax,  1000,  90,  100,  100,  0,  ,  ,  ,  0\n"
    "cartello_indicatore,  5950, (CASTAGNETO)\n"
    "[fine]\n";

constexpr std::string_view clean_train =
    "[generale]\n"
    "numero vetture,    4\n"
    "percentuale massa frenata,    110\n"
    "sabbia,    1\n"
    "orologio,    7   25   0\n"
    "[aderenze]\n"
    "aderenza,   0,    8\n"
    "[vel_limite]\n"
    "velocita,       0,    60\n"
    "velocita,    1000,    100\n"
    "velocita,   11000,    60\n"
    "[stazioni]\n"
    "stazione,      50, 12,  400,  1, 0, 0,  3,1,0,  2,0,1,   30,   7,30, 0, VALMORA\n"
    "stazione,    6000, 12,  400,  0, 0, 0,  1,0,1,  1,0,0,   30,   7,36, 0, BORGO\n"
    "stazione,   11500,  6,  400,  1, 0, 0,  2,1,0,  2,1,0,    1,   7,41, 0, CASTELPINO\n"
    "[rallentamenti]\n"
    "rallentamento,  8000,  60,  500,  0,  0,  0\n"
    "[segnali]\n"
    "segnale,    1850,   1, 2, 0,  0, 0,    0,  0,0,0, 0\n"
    "segnale,    9950,   1, 3, 0,  0, 0,    1,  0,0,0, 0\n"
    "segnale,   11150,   2, 4, 2,  1, 0,    2,  3,1,0, 0\n"
    "[fine]\n";

// One line of a document, replaced.
struct replacement {
  bool in_line_description;
  std::string_view old_text, new_text;
};

std::string replaced(std::string_view text, std::string_view old_text, std::string_view new_text) {
  std::string s(text);
  const size_t at = s.find(old_text);
  EXPECT_NE(at, std::string::npos) << old_text;
  if (at != std::string::npos) s.replace(at, old_text.size(), new_text);
  return s;
}

// Every finding of the check in short: "train:17 speed-value" or
// "train:14 code 22".
std::vector<std::string> briefs(const std::string& line, const std::string& train,
                                const checker::check_options& options = {}) {
  std::vector<std::string> out;
  for (const compiler::finding& f : checker::check_documents({line, train}, options)) {
    std::string s = f.document == compiler::source_document::line_description ? "line:" : "train:";
    s += std::to_string(f.line) + " ";
    if (f.code) s += "code " + std::to_string(compiler::fault_number(*f.code));
    if (f.kind) s += std::string(compiler::warning_name(*f.kind));
    out.push_back(s);
  }
  return out;
}

struct planted {
  const char* name;
  std::vector<replacement> changes;
  std::vector<std::string> expected;  // every finding, in order
};

TEST(RailwayRules, TheCleanRouteHasNoFinding) {
  EXPECT_EQ(briefs(std::string(clean_line), std::string(clean_train)), std::vector<std::string>{});
}

// Each railway mistake, planted in the clean route, is reported at its
// record's line, and nothing else is.
TEST(RailwayRules, ReportEachPlantedMistakeAtItsLine) {
  const planted cases[] = {
      {"a tunnel whose end is before its start",
       {{true, "montagna,  4000,  4300,  2", "montagna,  4300,  4000,  2"}},
       {"line:16 backward-range"}},
      {"a restriction with a negative speed",
       {{false, "rallentamento,  8000,  60,", "rallentamento,  8000,  -30,"}},
       {"train:17 speed-value"}},
      {"a negative car count",
       {{false, "numero vetture,    4", "numero vetture, -5"}},
       {"train:2 train-value"}},
      {"a braked mass of 1200 %",
       {{false, "massa frenata,    110", "massa frenata,    1200"}},
       {"train:3 train-value"}},
      {"a sand switch that is neither on nor off",
       {{false, "sabbia,    1", "sabbia,    2"}},
       {"train:4 train-value"}},
      {"a line speed of 140 where the board says 100",
       {{false, "velocita,    1000,    100", "velocita,    1000,    140"}},
       {"train:10 line-above-board"}},
      {"a line speed raised past the board before the next one",
       {{false, "velocita,   11000,    60", "velocita,   11000,    120"}},
       {"train:11 line-above-board"}},
      {"a timetable that runs backwards",
       {{false, "7,36, 0, BORGO", "7,28, 0, BORGO"}},
       {"train:14 timetable-backwards"}},
      {"a departure that leaves no time for the stop",
       {{false, "7,36, 0, BORGO", "7,30,10, BORGO"}},
       {"train:14 departure-before-arrival"}},
      {"a clock that starts after the first departure",
       {{false, "orologio,    7   25   0", "orologio,    7   45   0"}},
       {"train:5 clock-after-departure"}},
      {"a clock that is no time of day",
       {{false, "orologio,    7   25   0", "orologio,    25   0   0"}},
       {"train:5 time-value"}},
      {"a signal whose marks fall on a station's marks",
       {{false, "segnale,    9950,", "segnale,    6250,"}},
       {"train:20 in-station-zone"}},
      {"a signal standing on a station's marks, its own marks clear of them",
       {{false, "segnale,    9950,", "segnale,    5900,"}},
       {"train:20 in-station-zone"}},
      {"a board in a station's cell, which the station overwrites",
       {{true, "cartello_indicatore,  5950,", "cartello_indicatore,  6100,"}},
       {"line:19 in-station-zone"}},
      {"a restriction running past the terminus",
       {{false, "rallentamento,  8000,  60,  500,", "rallentamento,  11300,  60,  500,"}},
       {"train:17 past-terminus"}},
      {"a restriction running past the route's end",
       {{false, "rallentamento,  8000,  60,  500,", "rallentamento,  11000,  60,  1500,"}},
       {"train:17 past-route-end"}},
      {"a restriction faster than the line",
       {{false, "rallentamento,  8000,  60,", "rallentamento,  8000,  120,"}},
       {"train:17 restriction-above-line"}},
      {"a restriction whose length is negative",
       {{false, "rallentamento,  8000,  60,  500,", "rallentamento,  8500,  60,  -500,"}},
       {"train:17 backward-range"}},
      {"a gradient steeper than any adhesion railway",
       {{true, "pendenza,  1500,   5", "pendenza,  1500,   120"}},
       {"line:14 gradient-value"}},
      {"a station whose length is negative",
       {{false, "6000, 12,  400,", "6000, 12,  -400,"}},
       {"train:14 backward-range"}},
      {"stations out of running order: the compile's fault says so, and no rule repeats it",
       {{false, "stazione,    6000, 12,  400,  0, 0, 0,  1,0,1,  1,0,0,   30,   7,36, 0, BORGO",
         "stazione,   11500,  6,  400,  1, 0, 0,  2,1,0,  2,1,0,    1,   7,36, 0, CASTELPINO"},
        {false,
         "stazione,   11500,  6,  400,  1, 0, 0,  2,1,0,  2,1,0,    1,   7,41, 0, CASTELPINO",
         "stazione,    6000, 12,  400,  0, 0, 0,  1,0,1,  1,0,0,   30,   7,41, 0, BORGO"}},
       {"train:15 code 22"}},
  };
  for (const planted& c : cases) {
    std::string line(clean_line), train(clean_train);
    for (const replacement& r : c.changes) {
      std::string& doc = r.in_line_description ? line : train;
      doc = replaced(doc, r.old_text, r.new_text);
    }
    EXPECT_EQ(briefs(line, train), c.expected) << c.name;
  }
}

// A rule's kind is a warning kind like any other: -Wno- drops it, -Werror
// makes it an error, and the message says what to do.
TEST(RailwayRules, FollowTheWarningOptions) {
  const std::string line(clean_line);
  const std::string train = replaced(clean_train, "massa frenata,    110", "massa frenata, 1200");
  const std::vector<compiler::finding> found = checker::check_documents({line, train}, {});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].level, compiler::diagnostic_level::warning);
  EXPECT_NE(found[0].message.find("1200 %"), std::string::npos) << found[0].message;
  EXPECT_NE(found[0].message.find("write its percentage"), std::string::npos) << found[0].message;

  checker::check_options off;
  off.disabled.insert(compiler::warning_kind::train_value);
  EXPECT_TRUE(checker::check_documents({line, train}, off).empty());

  checker::check_options strict;
  strict.warnings_are_errors = true;
  const std::vector<compiler::finding> strict_found =
      checker::check_documents({line, train}, strict);
  ASSERT_EQ(strict_found.size(), 1u);
  EXPECT_EQ(strict_found[0].level, compiler::diagnostic_level::error);
}

// Compile prints the rules' warnings as it prints the check's, writes the
// package all the same, and refuses under -Werror.
TEST(RailwayRules, ReachTheCompile) {
  for (const bool strict : {false, true}) {
    test_support::memory_disk d;
    d.files["/w/linea.txt"] = std::string(clean_line);
    d.files["/w/treno.txt"] =
        replaced(clean_train, "massa frenata,    110", "massa frenata,    1200");
    d.directories.insert("/out");
    std::vector<std::string> args = {
        "scenario-tool",  "compile", "--line", "/w/linea.txt", "--train",
        "/w/treno.txt",   "--out",   "/out",   "--line-name",  "L",
        "--train-number", "1"};
    if (strict) args.push_back("-Werror");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    const int status =
        tool::compile_command(static_cast<int>(argv.size()), argv.data(), d, out, err);
    EXPECT_EQ(status, strict ? 1 : 0) << err.str();
    EXPECT_NE(err.str().find(std::string("/w/treno.txt:3:1: ") + (strict ? "error" : "warning") +
                             ": a braked mass of 1200 %"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("[train-value]"), std::string::npos) << err.str();
    EXPECT_EQ(d.files.count("/out/L_1.sim"), strict ? 0u : 1u);
  }
}

std::string joined(std::span<const std::string_view> lines) {
  std::string text;
  for (std::string_view l : lines) text.append(runtime::to_windows1252(l)).append("\r\n");
  return text;
}

// If a rule fires on the built-in scenario, the rule is wrong. The format
// reference's example route is held to the same.
TEST(RailwayRules, FindNothingInTheBuiltInScenarioNorTheReferenceExample) {
  const std::pair<std::string, std::string> pairs[] = {
      {joined(documents::line_document_lines()), joined(documents::train_document_lines())},
      {std::string(tool::example_line_description()), std::string(tool::example_train_document())}};
  for (const auto& [line, train] : pairs) {
    compiler::compile_input in;
    in.line_description = line;
    in.train_document = train;
    const compiler::compile_result compiled = compiler::compile_documents(in);
    ASSERT_FALSE(compiled.fault);
    const route_model m = model_of_documents(compiled.compiled, line, train);
    ASSERT_FALSE(m.stations.empty());
    for (const compiler::finding& f : railway_findings(m))
      ADD_FAILURE() << f.line << ": " << f.message << " [" << compiler::finding_tag(f) << "]";
  }
}

// Every rule is in the reference, with its kind's name.
TEST(RailwayRules, AreEachInTheReference) {
  std::ostringstream page;
  tool::write_reference_html(page);
  for (const railway_rule& r : railway_rules())
    EXPECT_NE(page.str().find(std::string(compiler::warning_name(r.kind))), std::string::npos)
        << compiler::warning_name(r.kind);
}

}  // namespace

}  // namespace route
