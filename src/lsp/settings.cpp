#include "lsp/settings.h"

#include <algorithm>

namespace lsp {

using nlohmann::json;

std::vector<std::string> take_settings(server_settings& settings, const json& given) {
  std::vector<std::string> passed_over;
  if (!given.is_object()) return passed_over;
  auto whole = [&](const std::string& key, const json& v, int64_t low, int64_t high, auto& into) {
    if (!v.is_number_integer()) {
      passed_over.push_back(key + " is a whole number");
      return;
    }
    const int64_t n = v.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(
                                                   v.get<uint64_t>(), static_cast<uint64_t>(high)))
                                             : v.get<int64_t>();
    into = static_cast<std::remove_reference_t<decltype(into)>>(std::clamp(n, low, high));
  };
  for (const auto& [key, v] : given.items()) {
    if (key == "inlayHints") {
      if (v.is_boolean())
        settings.inlay_hints = v.get<bool>();
      else
        passed_over.push_back("inlayHints is true or false");
    } else if (key == "maxDiagnostics") {
      whole(key, v, 2, 100000, settings.max_diagnostics);
    } else if (key == "loneRouteLength") {
      whole(key, v, 50, model::longest_route, settings.lone_route_metres);
    } else {
      passed_over.push_back("no setting " + key);
    }
  }
  return passed_over;
}

}  // namespace lsp
