#pragma once
// What the author can set for the server, in the editor's settings under
// "scenario" (or in the initialization options):
//
//   inlayHints       false to show no inlay hints (true)
//   maxDiagnostics   the most diagnostics one document shows (1000; 2 to
//                    100000), the last a note of how many were left out
//   loneRouteLength  the route, in metres, a train document with no line
//                    description beside it is checked on (1 000 000; 50 to
//                    1 000 000)
//
// A member of another type, or an unknown one, is passed over; a number out
// of its range is brought into it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/diagnostics.h"
#include "model/route_extent.h"

namespace lsp {

struct server_settings {
  bool inlay_hints = true;
  size_t max_diagnostics = lsp::max_diagnostics;
  int32_t lone_route_metres = model::longest_route;
  bool operator==(const server_settings&) const = default;
};

// `settings` with the members of `given` (an object) taken in; returns a
// line for each member passed over.
std::vector<std::string> take_settings(server_settings& settings, const nlohmann::json& given);

}  // namespace lsp
