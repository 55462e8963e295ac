#include "model/track_grid.h"

#include "model/format_units.h"
#include "model/rounding.h"
#include "model/route_extent.h"

namespace model {

bool is_known_kind(uint8_t kind) {
  switch (kind) {
    case kind_empty:
    case kind_signal:
    case kind_restriction_end:
    case kind_restriction_start:
    case kind_restriction_warning:
    case kind_countdown:
    case kind_speed_board:
    case kind_station:
    case kind_mountain_marker:
    case kind_approach_marker:
    case kind_plain_marker:
    case kind_text_board:
      return true;
    default:
      return false;
  }
}

int32_t point_cell(int32_t p) {
  return static_cast<int32_t>(round_half_even(p / double{cell_length} + 1));
}

int32_t stretch_cell(int32_t p) {
  return static_cast<int32_t>(round_half_even(p / double{cell_length}));
}

int32_t object_metre(int32_t cell, uint8_t kind) {
  switch (kind) {
    case kind_countdown:
    case kind_mountain_marker:
    case kind_approach_marker:
    case kind_plain_marker:
      return cell * cell_length;
    case kind_station:
      return (cell + 1) * cell_length;
    default:
      return (cell - 1) * cell_length;
  }
}

int32_t last_cell_index(int32_t route_length) {
  return static_cast<int32_t>(
      round_half_even((route_length + double{metres_past_route}) / cell_length));
}

}  // namespace model
