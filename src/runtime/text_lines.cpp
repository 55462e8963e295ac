#include "runtime/text_lines.h"

namespace runtime {

std::vector<std::string_view> split_lines(std::string_view text, bool with_last_empty) {
  std::vector<std::string_view> lines;
  each_line(text, with_last_empty, [&](std::string_view line) {
    lines.push_back(line);
    return true;
  });
  return lines;
}

std::vector<std::string_view> lines_numbered(std::string_view text, std::span<const int> numbers) {
  std::vector<std::string_view> out(numbers.size());
  size_t next = 0;
  int number = 0;
  each_line(text, false, [&](std::string_view line) {
    ++number;
    while (next < numbers.size() && numbers[next] < number) ++next;
    while (next < numbers.size() && numbers[next] == number) out[next++] = line;
    return next < numbers.size();
  });
  return out;
}

}  // namespace runtime
