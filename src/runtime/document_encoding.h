#pragma once
// How a document's bytes are read as the Windows-1252 text the compile
// takes. Authors save documents the way their editor does: Windows-1252
// ("ANSI"), UTF-8 with or without a byte-order mark (the default of most
// editors today), now and then UTF-16. The reading is:
//
// - bytes that are valid UTF-8 and hold at least one character beyond
//   ASCII, or that begin with the UTF-8 byte-order mark, are UTF-8: the mark
//   is dropped and the text converted to Windows-1252, so that "CITTÀ" is
//   read as its author wrote it. A character Windows-1252 has no code for
//   becomes '?', and the first one is kept for an error;
// - UTF-16 (a byte-order mark FF FE or FE FF, or a zero in every other byte
//   of its beginning) is not converted: it is named, for an error that says
//   how to save it;
// - anything else is Windows-1252 already and is read byte for byte (a
//   Windows-1252 text is valid UTF-8 only when its accented letters come in
//   pairs that no Italian text writes, such as "Ã€").
//
// Lines and their numbers are the same in both texts; a column past a
// converted character counts the converted bytes.

#include <optional>
#include <string>
#include <string_view>

namespace runtime {

enum class text_encoding { windows1252, utf8, utf8_with_mark, utf16 };

// A character Windows-1252 has no code for: its line and column (from 1,
// in the converted text, where it stands as '?') and the character itself
// (UTF-8).
struct unfit_character {
  int line = 0;
  int column = 0;
  std::string character;
  bool operator==(const unfit_character&) const = default;
};

struct text_reading {
  text_encoding encoding = text_encoding::windows1252;
  std::optional<unfit_character> unfit;
  // For UTF-16: what shows it ("it begins with bytes FF FE").
  std::string utf16_sign;
  bool operator==(const text_reading&) const = default;
};

struct decoded_document {
  std::string text;  // Windows-1252
  text_reading reading;
};

// A document's bytes as the compile reads them (see above).
decoded_document decode_document(std::string_view bytes);

// The UTF-8 text an editor holds as the compile reads it: converted to
// Windows-1252, with the first character that has no code there.
decoded_document decode_editor_text(std::string_view utf8);

// What shows that `bytes` are UTF-16 text ("it begins with bytes FF FE",
// "every other byte is 00"), or "" when they are not.
std::string utf16_sign(std::string_view bytes);

// "U+0396" for a character given as UTF-8.
std::string code_point_name(std::string_view utf8_character);

}  // namespace runtime
