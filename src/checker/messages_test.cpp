// The messages authors met and were misled by: each planted mistake gives
// one finding, at its line, in words that say what is wrong and what to do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/check.h"
#include "runtime/printable_text.h"
#include "test_support/scenario_fixture.h"

namespace checker {

namespace {

// The records of train_document() begin on line 6.
constexpr int first_train_record = 6;

// ASCII text as UTF-16 (little-endian), with or without its byte-order mark.
std::string utf16(std::string_view text, bool with_mark) {
  std::string out = with_mark ? "\xFF\xFE" : "";
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

std::string without(std::string text, std::string_view part) {
  text.erase(text.find(part), part.size());
  return text;
}

std::string station(int position, std::string_view master = "0") {
  return "stazione,  " + std::to_string(position) + ", 12, 200, " + std::string(master) +
         ",0,0, 0,0,0, 0,0,0, 0, 9,0,0, S" + std::to_string(position) + "\n";
}

// A finding in short: "train:7:1 code 20".
std::string brief(const compiler::finding& f) {
  std::string s = f.document == compiler::source_document::line_description ? "line:"
                  : f.document == compiler::source_document::train_document ? "train:"
                                                                            : "none:";
  s += std::to_string(f.line) + ":" + std::to_string(f.column);
  if (f.code) s += " code " + std::to_string(compiler::fault_number(*f.code));
  if (f.kind) s += " " + std::string(compiler::warning_name(*f.kind));
  return s;
}

TEST(CheckMessages, EachPlantedMistakeIsSaidOnceInWordsThatHelp) {
  const std::string line = test_support::line_description(10000);
  const std::string train = test_support::train_document();
  const std::string at_train = "train:" + std::to_string(first_train_record);
  const std::string at_train2 = "train:" + std::to_string(first_train_record + 1);
  struct {
    const char* name;
    std::string line, train;
    std::string found;                  // the one finding, in short
    std::vector<std::string> words;     // what its message says
    std::vector<std::string> not_said;  // what it must not say
  } cases[] = {
      {"a UTF-16 line description",
       utf16(line, true),
       train,
       "line:1:1 code 102",
       {"UTF-16", "FF FE", "save it as Windows-1252"},
       {"has no \"[generale]\""}},
      {"a UTF-16 train document without its mark",
       line,
       utf16(train, false),
       "train:1:1",
       {"UTF-16", "every other byte is 00"},
       {"[generale]"}},
      {"a UTF-8 line description with its byte-order mark",
       "\xEF\xBB\xBF" + line,
       train,
       "line:1:1 utf8-in-document",
       {"UTF-8 byte-order mark", "save the document as Windows-1252"},
       {}},
      {"an empty line description",
       "",
       train,
       "line:1:1 code 25",
       {"the line description holds no record: it is empty", "Write \"[generale]\""},
       {"read past the end", "run-time fault"}},
      {"an empty train document",
       line,
       "\r\n",
       "train:1:1",
       {"the train document holds no record: it is empty"},
       {"read past the end"}},
      {"a value too large for its field",
       line,
       test_support::train_document(station(5000, "300")),
       at_train + ":27 code 25",
       {"300 does not fit the field \"master\", which takes 0 to 255"},
       {}},
      {"a line description without \"[generale]\"",
       without(line, "[generale]\n"),
       train,
       "line:1:1 code 102",
       {"no \"[generale]\" line", "write \"[generale]\" on a line of its own"},
       {}},
      {"a train document without \"[generale]\"",
       line,
       without(train, "[generale]\n"),
       "train:1:1",
       {"Write \"[generale]\" on the first line"},
       {}},
      {"tabs in place of commas",
       line,
       test_support::train_document("segnale\t3000\t1\t2\t0\t0\t0\t0\t0\t0\t0\t0\n"),
       at_train + ":1 code 25",
       {"separated by tabs, not commas", "Separate fields with commas",
        "the compile stops at line " + std::to_string(first_train_record + 1)},
       {"\\x09", "<Tab>3000"}},
      {"a missing field",
       line,
       test_support::train_document("aderenza,  0\nsegnale,  3000, 1,2,0,0,0,0,0,0,0,0\n"),
       at_train + ":1 code 25",
       {"takes 2 values after its keyword; this line has 1", "Write all 2 values on this line",
        "\"segnale\" is not a whole number for the field \"value\""},
       {}},
      {"a control character in a keyword",
       test_support::line_description(10000, "pend\tnza\x01,  0,  2\n"),
       train,
       "line:11:1 unknown-keyword",
       {"'pend<Tab>nza^A'"},
       {"\\x09", "\\x01"}},
      {"a countdown board's cell taken",
       line,
       test_support::train_document("segnale,  3700, 1,2,0,0,0,0,0,0,0,0\n"
                                    "rallentamento,  5000, 60, 500, 0, 1, 0\n"),
       at_train2 + ":1 code 20",
       {"is taken by the \"segnale\" record at line " + std::to_string(first_train_record) +
        " of the train document: move one of them by at least 50 m"},
       {}},
      {"stations out of running order",
       line,
       test_support::train_document(station(5000) + station(2000)),
       at_train2 + ":1 code 22",
       {"stations are written in running order",
        "the station at 5000 m (line " + std::to_string(first_train_record) + ")"},
       {"350 m"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<compiler::finding> found = check_documents({c.line, c.train}, {});
    ASSERT_EQ(found.size(), 1u)
        << (found.empty()
                ? ""
                : brief(found[0]) + " " + found[0].message +
                      (found.size() > 1 ? " | " + brief(found[1]) + " " + found[1].message : ""));
    EXPECT_EQ(brief(found[0]), c.found) << found[0].message;
    const std::string shown = runtime::printable(found[0].message);
    for (const std::string& w : c.words)
      EXPECT_NE(shown.find(w), std::string::npos) << w << " in: " << shown;
    for (const std::string& w : c.not_said)
      EXPECT_EQ(shown.find(w), std::string::npos) << w << " in: " << shown;
  }
}

}  // namespace

}  // namespace checker
