#pragma once
// The fields the route model reads from each record, by the names the
// record table gives them: each index is looked up in the table when the
// code is compiled, and a name the table does not list does not compile.

#include <cstddef>
#include <string_view>

#include "compiler/record_table.h"

namespace route::field {

using compiler::record_kind;

// The index (from 0, after the keyword) of the field of record `kind` named
// `name`.
consteval size_t index_of(record_kind kind, std::string_view name) {
  const auto fields = compiler::record_of(kind).fields;
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return i;
  throw "the record table has no field of this name";
}

inline constexpr size_t range_start = index_of(record_kind::range_one, "start");
inline constexpr size_t range_reference = index_of(record_kind::range_one, "reference");
inline constexpr size_t range_in_use = index_of(record_kind::range_one, "in use");
inline constexpr size_t route_length = index_of(record_kind::route_length, "length");

inline constexpr size_t gradient_start = index_of(record_kind::gradient, "start");
inline constexpr size_t gradient_value = index_of(record_kind::gradient, "gradient");
inline constexpr size_t curve_start = index_of(record_kind::curve, "start");
inline constexpr size_t curve_length = index_of(record_kind::curve, "length");
inline constexpr size_t mountain_start = index_of(record_kind::mountain, "start");
inline constexpr size_t mountain_end = index_of(record_kind::mountain, "end");
inline constexpr size_t mountain_type = index_of(record_kind::mountain, "type");
inline constexpr size_t board_position = index_of(record_kind::speed_board, "position");
inline constexpr size_t board_s[3] = {index_of(record_kind::speed_board, "speed A, s"),
                                      index_of(record_kind::speed_board, "speed B, s"),
                                      index_of(record_kind::speed_board, "speed C, s")};
inline constexpr size_t board_d[3] = {index_of(record_kind::speed_board, "speed A, d"),
                                      index_of(record_kind::speed_board, "speed B, d"),
                                      index_of(record_kind::speed_board, "speed C, d")};
inline constexpr size_t board_s_stripes = index_of(record_kind::speed_board, "stripes, s");
inline constexpr size_t board_d_stripes = index_of(record_kind::speed_board, "stripes, d");
inline constexpr size_t text_board_position = index_of(record_kind::text_board, "position");
inline constexpr size_t text_board_text = index_of(record_kind::text_board, "text");

inline constexpr size_t braked_mass = index_of(record_kind::braked_mass, "percentage");
inline constexpr size_t car_count = index_of(record_kind::car_count, "cars");
inline constexpr size_t clock_hour = index_of(record_kind::clock, "hour");
inline constexpr size_t clock_minute = index_of(record_kind::clock, "minute");
inline constexpr size_t clock_second = index_of(record_kind::clock, "second");
inline constexpr size_t sand = index_of(record_kind::sand, "sand");
inline constexpr size_t speed_position = index_of(record_kind::speed_limit, "position");
inline constexpr size_t speed_value = index_of(record_kind::speed_limit, "speed");
inline constexpr size_t adhesion_position = index_of(record_kind::adhesion, "position");
inline constexpr size_t adhesion_value = index_of(record_kind::adhesion, "value");
inline constexpr size_t signal_position = index_of(record_kind::signal, "position");
inline constexpr size_t signal_sx = index_of(record_kind::signal, "sx");
inline constexpr size_t signal_s[3] = {index_of(record_kind::signal, "s1"),
                                       index_of(record_kind::signal, "s2"),
                                       index_of(record_kind::signal, "s3")};
inline constexpr size_t signal_rapp = index_of(record_kind::signal, "rapp");
inline constexpr size_t signal_dx = index_of(record_kind::signal, "dx");
inline constexpr size_t signal_d[3] = {index_of(record_kind::signal, "d1"),
                                       index_of(record_kind::signal, "d2"),
                                       index_of(record_kind::signal, "d3")};
inline constexpr size_t signal_tempo = index_of(record_kind::signal, "tempo");
inline constexpr size_t restriction_start = index_of(record_kind::restriction, "start");
inline constexpr size_t restriction_speed = index_of(record_kind::restriction, "speed");
inline constexpr size_t restriction_length = index_of(record_kind::restriction, "length");
inline constexpr size_t restriction_f_tt = index_of(record_kind::restriction, "f_tt");
inline constexpr size_t restriction_f_ta = index_of(record_kind::restriction, "f_ta");
inline constexpr size_t restriction_d_v = index_of(record_kind::restriction, "d_v");
inline constexpr size_t approach_position = index_of(record_kind::abbattimento, "position");
inline constexpr size_t station_position = index_of(record_kind::station, "position");
inline constexpr size_t station_type = index_of(record_kind::station, "type");
inline constexpr size_t station_length = index_of(record_kind::station, "length");
inline constexpr size_t station_stop = index_of(record_kind::station, "stop seconds");
inline constexpr size_t station_hour = index_of(record_kind::station, "hour");
inline constexpr size_t station_minute = index_of(record_kind::station, "minute");
inline constexpr size_t station_second = index_of(record_kind::station, "second");
inline constexpr size_t station_name = index_of(record_kind::station, "name");

}  // namespace route::field
