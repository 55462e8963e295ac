#pragma once
// What the checker says of a document's form: the fields of a record on its
// line (too few, too many, a decimal comma, blanks in place of commas, a
// number that does not read), a value outside the slot it is kept in, text
// that is not Windows-1252, texts too long to show, documents given the
// wrong way round.

#include <optional>
#include <string>
#include <string_view>

#include "checker/reading.h"
#include "compiler/record_table.h"
#include "runtime/field_reader.h"

namespace checker {

// Reads a record's values from the rest of its line; warns when the line has
// too few or too many. Null when the record cannot be checked further. The
// values are the reading's until the next line's are read.
const record_values* read_values(reading& rd, const line_at& at, runtime::field_reader& r,
                                 const compiler::record_description& form);

// A number kept in a narrower slot than it is read into: what the package
// will hold in its place, on the value itself.
void warn_values_out_of_slot(reading& rd, const line_at& at,
                             const compiler::record_description& form, const record_values& v);

// A record whose fields are separated by tabs or blanks, not commas: the
// whole line is one keyword field. Said once a document, not once a line;
// true for such a line, whose other warnings would only repeat it.
bool separated_by_blanks(reading& rd, const line_at& at);

// What is wrong with a record read across lines and what to do.
std::string across_reason(const read_across& a);

// A byte-order mark, and bytes that look like UTF-8: the first such
// character of each line.
void check_text_encoding(reading& rd, const line_at& at);

// A board text or a station name longer than the simulator shows.
void check_board_text(reading& rd, const line_at& at, std::string_view text);
void check_station_name(reading& rd, const line_at& at, std::string_view name);

// How a document was read (check_input's readings): a warning for one
// saved as UTF-8 and converted, and one (refused by default) for a
// character Windows-1252 has no code for.
void check_document_encoding(reading& rd, compiler::source_document document);

// A document the reading cannot take at all: empty, or UTF-16 text. What
// to say of it is kept in rd.unreadable; true for such a document.
bool unreadable(reading& rd, compiler::source_document document, std::string_view bytes);

// The one error for a line description without its "[generale]" line.
std::string no_general_line_message();

// Documents given the wrong way round: one finding in place of the dozens
// the reading would give.
std::optional<compiler::finding> swapped_documents(const check_input& input);

}  // namespace checker
