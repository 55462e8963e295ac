// libFuzzer target: arbitrary bytes as the replacement journal a run finds in
// its directory (see journal_fuzz_input.h).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "test_support/journal_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!test_support::run_journal_fuzz_input(
          std::string_view(reinterpret_cast<const char*>(data), size)))
    __builtin_trap();
  return 0;
}
