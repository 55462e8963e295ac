#pragma once
// What the compile, the checker and the language server report about the
// two documents: one finding (severity, fault code or warning kind, document,
// line, column, the columns an editor marks, message, position, the records
// that explain it), with one text rendering here, the JSON one in the tool's
// check command and the protocol one in the language server. The messages
// of the compile's faults are made here too, once.
//
// The text rendering is the form compilers use, so that editors jump to it:
//
//   FILE:LINE:COLUMN: error: MESSAGE [TAG]
//
// LINE and COLUMN count from 1; a message with no line names the file alone
// ("FILE: error: ..."), one with no column the file and line.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/faults.h"

namespace compiler {

// A note tells what is worth knowing but wrong on no railway: -Werror
// leaves it a note.
enum class diagnostic_level { error, warning, note };

std::string_view level_name(diagnostic_level level);

// X(name, kind as written in options, refused by default, what it warns of)
//
// A kind refused by default is one whose finding means the package would
// differ from what the author wrote (a record dropped or misread, a value
// the package keeps as another): it is an error, and the compile writes
// nothing, unless the author accepts the kind by name (--accept KIND).
// A timetable no train can keep is refused the same way: the scenario it
// makes cannot be played as written.
#define SCENARIO_WARNING_LIST(X)                                                                   \
  X(unknown_keyword, "unknown-keyword", true,                                                      \
    "a line whose keyword no record or header key has: the compile skips it")                      \
  X(field_count, "field-count", true,                                                              \
    "a record with fewer or more fields on its line than it takes")                                \
  X(out_of_order, "out-of-order", false,                                                           \
    "gradients, curves, mountains, speed limits or adhesion whose positions go backwards")         \
  X(utf8_in_document, "utf8-in-document", false,                                                   \
    "a document saved as UTF-8, read as such and converted to Windows-1252, or bytes that look "   \
    "like UTF-8 in a document that is read as Windows-1252")                                       \
  X(unfit_character, "unfit-character", true,                                                      \
    "a character Windows-1252 has no code for: the package holds '?' in its place")                \
  X(header_key, "header-key", false, "a general-header key that is repeated or missing")           \
  X(text_too_long, "text-too-long", false,                                                         \
    "a board text or station name longer than the board or the name can show")                     \
  X(after_end_marker, "after-end-marker", false,                                                   \
    "text after \"[fine]\", which the compile still reads")                                        \
  X(misplaced_record, "misplaced-record", true, "a record where the compile does not look for it") \
  X(ambiguous_keyword, "ambiguous-keyword", true,                                                  \
    "a keyword that names more than one record: each reads its values in turn")                    \
  X(dash_keyword, "dash-keyword", true,                                                            \
    "a record keyword with a '-' in it, which the reader passes over")                             \
  X(cut_short, "cut-short", false,                                                                 \
    "an object laid only in part: past the route's end or before its first cell")                  \
  X(value_range, "value-range", true,                                                              \
    "a value that does not fit the byte or word it is kept in: the package holds another")         \
  X(field_order, "field-order", true,                                                              \
    "a record whose values stand in the wrong fields, as its shape shows (a type where a "         \
    "position belongs)")                                                                           \
  X(speed_step, "speed-step", false,                                                               \
    "a speed limit that is no multiple of 5 km/h: the package keeps the nearest step")             \
  X(empty_field, "empty-field", true, "an empty number field, which the compile reads as 0")       \
  X(no_end_marker, "no-end-marker", true,                                                          \
    "a document that ends without its \"[fine]\" line: cut short, and its last field unread")      \
  X(speed_value, "speed-value", false,                                                             \
    "a line, board or restriction speed below 0 or above 350 km/h")                                \
  X(train_value, "train-value", false,                                                             \
    "a braked mass, car count or sand switch that no train has")                                   \
  X(time_value, "time-value", false, "a clock or timetable time that is not a time of day")        \
  X(gradient_value, "gradient-value", false, "a gradient steeper than 80 per mille either way")    \
  X(backward_range, "backward-range", false,                                                       \
    "a mountain, curve, restriction or station whose end comes before its start")                  \
  X(in_station_zone, "in-station-zone", false,                                                     \
    "a signal or board on a station's cell, a signal or its marks on a station's marks")           \
  X(line_above_board, "line-above-board", false,                                                   \
    "a line speed above the speed board that governs it")                                          \
  X(restriction_above_line, "restriction-above-line", false,                                       \
    "a speed restriction faster than the line speed it restricts")                                 \
  X(past_route_end, "past-route-end", false,                                                       \
    "a restriction that starts on the route and runs past its length")                             \
  X(past_terminus, "past-terminus", false,                                                         \
    "a station, signal, board or restriction past the terminus")                                   \
  X(timetable_backwards, "timetable-backwards", false,                                             \
    "a station's timetable time earlier than the one before it")                                   \
  X(departure_before_arrival, "departure-before-arrival", false,                                   \
    "a departure that leaves no time for the stop after the previous departure")                   \
  X(clock_after_departure, "clock-after-departure", false,                                         \
    "a clock that starts the run after the first timetabled departure")                            \
  X(station_order, "station-order", false,                                                         \
    "a station listed after one that lies further along the route")                                \
  X(timetable_impossible, "timetable-impossible", true,                                            \
    "a timetable faster between two timed stations than the speed limits allow")                   \
  X(timetable_tight, "timetable-tight", false,                                                     \
    "a timetable the modelled train cannot keep between two timed stations")                       \
  X(timetable_loose, "timetable-loose", false,                                                     \
    "a note: a timetable with more than half its scheduled running time to spare")

enum class warning_kind {
#define SCENARIO_WARNING_ENUM(name, option, refused, meaning) name,
  SCENARIO_WARNING_LIST(SCENARIO_WARNING_ENUM)
#undef SCENARIO_WARNING_ENUM
};

std::string_view warning_name(warning_kind kind);
std::string_view warning_meaning(warning_kind kind);
// Whether a kind is an error unless the author accepts it (see above).
bool refused_by_default(warning_kind kind);
std::span<const warning_kind> all_warning_kinds();
// The kind of a name as options write it ("unknown-keyword").
std::optional<warning_kind> warning_by_name(std::string_view name);

// A stretch of one line, by column (from 1, in bytes): [begin, end).
struct column_range {
  int begin = 0;
  int end = 0;
  bool operator==(const column_range&) const = default;
};

// Another record that explains a finding: the record that holds a taken
// cell, the record before one out of order. Its columns are the record's
// text, blanks around it left out.
struct related_record {
  source_document document = source_document::none;
  int line = 0;
  column_range columns;
  std::string message;
  bool operator==(const related_record&) const = default;
};

struct finding {
  diagnostic_level level = diagnostic_level::error;
  // Where: the document (none for a fault that has no place) and the line
  // and column (from 1; 0 when not known).
  source_document document = source_document::none;
  int line = 0;
  int column = 0;
  // What an editor marks on the line: the field at the column, or the
  // record's text for a finding about the whole record (column 0). Filled by
  // the checker; empty for a finding with no line.
  column_range range;
  std::string message;
  // An error's fault code, or a warning's kind.
  std::optional<fault_code> code;
  std::optional<warning_kind> kind;
  // Whether this is the compile's own fault.
  bool from_compile = false;
  // The fault's position in metres, as the compile keeps it.
  std::optional<int32_t> position;
  // The records that explain it, filled by the checker.
  std::vector<related_record> related;
};

// "code 16" for a fault, the kind's name for a warning.
std::string finding_tag(const finding& f);

// The document a fault is about, for a message: the one it was found in;
// the kilometric ranges' fault (found once the train document is read) is
// the line description's header's, and a fault of the approach-marker pass
// the train document's, whose restrictions and signals set it off.
source_document fault_source(const compile_fault& fault);

// The message of a fault, without place and tag: what it means, the
// position when the fault recorded one of its own, the record's keyword and,
// for a run-time fault, what went wrong.
std::string fault_message(const compile_fault& fault);

// The compile's own fault as a finding: placed where the compile found it,
// or, when it found it at no record, in its document without a line.
finding finding_of_fault(const compile_fault& fault);

// The text rendering of a place and a message.
void write_diagnostic(std::ostream& out, std::string_view file, int line, int column,
                      diagnostic_level level, std::string_view message, std::string_view tag);
// A finding as text, in the document named `file`.
void write_finding(std::ostream& out, const finding& f, std::string_view file);

}  // namespace compiler
