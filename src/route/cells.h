#pragma once
// What both builders of the route model read from a compiled grid and table:
// the stretch bytes as runs, the objects of the cells, the restrictions'
// boards and the stations' entries.

#include <cstdint>
#include <vector>

#include "model/scenario_table.h"
#include "model/track_grid.h"
#include "route/route_model.h"

namespace route {

// The cells first .. last whose byte `slot` holds the same value.
struct byte_run {
  int32_t first_cell = 0;
  int32_t last_cell = 0;
  uint8_t raw = 0;
};
std::vector<byte_run> byte_runs(const model::track_grid& grid, uint8_t model::track_cell::*slot);

// A cell's words as its object holds them: in cell 1 the first two words
// are the package's stamps, and an object there had them 0.
int16_t object_w2(const model::track_grid& grid, int32_t cell);
int16_t object_w4(const model::track_grid& grid, int32_t cell);

// The restrictions the grid's boards show, in route order: the warning and
// countdown boards before a start, the start, and the end that closes it.
// Start and end are the boards' metres; the speeds those of the start board.
std::vector<restriction> restrictions_of_grid(const model::track_grid& grid);

// The marker cells of the grid (mountain, approach and plain markers).
std::vector<marker> markers_of_grid(const model::track_grid& grid);

// The station of scenario entry `entry` as the compile stored it.
station station_of_entry(const model::scenario_table& table, const model::track_grid& grid,
                         int entry);

// The cell of the grid holding the station of `entry`, or -1.
int32_t station_cell_of(const model::track_grid& grid, int entry);

// The point cell of metre p when it lies inside the grid and holds an
// object of `kind`; -1 otherwise.
int32_t object_cell(const model::track_grid& grid, int64_t p, uint8_t kind);

// The metre up to which the compile fills the stretch bytes: the start of
// the grid's third-last cell.
int32_t stretch_bytes_end(int32_t last_cell);

// The train's values kept in the table's route and train entries.
train_values train_of_table(const model::scenario_table& table);

}  // namespace route
