#pragma once
// The link from a train document to the line description it compiles
// with, on its first line (its "[generale]"), so that the editor opens the
// partner with a click.

#include <vector>

#include "lsp/document_view.h"
#include "lsp/types.h"

namespace lsp {

struct document_link {
  text_range range;
  std::string target;  // the partner's URI
  std::string tooltip;
};

std::vector<document_link> document_links_of(const document_pair& pair, const document_view& self);

}  // namespace lsp
