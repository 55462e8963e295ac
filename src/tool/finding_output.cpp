#include "tool/finding_output.h"

#include <ostream>
#include <sstream>

namespace tool {

void write_findings(std::ostream& out, const std::vector<compiler::finding>& found, size_t count,
                    const run::document_names& names) {
  // The lines gather in a block that is written once it holds 64 KiB: an
  // unbuffered stream (standard error) would otherwise take a write for
  // every piece of every line.
  constexpr std::streamoff block = 64 * 1024;
  std::ostringstream lines;
  for (size_t i = 0; i < count && i < found.size(); ++i) {
    const compiler::finding& f = found[i];
    compiler::write_finding(lines, f,
                            f.document == compiler::source_document::line_description
                                ? names.line_description
                                : names.train_document);
    if (lines.tellp() >= block) {
      out << std::move(lines).str();
      lines.str({});
    }
  }
  out << std::move(lines).str();
  out.flush();
}

finding_count count_findings(const checker::check_report& report) {
  finding_count c;
  for (const compiler::finding& f : report.findings)
    ++(f.level == compiler::diagnostic_level::error     ? c.errors
       : f.level == compiler::diagnostic_level::warning ? c.warnings
                                                        : c.notes);
  const size_t left_out = report.left_out_of_line_description + report.left_out_of_train_document;
  c.errors += report.left_out_errors;
  c.notes += report.left_out_notes;
  c.warnings += left_out - report.left_out_errors - report.left_out_notes;
  return c;
}

std::string count_of_findings(finding_count count) {
  auto counted = [](size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::vector<std::string> parts;
  if (count.errors) parts.push_back(counted(count.errors, "error", "errors"));
  if (count.warnings || (!count.errors && !count.notes))
    parts.push_back(counted(count.warnings, "warning", "warnings"));
  if (count.notes) parts.push_back(counted(count.notes, "note", "notes"));
  std::string text = parts[0];
  for (size_t i = 1; i < parts.size(); ++i)
    text += (i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return text;
}

bool message_limit(const arguments& args, size_t* limit, std::string* error) {
  *limit = default_message_limit;
  if (!args.options.count("--max-messages")) return true;
  const std::string n = args.option("--max-messages");
  if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos) {
    *error = "--max-messages takes a whole number, not '" + n + "'";
    return false;
  }
  *limit = static_cast<size_t>(std::stoul(n));
  return true;
}

std::string messages_not_shown(const char* command, size_t not_shown) {
  if (not_shown == 0) return "";
  return "scenario-tool " + std::string(command) + ": " + std::to_string(not_shown) +
         (not_shown == 1 ? " more message" : " more messages") + " not shown (--max-messages)\n";
}

}  // namespace tool
