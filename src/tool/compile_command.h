#pragma once
// scenario-tool compile: compiles any pair of source documents with the
// generator's own compiler, leaving the author's files untouched.
// scenario-tool documents: writes the five built-in documents.

#include <iosfwd>
#include <string>

#include "compiler/compile.h"

#include "runtime/disk.h"

namespace tool {

int compile_command(int argc, char** argv, runtime::disk& d, std::ostream& out, std::ostream& err);
// The line a compile ends with, of what the package holds of the documents:
// "kept: 5 stations, 14 signals, 2 tunnels, 6 curves, 10 gradients, 2
// restrictions".
std::string kept_line(const compiler::kept_records& kept);

int documents_command(int argc, char** argv, runtime::disk& d, std::ostream& out,
                      std::ostream& err);

}  // namespace tool
