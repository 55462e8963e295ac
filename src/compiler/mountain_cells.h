#pragma once
// The cells a mountain stretch covers, for the compile that lays it and the
// checker that says where it runs beyond the grid.

#include <cstdint>

namespace compiler {

// The cells a mountain stretch from metre `start` to metre `end` covers,
// first to last, before they are cut to the grid (none when first > last).
struct mountain_cells {
  int64_t first;
  int64_t last;
};
mountain_cells cells_of_mountain(int32_t start, int32_t end);

}  // namespace compiler
