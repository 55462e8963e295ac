#pragma once
// The units of the package format, each named once: the length of a grid
// cell and the three stretch bytes every cell carries (speed limit, gradient,
// adhesion). How objects pack their values into a cell's words is in
// cell_words.h; how far the grid runs past the route is in route_extent.h.

#include <cstdint>

#include "model/rounding.h"

namespace model {

// One cell of the track grid covers this many metres of route: cell k
// covers metres 50 k .. 50 k + 49.
inline constexpr int32_t cell_length = 50;

// The first route metre of cell `cell` (64 bits: a hostile file may hold
// any number of cells).
inline constexpr int64_t cell_start_metre(int64_t cell) {
  return cell * cell_length;
}

// The speed byte (b13): a line speed limit in steps of 5 km/h.
inline constexpr int32_t speed_step_kmh = 5;
// The byte of a speed in km/h, rounded to the nearest step; false when it
// does not fit the byte.
inline bool pack_speed_byte(int32_t kmh, uint8_t* out) {
  return round_to_u8(kmh / double{speed_step_kmh}, out);
}
inline constexpr int32_t speed_byte_kmh(uint8_t raw) {
  return raw * speed_step_kmh;
}

// The gradient byte (b14): the gradient in per mille plus this offset. A
// byte of 0 is a cell the compiler never reached (the last cells of the
// grid), not -100 per mille.
inline constexpr int32_t gradient_byte_offset = 100;
inline constexpr int64_t gradient_byte_value(int32_t per_mille) {
  return static_cast<int64_t>(per_mille) + gradient_byte_offset;
}
inline constexpr bool gradient_byte_set(uint8_t raw) {
  return raw != 0;
}
inline constexpr int32_t gradient_byte_per_mille(uint8_t raw) {
  return raw - gradient_byte_offset;
}

// The adhesion byte (b15): the adhesion value as written, its low 8 bits.
inline constexpr uint8_t adhesion_byte(int32_t value) {
  return static_cast<uint8_t>(value);
}

}  // namespace model

namespace model {

// The curve classes 1 to 6: the plan turns by this many radians each metre
// of a curve (index 0: no class), and the radius that is, in metres.
inline constexpr int curve_classes = 6;
inline constexpr double curve_class_turning[curve_classes + 1] = {0,     0.0001, 0.0002, 0.0004,
                                                                  0.001, 0.002,  0.003};
inline constexpr int32_t curve_class_radius[curve_classes + 1] = {0,    10000, 5000, 2500,
                                                                  1000, 500,   333};

}  // namespace model
