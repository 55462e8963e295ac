#include "compiler/field_words.h"

namespace compiler {

std::string_view storage_range(field_storage storage) {
  switch (storage) {
    case field_storage::i32:
      return "-2147483648 to 2147483647";
    case field_storage::i16:
      return "-32768 to 32767";
    case field_storage::u8:
      return "0 to 255";
    case field_storage::text:
      return "any text";
  }
  return "";
}

std::string field_fault_words(std::string_view reader_words, const record_field& field) {
  constexpr std::string_view misfit = " does not fit its field";
  const std::string name = "the field \"" + std::string(field.name) + "\"";
  if (reader_words.ends_with(misfit))
    return std::string(reader_words.substr(0, reader_words.size() - misfit.size())) +
           " does not fit " + name + ", which takes " + std::string(storage_range(field.storage));
  return std::string(reader_words) + " for " + name;
}

}  // namespace compiler
