#include "tool/help_command.h"

#include <cstring>
#include <ostream>
#include <string>

#include "compiler/record_table.h"
#include "run/exit_status.h"
#include "runtime/nearest_word.h"
#include "tool/arguments.h"
#include "tool/format_reference.h"

namespace tool {

int help_command(int argc, char** argv, std::ostream& out, std::ostream& err) {
  // argv: scenario-tool help TOPIC; the tool's main has answered a bare
  // "help" and "help COMMAND" already.
  if (argc != 3)
    return usage_error(err, "help",
                       "one topic at a time (a command, a record's keyword or an English word; "
                       "quote a keyword of several words)");
  const std::string topic = argv[2];
  if (topic == "--help" || topic == "-h") {
    out << "usage: scenario-tool help [COMMAND | RECORD | WORD | --man | --html]\n"
           "\n"
           "Without a topic, the commands and every record by section. With a command,\n"
           "its options; with a record's keyword or a part of it (segnale, progressiva),\n"
           "or an English word (tunnel, speed, station), the records' fields, units and\n"
           "codes. --man and --html print the whole format reference.\n";
    return run::exit_clean;
  }
  if (topic == "--man") {
    write_reference_man(out);
    return run::exit_clean;
  }
  if (topic == "--html") {
    write_reference_html(out);
    return run::exit_clean;
  }
  if (topic == "--topics") {  // for the shell's completion
    for (const reference_record& r : reference_records()) out << r.keyword << "\n";
    return run::exit_clean;
  }
  const std::vector<reference_record> records = records_for_topic(topic);
  if (records.empty()) {
    std::vector<std::string> keywords;
    for (const reference_record& r : reference_records()) {
      keywords.push_back(r.keyword);
      keywords.insert(keywords.end(), r.english_words.begin(), r.english_words.end());
    }
    std::string message = "no command, record or English word '" + topic + "'";
    if (std::optional<std::string> near = runtime::nearest_word(topic, keywords))
      message += "; did you mean '" + *near + "'?";
    return usage_error(err, "help", message + " ('scenario-tool help' lists every record)");
  }
  bool first = true;
  for (const reference_record& r : records) {
    if (!first) out << "\n";
    write_record_help(out, r);
    first = false;
  }
  return run::exit_clean;
}

}  // namespace tool
