// The format reference: every record in it, the worked example compiles
// without a message, and help finds a record by its keyword.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "checker/check.h"
#include "compiler/record_table.h"
#include "documents/builtin_documents.h"
#include "run/exit_status.h"
#include "tool/format_reference.h"
#include "tool/help_command.h"

namespace tool {

namespace {

TEST(FormatReference, EveryRecordHasItsEntryWithEveryField) {
  const std::vector<reference_record> records = reference_records();
  ASSERT_EQ(records.size(), compiler::all_records().size());
  std::ostringstream man, html;
  write_reference_man(man);
  write_reference_html(html);
  for (const reference_record& r : records) {
    EXPECT_FALSE(r.summary.empty()) << r.keyword;
    EXPECT_FALSE(r.meaning.empty()) << r.keyword;
    for (const reference_field& f : r.fields) EXPECT_FALSE(f.meaning.empty()) << r.keyword;
    EXPECT_NE(man.str().find(".SS " + r.keyword), std::string::npos) << r.keyword;
    EXPECT_NE(html.str().find("<code>" + r.keyword + "</code>"), std::string::npos) << r.keyword;
  }
}

TEST(FormatReference, TheWorkedExampleCompilesWithoutAMessage) {
  const std::vector<compiler::finding> found =
      checker::check_documents({example_line_description(), example_train_document()}, {});
  for (const compiler::finding& f : found) ADD_FAILURE() << f.line << ": " << f.message;
}

TEST(FormatReference, HelpFindsARecordByItsKeywordOrAPartOfIt) {
  auto help = [](const char* topic, std::string* out, std::string* err) {
    std::string argv0 = "scenario-tool", argv1 = "help", argv2 = topic;
    char* argv[] = {argv0.data(), argv1.data(), argv2.data(), nullptr};
    std::ostringstream o, e;
    const int status = help_command(3, argv, o, e);
    *out = o.str();
    *err = e.str();
    return status;
  };
  std::string out, err;
  EXPECT_EQ(help("segnale", &out, &err), run::exit_clean);
  EXPECT_TRUE(out.starts_with("segnale - ")) << out;
  EXPECT_EQ(help("STAZ", &out, &err), run::exit_clean);
  EXPECT_TRUE(out.starts_with("stazione - ")) << out;
  // "progressiva" names the three kilometric ranges.
  EXPECT_EQ(help("progressiva", &out, &err), run::exit_clean);
  EXPECT_NE(out.find("progressiva chilometrica uno"), std::string::npos);
  EXPECT_NE(out.find("progressiva chilometrica tre"), std::string::npos);
  EXPECT_EQ(help("segnalle", &out, &err), run::exit_usage);
  EXPECT_NE(err.find("did you mean 'segnale'?"), std::string::npos) << err;
  EXPECT_EQ(help("tunnle", &out, &err), run::exit_usage);
  EXPECT_NE(err.find("did you mean 'tunnel'?"), std::string::npos) << err;
}

// The keywords of the records a topic finds, in the order help prints them.
std::string keywords_for(const char* topic) {
  std::string s;
  for (const reference_record& r : records_for_topic(topic))
    s += (s.empty() ? "" : ", ") + r.keyword;
  return s;
}

TEST(FormatReference, EnglishWordsFindTheirRecords) {
  struct {
    const char* topic;
    const char* keywords;
  } cases[] = {
      {"tunnel", "montagna"},
      {"Tunnels", "montagna"},
      {"gradient", "pendenza"},
      {"curve", "curva"},
      {"speed", "indicatori_vmax, velocita, rallentamento"},
      {"restriction", "rallentamento"},
      {"station", "stazione"},
      {"signal", "ripetizione segnali 4 codici, segnale"},
      {"board", "indicatori_vmax, cartello_indicatore"},
      {"clock", "orologio"},
      {"adhesion", "aderenza"},
      // A keyword still wins over the English words, whole or in part.
      {"velocita", "velocita"},
      {"progressiva",
       "progressiva chilometrica uno, progressiva chilometrica due, "
       "progressiva chilometrica tre"},
      // Only whole words: a part of an English word finds nothing.
      {"tun", ""},
      {"signalling", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(keywords_for(c.topic), c.keywords) << c.topic;
}

// The reference lists the records in the order the documents write them:
// their sections as the built-in documents order them, and within a
// section as those documents order its records; each record under the
// section it stands under there.
TEST(FormatReference, RecordsFollowTheSectionsAndOrderOfTheBuiltInDocuments) {
  struct placed {
    std::string section;
    size_t line;
  };
  // Where each section and each record first stands in the two documents,
  // the line description's lines counted first.
  std::map<std::string, size_t> section_line;
  std::map<std::string, placed> record_place;
  size_t n = 0;
  bool in_line_header = false;
  for (const auto& lines : {documents::line_document_lines(), documents::train_document_lines()}) {
    std::string section;
    const bool line_description = n == 0;
    for (const std::string_view text : lines) {
      ++n;
      if (text.starts_with("[")) {
        in_line_header = line_description && text == "[generale]";
        section = std::string(text) + (in_line_header ? ", in the general header" : "");
        section_line.emplace(section, n);
        continue;
      }
      const std::string_view field = text.substr(0, text.find(','));
      for (const compiler::record_description& d : compiler::all_records())
        if ((d.place == compiler::record_place::line_header) == in_line_header &&
            (d.place == compiler::record_place::train_records) == !line_description &&
            compiler::keyword_matches(d.kind, field))
          record_place.emplace(std::string(d.keyword), placed{section, n});
    }
  }
  size_t previous_section = 0, previous_record = 0;
  for (const reference_record& r : reference_records()) {
    ASSERT_TRUE(section_line.count(r.section)) << r.keyword << " under " << r.section;
    EXPECT_GE(section_line[r.section], previous_section) << r.keyword;
    if (section_line[r.section] != previous_section) previous_record = 0;
    previous_section = section_line[r.section];
    // Records the built-in documents leave out keep the place of their
    // section.
    if (!record_place.count(r.keyword)) continue;
    EXPECT_EQ(record_place[r.keyword].section, r.section) << r.keyword;
    EXPECT_GT(record_place[r.keyword].line, previous_record) << r.keyword;
    previous_record = record_place[r.keyword].line;
  }
}

}  // namespace

namespace {

// The indented block that follows the first line of `text` holding
// `marker`, without its indentation.
std::string block_after(const std::string& text, const std::string& marker) {
  size_t at = text.find(marker);
  if (at == std::string::npos) return "";
  at = text.find("\n\n", at);
  if (at == std::string::npos) return "";
  std::string block;
  for (at += 2; text.compare(at, 4, "    ") == 0;) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    block += text.substr(at + 4, end - at - 4) + "\n";
    at = end + 1;
  }
  return block;
}

// The README's first route is the reference's worked example, which
// compiles without a message.
TEST(FormatReference, TheReadmesFirstRouteIsTheWorkedExample) {
  std::ifstream in(std::string(SCENARIO_FUZZ_DIR) + "/../README.md", std::ios::binary);
  ASSERT_TRUE(in) << "README.md not found";
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(block_after(readme, "`Valmora_Castelpino_linea.txt`, the line"),
            example_line_description());
  EXPECT_EQ(block_after(readme, "`Valmora_Castelpino_2101-.txt`, the train"),
            example_train_document());
}

// The README's list of records is the one `help` prints: the same records,
// order and sections as the reference.
TEST(FormatReference, TheReadmesListOfRecordsIsHelps) {
  std::ifstream in(std::string(SCENARIO_FUZZ_DIR) + "/../README.md", std::ios::binary);
  ASSERT_TRUE(in) << "README.md not found";
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t from = readme.find("  ```\n  Records of the line description:");
  ASSERT_NE(from, std::string::npos) << "the README lists no records";
  const size_t to = readme.find("  ```\n", from + 6);
  ASSERT_NE(to, std::string::npos);
  std::string listed;
  std::istringstream lines(readme.substr(from + 6, to - from - 6));
  for (std::string line; std::getline(lines, line);)
    listed += (line.starts_with("  ") ? line.substr(2) : line) + "\n";
  std::ostringstream list;
  write_record_list(list);
  EXPECT_EQ(listed, list.str());
}

}  // namespace

}  // namespace tool
