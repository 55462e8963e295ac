#include "model/format_units.h"
#include "route/route_model.h"

namespace route {

namespace {

template <typename Stretch>
std::optional<int32_t> in_force(const std::vector<Stretch>& stretches, int64_t metre) {
  for (const Stretch& s : stretches)
    if (s.start <= metre && metre < s.end) return s.value;
  return std::nullopt;
}

const char* board_name(board_kind k) {
  switch (k) {
    case board_kind::warning:
      return "restriction warning";
    case board_kind::countdown:
      return "countdown";
    case board_kind::start:
      return "restriction start";
    case board_kind::end:
      return "restriction end";
  }
  return "";
}

const char* marker_name(marker_kind k) {
  switch (k) {
    case marker_kind::mountain:
      return "mountain marker";
    case marker_kind::approach:
      return "approach marker";
    case marker_kind::plain:
      return "plain marker";
  }
  return "";
}

}  // namespace

cell_contents contents_of_cell(const route_model& r, int32_t cell) {
  cell_contents c;
  for (const signal& s : r.signals)
    if (s.cell == cell) c.objects.push_back("signal");
  for (const speed_board& b : r.speed_boards)
    if (b.cell == cell) c.objects.push_back("speed board");
  for (const text_board& b : r.text_boards)
    if (b.cell == cell) c.objects.push_back("text board");
  for (const station& s : r.stations)
    if (s.station_cell == cell) c.objects.push_back("station");
  for (const restriction& x : r.restrictions)
    for (const restriction_board& b : x.boards)
      if (b.cell == cell) c.objects.push_back(board_name(b.kind));
  for (const marker& m : r.markers)
    if (m.cell == cell) c.objects.push_back(marker_name(m.kind));
  const int64_t metre = model::cell_start_metre(cell);
  for (const gradient& g : r.gradients)
    if (g.start <= metre && metre < g.end) c.gradient = g.per_mille;
  c.line_speed = in_force(r.line_speeds, metre);
  return c;
}

}  // namespace route
