#pragma once
// Formatting: the values of the records of each kind within a section
// aligned in columns, as the built-in documents are laid out: numbers
// right-aligned, texts left-aligned, each field after the fewest blanks the
// group has before it (so the author's tight "3,1,0" or wide runs stay);
// the last field of a line keeps the blanks written before it.
// Only the blanks between fields change; a line whose fields would read
// differently afterwards is left as it is.

#include <climits>
#include <vector>

#include "lsp/document_view.h"
#include "lsp/types.h"

namespace lsp {

// The edits of the records on lines first_line to last_line (the columns
// still those of every record of their group).
std::vector<text_edit> formatting_of(const document_view& self, int first_line = 0,
                                     int last_line = INT_MAX);

}  // namespace lsp
