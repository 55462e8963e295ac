#include "compiler/record_words.h"

#include <array>
#include <string>

#include "runtime/windows1252.h"

namespace compiler {

namespace {

struct record_words {
  record_kind kind;
  std::span<const std::string_view> words;
};

constexpr std::string_view length_words[] = {"length", "route", "route length"};
constexpr std::string_view range_words[] = {"kilometre", "kilometer", "km",       "chainage",
                                            "milepost",  "mileage",   "numbering"};
constexpr std::string_view background_words[] = {"background", "scenery"};
constexpr std::string_view repetition_words[] = {"cab signalling", "cab", "repetition", "code",
                                                 "signal"};
constexpr std::string_view gradient_words[] = {"gradient", "slope", "grade", "incline", "climb"};
constexpr std::string_view curve_words[] = {"curve", "bend", "radius"};
constexpr std::string_view mountain_words[] = {"tunnel", "mountain", "gallery"};
constexpr std::string_view speed_board_words[] = {"speed board", "board", "speed", "sign",
                                                  "maximum speed"};
constexpr std::string_view text_board_words[] = {"text board", "board", "sign", "level crossing",
                                                 "bridge"};
constexpr std::string_view braked_mass_words[] = {"brake", "braked mass", "braking", "mass"};
constexpr std::string_view car_count_words[] = {"car", "coach", "wagon", "vehicle"};
constexpr std::string_view speed_limit_words[] = {"speed limit", "speed", "limit", "line speed"};
constexpr std::string_view adhesion_words[] = {"adhesion", "grip", "friction"};
constexpr std::string_view clock_words[] = {"clock", "time", "start time", "hour"};
constexpr std::string_view sand_words[] = {"sand", "sander"};
constexpr std::string_view signal_words[] = {"signal", "aspect"};
constexpr std::string_view restriction_words[] = {"restriction", "speed restriction", "slowdown",
                                                  "slow order", "speed"};
constexpr std::string_view abbattimento_words[] = {"marker", "mark", "approach"};
constexpr std::string_view station_words[] = {"station", "stop", "halt", "timetable", "platform"};

// In the order of record_kind (a static_assert holds it so).
constexpr record_words table[] = {
    {record_kind::route_length, length_words},
    {record_kind::range_three, range_words},
    {record_kind::range_two, range_words},
    {record_kind::range_one, range_words},
    {record_kind::background_one, background_words},
    {record_kind::background_two, background_words},
    {record_kind::background_three, background_words},
    {record_kind::signal_repetition, repetition_words},
    {record_kind::gradient, gradient_words},
    {record_kind::curve, curve_words},
    {record_kind::mountain, mountain_words},
    {record_kind::speed_board, speed_board_words},
    {record_kind::text_board, text_board_words},
    {record_kind::braked_mass, braked_mass_words},
    {record_kind::car_count, car_count_words},
    {record_kind::speed_limit, speed_limit_words},
    {record_kind::adhesion, adhesion_words},
    {record_kind::clock, clock_words},
    {record_kind::sand, sand_words},
    {record_kind::signal, signal_words},
    {record_kind::restriction, restriction_words},
    {record_kind::abbattimento, abbattimento_words},
    {record_kind::station, station_words},
};

static_assert(std::size(table) == std::size(record_table_data::records),
              "every record has its English words");
static_assert(
    [] {
      for (size_t i = 0; i < std::size(table); ++i)
        if (static_cast<size_t>(table[i].kind) != i) return false;
      return true;
    }(),
    "the English words are listed in the order of record_kind");

}  // namespace

std::span<const std::string_view> english_words_of(record_kind kind) {
  return table[static_cast<size_t>(kind)].words;
}

bool english_word_names(record_kind kind, std::string_view word) {
  const std::string wanted = runtime::lower_text(word);
  for (const std::string_view w : english_words_of(kind)) {
    if (wanted == w) return true;
    if (wanted.size() > w.size() && wanted.starts_with(w)) {
      const std::string_view rest = std::string_view(wanted).substr(w.size());
      if (rest == "s" || rest == "es") return true;
    }
  }
  return false;
}

}  // namespace compiler
