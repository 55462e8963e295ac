#pragma once
// The route as a railway: its length and kilometres, its curves, gradients
// and tunnels, its speed limits (line speeds, speed boards, restrictions with
// their boards), its stations, signals, text boards and markers, and the
// train's own values. Every reader of a route (the checker's railway rules,
// inspect, render, the view, the language server's hover, outline and inlay
// hints) reads this model instead of the package's bytes or its own reading
// of the documents.
//
// Two builders, one model:
//
//   model_of_documents(compiled, line_text, train_text), model_of_records
//     from the two source documents, read a record a line (the reading of
//     route/document_records.h, which the language server shares), and the
//     scenario their compile built. Each element carries the values as the author
//     wrote them and the place of its record (document, line, columns);
//     what only the compile works out (a station's zone, the cells that
//     hold a restriction's boards, the markers) comes from the compiled
//     scenario. Used by check, compile and the language server.
//
//   model_of_package(package)
//     from a package's bytes alone (inspect, render and view of a package):
//     the same elements decoded from the cells and the table, with no
//     places. Curves come from the plan's points: each metre's turn names
//     its class exactly when the package was read whole; from the trace of
//     a long plan (samples metres apart) their ends are as close as the
//     samples.
//
// Positions are route metres (from the route's start); `end` is the first
// metre past an element (a stretch covers start .. end - 1). The line's own
// kilometre of a metre is kilometre_of() (model/line_kilometre.h's formula).
// Speeds are in km/h, gradients in per mille, times in seconds of the day.
// Texts are Windows-1252, as the documents and the package hold them.
//
// The model is plain data: build it once, pass it by const reference.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/faults.h"
#include "model/line_kilometre.h"
#include "model/package_reader.h"
#include "model/scenario.h"
#include "route/document_records.h"

namespace route {

// Where an element was written: its document, the record's line and the
// columns its text spans on that line, counted from 1 as messages count
// them (end_column one past the record's last character). An element read
// from a package has no place (document none, line 0).
struct source_place {
  compiler::source_document document = compiler::source_document::none;
  int line = 0;
  int first_column = 0;
  int end_column = 0;

