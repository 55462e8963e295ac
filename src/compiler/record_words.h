#pragma once
// The English words an author may look a record up by ("tunnel" finds
// "montagna", "speed" the speed limits, boards and restrictions). One table
// for every reader of it: help, the format reference and the editor.

#include <span>
#include <string_view>

#include "compiler/record_table.h"

namespace compiler {

// The English words of a record, lower case, most telling first.
std::span<const std::string_view> english_words_of(record_kind kind);

// Whether `word` (any case; a plural "s" or "es" allowed) is one of the
// record's English words.
bool english_word_names(record_kind kind, std::string_view word);

}  // namespace compiler
