#pragma once
// For every fault code of the fault list, a small pair of documents that
// reaches it: the compiler's table of faults, and the tool's test that a
// compile that fails has its error in the check at the same place, share
// them.

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// Which source documents the generator's run leaves on disk.
enum left_on_disk { none = 0, line_doc = 1, train_doc = 2, both = 3 };

struct fault_case {
  const char* name;
  std::string line;
  std::string train;
  int32_t code;
  int32_t position;
  left_on_disk left;
  bool package;
};

// One case at least for each code; a case of the code 101 (no line
// description) stands for a line description that is not there at all.
std::vector<fault_case> fault_cases();

}  // namespace test_support