  bool known() const { return line > 0; }
};

// A value of the train document's header with the place it was written.
struct written_value {
  int64_t value = 0;
  source_place place;
  bool present = false;  // false when the document does not give it
};

enum class side { left, right };

struct curve {
  side turns = side::right;
  int curve_class = 0;  // 1 .. 6, sharper with each
  int32_t radius = 0;   // metres
  int32_t start = 0;
  int32_t end = 0;  // as written (start + length); the plan bends up to its last metre at most
  source_place place;
};

// From `start` up to the next gradient (or the end of the grid's gradients).
struct gradient {
  int32_t start = 0;
  int32_t end = 0;
  int32_t per_mille = 0;  // rising in the running direction positive
  source_place place;
};

// A mountain stretch: a tunnel of `kind` (the type as written; the package
// keeps 3 for one that begins close behind the previous one).
struct tunnel {
  int32_t start = 0;
  int32_t end = 0;
  int32_t kind = 0;
  source_place place;
};

// A stretch with one value: a line speed (km/h) or an adhesion value, from
// `start` up to the next record of its kind.
struct stretch_value {
  int32_t start = 0;
  int32_t end = 0;
  int32_t value = 0;
  source_place place;
};

// A speed board: three categories (A, B, C) of an "s" and a "d" speed, and
// the stripes of each group.
struct speed_board {
  int32_t position = 0;
  std::array<int32_t, 3> s_kmh{};
  std::array<int32_t, 3> d_kmh{};
  int32_t s_stripes = 0;
  int32_t d_stripes = 0;
  int32_t cell = -1;
  source_place place;
};

enum class board_kind { warning, countdown, start, end };

// A board the compile laid for a restriction, in the cell `cell`.
struct restriction_board {
  board_kind kind = board_kind::start;
  int32_t cell = 0;
  int32_t metre = 0;  // the position the board stands for
};

struct restriction {
  int32_t start = 0;
  int32_t end = 0;  // start + length as written; the end board's metre from a package
  int32_t kmh = 0;
  int32_t second_kmh = 0;  // d_v; 0 for none
  int32_t f_tt = 0;
  bool countdown = false;                 // f_ta: countdown boards before the warning board
  std::vector<restriction_board> boards;  // in route order
  source_place place;
};

struct station {
  int entry = 0;  // its entry of the scenario table (1 up)
  int32_t position = 0;
  int type = 0;
  int32_t length = 0;      // as written (it sets the zone; a package does not keep it)
  int32_t zone_start = 0;  // the zone the compile gave it
  int32_t zone_end = 0;
  int32_t station_cell = -1;  // -1 for types without one
  int32_t stop_seconds = 0;
  int64_t time = 0;  // seconds of the day: the departure, or the arrival at the terminus
  std::string name;
  source_place place;
};

struct signal {
  int32_t position = 0;
  int32_t sx = 0;
  std::array<int32_t, 3> s{};
  int32_t rapp = 0;
  int32_t dx = 0;
  std::array<int32_t, 3> d{};
  int32_t tempo = 0;
  int32_t cell = -1;
  source_place place;
};

struct text_board {
  int32_t position = 0;
  std::string text;
  int entry = 0;
  int32_t cell = -1;
  source_place place;
};

enum class marker_kind { mountain, approach, plain };

// A marker cell: every fourth cell of a tunnel of type above 10, the
// approach markers of restrictions and of "abbattimento" records, and the
// plain markers inside a slow restriction.
struct marker {
  marker_kind kind = marker_kind::plain;
  int32_t cell = 0;
  int32_t metre = 0;  // the first metre of its cell
  int32_t value = 0;
  source_place place;  // the "abbattimento" record that asked for it, when one did
};

// The train's values from the train document's header.
struct train_values {
  written_value braked_mass_percent;
  written_value car_count;
  written_value clock_hour, clock_minute, clock_second;
  written_value sand;
};

struct route_model {
  bool from_documents = false;  // else from a package: no places
  int32_t length = 0;           // metres; the grid runs on past it
  source_place length_place;
  int32_t last_cell = -1;  // the grid's last cell; -1 without a grid

  std::vector<model::kilometric_range> kilometres;  // in use, by start
  std::vector<curve> curves;
  std::vector<gradient> gradients;
  std::vector<tunnel> tunnels;
  std::vector<stretch_value> line_speeds;
  std::vector<stretch_value> adhesion;
  std::vector<speed_board> speed_boards;
  std::vector<restriction> restrictions;
  std::vector<station> stations;
  std::vector<signal> signals;
  std::vector<text_board> text_boards;
  std::vector<marker> markers;
  train_values train;
};

// From a package as read: its table, grid and plan rows (or trace).
route_model model_of_package(const model::package& p);

// From the documents (as they stand on disk, Windows-1252; nullopt for a
// document not given) and the scenario their compile built.
route_model model_of_documents(const model::scenario& compiled,
                               std::optional<std::string_view> line_description,
                               std::optional<std::string_view> train_document);

// The same from documents already read a record a line (a null document is
// one not given). A scenario with no grid gives the elements as written,
// without what only the compile works out.
route_model model_of_records(const model::scenario& compiled,
                             const std::vector<record_line>* line_description,
                             const std::vector<record_line>* train_document);

// The line's metre at route metre m; the route metre itself where no
// kilometric range is in force.
int64_t kilometre_of(const route_model& r, int64_t m);

// The radius of a curve class, 0 for a class that does not exist.
int32_t class_radius(int curve_class);

}  // namespace route

namespace route {

// What the route has at one cell of its grid: the names of the objects the
// cell holds ("signal", "station", "restriction start", ...; none: empty),
// and the gradient and line speed in force at its metres (when set).
struct cell_contents {
  std::vector<std::string> objects;
  std::optional<int32_t> gradient;
  std::optional<int32_t> line_speed;
};
cell_contents contents_of_cell(const route_model& r, int32_t cell);

}  // namespace route
