#pragma once
// The documents read a record a line, for the language server: the reading
// the route model is built on (route/document_records.h).

#include "route/document_records.h"

namespace lsp {

using route::document_kind;
using route::field_span;
using route::kind_by_content;
using route::kind_by_name;
using route::read_record_lines;
using route::record_line;
using route::record_position;

}  // namespace lsp
