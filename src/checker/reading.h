#pragma once
// One line-by-line reading of the two documents: what it has found, what it
// remembers of the records before the line being read, and how a finding is
// kept. Every file of the checker works on it.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/check.h"
#include "checker/kept_findings.h"
#include "compiler/record_stepper.h"
#include "compiler/record_table.h"

namespace checker {

// One line of a document, being read.
struct line_at {
  compiler::source_document document;
  int number;
  std::string_view text;
  std::string keyword;
  int column;
};

// A record's values as read from its own line with its form.
struct record_values {
  enum { complete, too_few, bad_number } state = complete;
  std::vector<int32_t> numbers;  // every number field, in order
  std::vector<int> columns;      // the column of every field read, in order
  std::string text;              // the text field, if any
  size_t fields_read = 0;
  std::string fault;  // the reader's words for a bad number
  int fault_column = 0;
  size_t extra_fields = 0;  // fields left on the line after the record
  int extra_column = 0;
};

// The record read before, of one kind, and where it stands.
struct earlier_record {
  int32_t position = 0;
  int line = 0;
};

// Where a restriction lies, to find the record behind a fault of the
// approach-marker pass.
struct laid_restriction {
  int32_t start_cell, end_cell;
  int line, column;
};

// A record whose values the compile reads from the lines after it (too few
// on its line, or fields separated by blanks): the run-time fault the
// compile may meet there is this record's.
// A few words each, as a document may hold millions of them: what is wrong
// with the line and what to do is worded only for the one a fault names
// (across_reason).
struct read_across {
  compiler::source_document document;
  int line, column;
  enum class cause : uint8_t { tabs, blanks, too_few } why;
  compiler::record_kind kind;  // for too_few: the record, and the values on its line
  int fields_read;
};

struct reading {
  const check_input& input;
  const check_options& options;
  // The compiler, one record at a time, on what the records before laid.
  compiler::record_stepper stepper{};

  kept_findings findings{};
  // How many records of each document the compile reads, by document.
  std::array<int, 3> records_seen{};
  std::array<bool, 3> blank_separators_said{};
  bool train_general_seen = false;
  // For a document the reading cannot take at all (empty, or not
  // Windows-1252 text), what to say of it, by document.
  std::array<std::string, 3> unreadable{};
  // Records before "[generale]" (line and column), said only once the
  // document shows one.
  std::vector<std::pair<int, int>> before_general{};
  std::vector<read_across> across{};
  bool past_end_marker = false;
  bool warned_after_end = false;

  // The kilometric ranges as written, and their lines and columns.
  model::scenario_table ranges{};
  std::array<std::pair<int, int>, 3> range_lines{};
  int bad_range_line = 0, bad_range_column = 0;
  // The signals laid, by their point cell: line and column.
  std::map<int32_t, std::pair<int, int>> signals{};
  std::vector<laid_restriction> restrictions{};
  // For each refused restriction's line, the cell it found taken, by line.
  std::vector<std::pair<int, int32_t>> restriction_cells{};

  // The records before, of the kinds whose order matters.
  std::optional<earlier_record> last_gradient{}, last_mountain{}, last_speed{}, last_adhesion{},
      last_station{};
  // The end of the curve that reaches furthest, and its record.
  std::optional<earlier_record> last_curve_end{};

  // The values of the line being read.
  record_values values{};

  // The records a keyword field names at each place, for the first
  // keywords met (a document repeats a few keywords thousands of times).
  std::array<std::map<std::string, std::vector<compiler::record_kind>, std::less<>>, 3>
      known_kinds{};
  std::vector<compiler::record_kind> unkept_kinds{};
  // The keyword looked up last at each place, and its kinds (kept in
  // known_kinds, whose entries never move).
  std::array<std::string, 3> last_keywords{};
  std::array<const std::vector<compiler::record_kind>*, 3> last_kinds{};
};

// Keeps a finding within the cap of its document (kept_findings.h), or
// counts it.
void keep(reading& r, compiler::finding&& f);
void warn(reading& r, const line_at& at, int column, compiler::warning_kind kind,
          std::string message, std::vector<compiler::related_record> related = {});
void error(reading& r, const line_at& at, int column, compiler::fault_code code,
           std::string message, std::optional<int32_t> position = std::nullopt);

}  // namespace checker
