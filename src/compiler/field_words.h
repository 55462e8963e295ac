#pragma once
// How a message names a field of a record whose value could not be read.

#include <string>
#include <string_view>

#include "compiler/record_table.h"

namespace compiler {

// The values a number field's storage holds: "0 to 255".
std::string_view storage_range(field_storage storage);

// The reader's words for a value it could not read, with the field named
// and, for a number too large for its storage, the values it takes:
// "300 does not fit its field" becomes "300 does not fit the field
// "master", which takes 0 to 255"; other words name the field after them
// ("... for the field "gradient"").
std::string field_fault_words(std::string_view reader_words, const record_field& field);

}  // namespace compiler
