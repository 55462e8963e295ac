#include "lsp/document_link.h"

namespace lsp {

std::vector<document_link> document_links_of(const document_pair& pair, const document_view& self) {
  if (self.kind != document_kind::train_document || !pair.line || self.records.empty()) return {};
  const record_line& first = self.records.front();
  const field_span& f = first.fields[0];
  return {{self.editor_range(first.line, f.begin, f.end), pair.line->uri,
           "The line description this train document compiles with"}};
}

}  // namespace lsp
