#pragma once
// The checks of each record of the record table, the compiler's own handler
// of the record first among them: a record is handed alone to the handler,
// on the grid and table that the records before it laid, and its fault
// becomes an error; the rules of its kind follow when it was laid.

#include "checker/reading.h"
#include "compiler/record_table.h"

namespace checker {

using record_check = void (*)(reading& rd, const line_at& at, const record_values& v);

// The checks of every record kind; a kind added to the record table without
// them does not compile (the switch that gives them has no default).
record_check check_of(compiler::record_kind kind);

// Hands the record of a line, alone, to the compiler's handler of its kind;
// its fault, if any, becomes an error. True when the record was laid.
bool hand_to_compiler(reading& rd, const line_at& at, compiler::record_kind kind);

// The kilometric ranges as the compile checks them once the train document
// is read: put in order first, so a range that the ordering clears is not
// at fault.
void check_kilometric_ranges(reading& rd);

}  // namespace checker
