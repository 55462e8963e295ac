#pragma once
// The lines of a document as the field reader ends them: at CR, LF or
// CR LF. The checker reads a document a line at a time with them, and the
// language server finds each line's records.

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

namespace runtime {

// Calls take(line) with each line's text, without its end, until it
// returns false; nothing is kept, so a document of millions of lines costs
// no list of them. A text that ends with a line end has no line after it,
// unless `with_last_empty`.
template <typename Take>
void each_line(std::string_view text, bool with_last_empty, Take take) {
  size_t start = 0;
  // The first '\n' at or after start, or the end of the text.
  size_t newline = std::min(text.find('\n'), text.size());
  while (start < text.size() || (with_last_empty && start == text.size())) {
    // The line ends at its first '\n' or '\r', whichever comes first: two
    // searches of the library's, faster than a test of every byte. The '\n'
    // found is kept while lines end at '\r' alone before it, so that a
    // document of those is not searched to its end for every line.
    if (newline < start) {
      newline = std::min(text.find('\n', start), text.size());
    }
    size_t end = newline;
    const size_t carriage_return = text.substr(0, end).find('\r', start);
    if (carriage_return != std::string_view::npos) end = carriage_return;
    if (!take(text.substr(start, end - start))) return;
    if (end == text.size()) break;
    if (text[end] == '\r') ++end;
    if (end < text.size() && text[end] == '\n') ++end;
    start = end;
  }
}

// Every line, without its end. A text that ends with a line end has no line
// after it, unless `with_last_empty` (an editor shows one there).
std::vector<std::string_view> split_lines(std::string_view text, bool with_last_empty = false);

// The text of the lines numbered `numbers` (from 1, ascending), in one pass
// that keeps nothing else: a document of millions of lines is not split
// whole for the few lines a report names. A number past the last line gives
// an empty line.
std::vector<std::string_view> lines_numbered(std::string_view text, std::span<const int> numbers);

}  // namespace runtime
