#include "runtime/document_encoding.h"

#include <cstdint>
#include <optional>

#include "runtime/windows1252.h"

namespace runtime {

namespace {

constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";

// The length of the valid UTF-8 sequence at `at` (1 for ASCII), or 0.
size_t sequence_length(std::string_view s, size_t at) {
  const auto lead = static_cast<unsigned char>(s[at]);
  if (lead < 0x80) return 1;
  const size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
                   : lead >= 0xE0 && lead <= 0xEF ? 3
                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                  : 0;
  if (n == 0 || at + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[at + k]) & 0xC0) != 0x80) return 0;
  const auto second = static_cast<unsigned char>(s[at + 1]);
  // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
    return 0;
  return n;
}

// Whether `s` is UTF-8 throughout; `beyond_ascii` tells whether it holds a
// character beyond ASCII.
bool valid_utf8(std::string_view s, bool* beyond_ascii) {
  *beyond_ascii = false;
  for (size_t i = 0; i < s.size();) {
    const size_t n = sequence_length(s, i);
    if (n == 0) return false;
    *beyond_ascii = *beyond_ascii || n > 1;
    i += n;
  }
  return true;
}

// The line and column (from 1) of byte `at` of `text`, whose lines end at
// CR, LF or CR LF as the field reader ends them.
void place_of(std::string_view text, size_t at, int* line, int* column) {
  *line = 1;
  size_t line_start = 0;
  for (size_t i = 0; i < at; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n'))) {
      ++*line;
      line_start = i + 1;
    }
  }
  *column = static_cast<int>(at - line_start) + 1;
}

// Converts UTF-8 to Windows-1252, noting the first character that has no
// code there. A byte that is not UTF-8 (in an editor's text only) is one
// such character.
decoded_document converted(std::string_view utf8, text_encoding encoding) {
  decoded_document d;
  d.reading.encoding = encoding;
  d.text.reserve(utf8.size());
  std::optional<size_t> unfit_at;
  std::string unfit;
  for (size_t i = 0; i < utf8.size();) {
    // A run of ASCII, most of any document, is the same bytes in both.
    size_t ascii = i;
    while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
    if (ascii > i) {
      d.text.append(utf8.substr(i, ascii - i));
      i = ascii;
      continue;
    }
    size_t n = sequence_length(utf8, i);
    if (n == 0) n = 1;
    const std::string_view character = utf8.substr(i, n);
    const std::string byte = n == 1 ? std::string("?") : to_windows1252(character);
    if (byte == "?" && !unfit_at) {
      unfit_at = d.text.size();
      unfit = std::string(character);
    }
    d.text += byte;
    i += n;
  }
  if (unfit_at) {
    unfit_character u;
    place_of(d.text, *unfit_at, &u.line, &u.column);
    u.character = std::move(unfit);
    d.reading.unfit = std::move(u);
  }
  return d;
}

}  // namespace

// UTF-16 text: a byte-order mark, or a zero in every other byte of its
// beginning (ASCII text in UTF-16 without a mark). What shows it, or "".
std::string utf16_sign(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return "it begins with bytes FF FE";
  if (bytes.starts_with("\xFE\xFF")) return "it begins with bytes FE FF";
  const std::string_view start = bytes.substr(0, 256);
  if (start.size() < 4) return "";
  size_t zero_even = 0, zero_odd = 0;
  for (size_t i = 0; i < start.size(); ++i)
    if (start[i] == '\0') ++(i % 2 == 0 ? zero_even : zero_odd);
  const size_t half = start.size() / 2;
  if (zero_odd * 4 >= half * 3 || zero_even * 4 >= half * 3) return "every other byte is 00";
  return "";
}

decoded_document decode_document(std::string_view bytes) {
  if (std::string sign = utf16_sign(bytes); !sign.empty()) {
    decoded_document d{std::string(bytes), {}};
    d.reading.encoding = text_encoding::utf16;
    d.reading.utf16_sign = std::move(sign);
    return d;
  }
  bool beyond_ascii = false;
  if (bytes.starts_with(utf8_mark)) {
    const std::string_view rest = bytes.substr(utf8_mark.size());
    if (valid_utf8(rest, &beyond_ascii)) return converted(rest, text_encoding::utf8_with_mark);
  } else if (valid_utf8(bytes, &beyond_ascii) && beyond_ascii) {
    return converted(bytes, text_encoding::utf8);
  }
  return {std::string(bytes), {}};
}

decoded_document decode_editor_text(std::string_view utf8) {
  // An editor that keeps the byte-order mark as a character: it is no text.
  if (utf8.starts_with(utf8_mark)) utf8.remove_prefix(utf8_mark.size());
  decoded_document d = converted(utf8, text_encoding::windows1252);
  d.reading.encoding = text_encoding::windows1252;
  return d;
}

std::string code_point_name(std::string_view utf8_character) {
  if (utf8_character.empty()) return "";
  const auto lead = static_cast<unsigned char>(utf8_character[0]);
  const size_t n = utf8_character.size();
  uint32_t cp = n == 1 ? lead : lead & (0x7F >> n);
  for (size_t k = 1; k < n; ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(utf8_character[k]) & 0x3F);
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string digits;
  for (uint32_t v = cp; v > 0 || digits.size() < 4; v >>= 4)
    digits.insert(digits.begin(), hex[v & 15]);
  return "U+" + digits;
}

}  // namespace runtime
