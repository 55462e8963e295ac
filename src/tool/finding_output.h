#pragma once
// The findings of check and compile as an author reads them in a terminal
// or an editor reads them: FILE:LINE:COLUMN: error|warning: MESSAGE [TAG],
// and the count that closes a run.

#include <iosfwd>
#include <string>
#include <vector>

#include "checker/check.h"
#include "run/package_step.h"
#include "tool/arguments.h"

namespace tool {

// The first `count` findings, one a line, named by the author's file names.
// They are written in blocks of many lines, not a write for each piece.
void write_findings(std::ostream& out, const std::vector<compiler::finding>& found, size_t count,
                    const run::document_names& names);

// How many errors, warnings and notes a check found, those it left out
// included.
struct finding_count {
  size_t errors = 0;
  size_t warnings = 0;
  size_t notes = 0;
  size_t all() const { return errors + warnings + notes; }
};
finding_count count_findings(const checker::check_report& report);

// "1 error and 2 warnings", "3 warnings", "1 error, 2 warnings and 1 note".
std::string count_of_findings(finding_count count);

// The --max-messages option of check and compile: at most this many
// messages are printed (0 for all), and only as many findings are kept.
// False, with the usage error's words in *error, for a value that is not a
// whole number.
inline constexpr size_t default_message_limit = 100;
bool message_limit(const arguments& args, size_t* limit, std::string* error);

// The line that says how many messages a cap left unprinted, for the
// command `command` ("check"); empty when none was.
std::string messages_not_shown(const char* command, size_t not_shown);

}  // namespace tool
