#pragma once
// The drawing of scenario-tool render: one self-contained SVG document of a
// package, with the plan of the line, the gradient and speed-limit profiles,
// and the objects along the route on a kilometre axis.

#include <string>
#include <string_view>

#include "model/package_reader.h"
#include "route/route_model.h"

namespace tool {

// `documents`: the route as the documents write it, when they compile into
// the package (its curves are drawn as written); null: the package's own.
std::string draw_package(const model::package& p, const route::route_model* documents = nullptr);

// UTF-8 text for an XML or HTML text node or attribute: the markup characters
// escaped, control characters (which XML does not allow) as '?'.
std::string markup_text(std::string_view utf8);

}  // namespace tool
