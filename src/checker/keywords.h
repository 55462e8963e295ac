#pragma once
// The keywords of the records as the checker looks a line's keyword up, and
// document text as a message quotes it.

#include <string>
#include <string_view>
#include <vector>

#include "checker/reading.h"
#include "compiler/record_table.h"

namespace checker {

// Document text quoted in a message is cut to this many bytes.
inline constexpr size_t quoted_length = 40;

// The text without the blanks and tabs around it.
std::string_view trim(std::string_view s);
// Document text (Windows-1252) for a message (UTF-8), in quotes, cut short,
// its control characters shown as they are typed.
std::string quote(std::string_view text);

// The keywords of one place, as a misspelling is compared with them.
const std::vector<std::string>& keywords_of(compiler::record_place place);
// The records of `place` that take `field` as their keyword.
std::vector<compiler::record_kind> matching_kinds(std::string_view field,
                                                  compiler::record_place place);
bool any_kind_matches(std::string_view field, compiler::record_place place);
bool is_section_header(std::string_view field);

// matching_kinds, remembered for the first keywords of a reading.
const std::vector<compiler::record_kind>& kinds_of(reading& r, const std::string& keyword,
                                                   compiler::record_place place);

}  // namespace checker
