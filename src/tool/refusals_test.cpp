// What would make a package differ from what its author wrote is refused by
// the compile, which then writes nothing, and is an error of a named kind
// in check; accepting the kind by name gives the package the documents read
// as. A written package ends with a line of what it kept.

#include <gtest/gtest.h>

#include <sstream>

#include "checker/check.h"
#include "run/exit_status.h"
#include "test_support/memory_disk.h"
#include "test_support/scenario_fixture.h"
#include "tool/compile_command.h"

namespace tool {

namespace {

struct command_run {
  int status;
  std::string out, err;
};

command_run compile_on(test_support::memory_disk& d, const std::vector<std::string>& extra) {
  std::vector<std::string> args = {
      "scenario-tool",        "compile", "--line", "/w/Valmora_linea.txt", "--train",
      "/w/Valmora_2101-.txt", "--out",   "/w/out"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  const int status = compile_command(static_cast<int>(argv.size()), argv.data(), d, out, err);
  return {status, out.str(), err.str()};
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The line (from 1) of a document on which `text` begins.
int line_of(const std::string& document, const std::string& text) {
  const size_t at = document.find(text);
  if (at == std::string::npos) return 0;
  return 1 + static_cast<int>(std::count(document.begin(), document.begin() + at, '\n'));
}

const std::string clean_line_records =
    "curvas2,  950,  400\n"
    "pendenza,  0,  0\n"
    "pendenza,  2000,  6\n"
    "montagna,  4000,  4600,  2\n";
const std::string two_stations =
    "stazione,  2000, 12,  200,  0,0,0,  1,0,1,  1,0,0,  30,  9,40, 0, PRIMA\n"
    "stazione,  7000, 12,  200,  0,0,0,  1,0,1,  1,0,0,  30,  9,50, 0, SECONDA\n";
const std::string clean_train_records =
    "velocita,  0,  30\n"
    "velocita,  650,  70\n" +
    two_stations + "segnale,  3000, 1,2,0,0,0,0,0,0,0,0\n";

const std::vector<std::string> package_files = {
    "/w/out/Valmora_linea.dat", "/w/out/Valmora_2101.sim", "/w/out/Valmora_2101.dat"};

TEST(Refusals, WhatWouldChangeThePackageIsRefusedUnlessItsKindIsAccepted) {
  // Each case plants one mistake in clean documents: a text replaced by
  // another in the line description or the train document.
  const struct {
    const char* what;
    bool in_train;
    std::string clean, planted;
    std::vector<std::string> kinds;  // refused, the first at the planted line
    const char* kept;                // what the package keeps once accepted
  } cases[] = {
      {"a station without its name swallows the next",
       true,
       "30,  9,40, 0, PRIMA\n",
       "30,  9,40, 0\n",
       {"field-count"},
       "kept: 1 station, 1 signal, 1 tunnel, 1 curve, 2 gradients, 0 restrictions"},
      {"a tunnel's type where a position belongs",
       false,
       "montagna,  4000,  4600,  2\n",
       "montagna,  2,  4000,  4600\n",
       {"field-order"},
       "kept: 2 stations, 1 signal, 1 tunnel, 1 curve, 2 gradients, 0 restrictions"},
      {"a gradient that does not fit its byte",
       false,
       "pendenza,  2000,  6\n",
       "pendenza,  2000,  160\n",
       {"value-range"},
       "kept: 2 stations, 1 signal, 1 tunnel, 1 curve, 2 gradients, 0 restrictions"},
      {"a misspelt keyword drops its signal",
       true,
       "segnale,  3000",
       "segnlae,  3000",
       {"unknown-keyword"},
       "kept: 2 stations, 0 signals, 1 tunnel, 1 curve, 2 gradients, 0 restrictions"},
      {"a keyword with a dash drops its gradient",
       false,
       "pendenza,  2000,  6\n",
       "pendenza-,  2000,  6\n",
       {"dash-keyword"},
       "kept: 2 stations, 1 signal, 1 tunnel, 1 curve, 1 gradient, 0 restrictions"},
      {"an empty number field",
       true,
       "velocita,  650,  70\n",
       "velocita,,     650,    70\n",
       {"empty-field", "field-count"},
       "kept: 2 stations, 1 signal, 1 tunnel, 1 curve, 2 gradients, 0 restrictions"},
      {"a train document cut short before its signals",
       true,
       two_stations + "segnale,  3000, 1,2,0,0,0,0,0,0,0,0\n[fine]\n",
       two_stations,
       {"no-end-marker"},
       "kept: 2 stations, 0 signals, 1 tunnel, 1 curve, 2 gradients, 0 restrictions"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::memory_disk d;
    d.directories = {"/", "/w"};
    std::string line = test_support::line_description(10000, clean_line_records);
    std::string train = test_support::train_document(clean_train_records);
    const char* path = c.in_train ? "/w/Valmora_2101-.txt" : "/w/Valmora_linea.txt";
    d.files["/w/Valmora_linea.txt"] = line;
    d.files["/w/Valmora_2101-.txt"] = train;
    const command_run clean = compile_on(d, {});
    ASSERT_EQ(clean.status, run::exit_clean) << clean.err;
    const auto earlier = d.files;

    std::string& document = c.in_train ? train : line;
    const size_t at = document.find(c.clean);
    ASSERT_NE(at, std::string::npos);
    document.replace(at, c.clean.size(), c.planted);
    // The planted line; for a document cut short, its last.
    const int planted_line =
        c.kinds[0] == "no-end-marker"
            ? static_cast<int>(std::count(document.begin(), document.end(), '\n'))
            : line_of(document, c.planted);
    d.files["/w/Valmora_linea.txt"] = line;
    d.files["/w/Valmora_2101-.txt"] = train;
    const auto edited = d.files;

    // compile refuses: status 1, the earlier package as it was, nothing
    // else written.
    const command_run refused = compile_on(d, {});
    EXPECT_EQ(refused.status, run::exit_compile_fault) << refused.err;
    EXPECT_EQ(refused.out, "");
    for (const std::string& kind : c.kinds)
      EXPECT_TRUE(has(refused.err, "--accept " + kind + " to compile it") &&
                  has(refused.err, "[" + kind + "]"))
          << kind << "\n"
          << refused.err;
    EXPECT_TRUE(has(refused.err, std::string(path) + ":" + std::to_string(planted_line) + ":"))
        << refused.err;
    EXPECT_TRUE(has(refused.err, "no package written (the one in /w/out is unchanged)"))
        << refused.err;
    EXPECT_TRUE(d.files == edited) << "the directory changed";
    for (const std::string& name : package_files) EXPECT_EQ(d.files[name], earlier.at(name));

    // check says the same, as an error of its kind at the planted line.
    const std::vector<compiler::finding> found = checker::check_documents({line, train}, {});
    const auto at_line = std::find_if(found.begin(), found.end(), [&](const compiler::finding& f) {
      return f.line == planted_line && f.kind && compiler::warning_name(*f.kind) == c.kinds[0];
    });
    ASSERT_NE(at_line, found.end());
    EXPECT_EQ(at_line->level, compiler::diagnostic_level::error);
    EXPECT_EQ(at_line->document, c.in_train ? compiler::source_document::train_document
                                            : compiler::source_document::line_description);

    // Accepted, the kinds are warnings and the package is the one the
    // compile makes of the documents as they read: the one --keep-partial
    // writes of the refused compile.
    ASSERT_EQ(compile_on(d, {"--keep-partial"}).status, run::exit_compile_fault);
    const auto as_they_read = d.files;
    std::vector<std::string> accept;
    for (const std::string& kind : c.kinds) accept.insert(accept.end(), {"--accept", kind});
    d.files = edited;
    const command_run accepted = compile_on(d, accept);
    EXPECT_EQ(accepted.status, run::exit_clean) << accepted.err;
    EXPECT_FALSE(has(accepted.err, "error:")) << accepted.err;
    EXPECT_TRUE(has(accepted.err, "warning:")) << accepted.err;
    EXPECT_TRUE(has(accepted.out, std::string(c.kept) + "\n")) << accepted.out;
    for (const std::string& name : package_files)
      EXPECT_EQ(d.files[name], as_they_read.at(name)) << name;
  }
}

// A speed limit kept as the nearest 5 km/h step is a warning, not a
// refusal: the package holds the speed the author asked for, rounded.
TEST(Refusals, ASpeedLimitOffTheStepIsAWarningAndCompiles) {
  test_support::memory_disk d;
  d.directories = {"/", "/w"};
  std::string train = test_support::train_document(clean_train_records);
  train.replace(train.find("velocita,  650,  70"), 19, "velocita,  650,  72");
  d.files["/w/Valmora_linea.txt"] = test_support::line_description(10000, clean_line_records);
  d.files["/w/Valmora_2101-.txt"] = train;
  const command_run run = compile_on(d, {});
  EXPECT_EQ(run.status, run::exit_clean) << run.err;
  EXPECT_TRUE(has(run.err, "warning:") && has(run.err, "[speed-step]")) << run.err;
  EXPECT_TRUE(has(run.err, "will hold 70 km/h")) << run.err;
  EXPECT_EQ(compile_on(d, {"-Werror"}).status, run::exit_compile_fault);
}

TEST(Refusals, ASuccessfulCompileEndsWithWhatItKept) {
  test_support::memory_disk d;
  d.directories = {"/", "/w"};
  d.files["/w/Valmora_linea.txt"] = test_support::line_description(
      10000, clean_line_records + "curvad3,  2500,  300\nmontagna,  6000,  6200,  12\n");
  d.files["/w/Valmora_2101-.txt"] =
      test_support::train_document(clean_train_records +
                                   "segnale,  5000, 1,2,0,0,0,0,0,0,0,0\n"
                                   "rallentamento,  8000,  60,  500,  2,  1,  5\n");
  const command_run r = compile_on(d, {});
  ASSERT_EQ(r.status, run::exit_clean) << r.err;
  const std::string kept =
      "kept: 2 stations, 2 signals, 2 tunnels, 2 curves, 2 gradients, 1 restriction\n";
  EXPECT_TRUE(r.out.ends_with(kept)) << r.out;
  EXPECT_EQ(kept_line({}),
            "kept: 0 stations, 0 signals, 0 tunnels, 0 curves, 0 gradients, "
            "0 restrictions");
}

TEST(Refusals, TheAcceptOptionNamesARefusedKind) {
  test_support::memory_disk d;
  d.directories = {"/", "/w"};
  d.files["/w/Valmora_linea.txt"] = test_support::line_description(10000, clean_line_records);
  d.files["/w/Valmora_2101-.txt"] = test_support::train_document(clean_train_records);
  const struct {
    std::vector<std::string> args;
    const char* err_part;
  } cases[] = {
      {{"--accept", "unknwon-keyword"},
       "unknown kind 'unknwon-keyword' for --accept; did you mean 'unknown-keyword'?"},
      {{"--accept=out-of-order"}, "'out-of-order' is a warning already"},
      {{"--accept"}, "--accept needs a kind"},
  };
  for (const auto& c : cases) {
    const command_run r = compile_on(d, c.args);
    EXPECT_EQ(r.status, run::exit_usage) << c.err_part;
    EXPECT_TRUE(has(r.err, c.err_part)) << r.err;
  }
  EXPECT_EQ(compile_on(d, {"--accept=field-order"}).status, run::exit_clean);
}

}  // namespace

}  // namespace tool
