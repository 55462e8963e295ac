#pragma once
// The checker's reading of the two documents a line at a time, each line
// being one record as authors write them: the line's keyword is looked up
// in the record table, its values read from the line, and the record handed
// to the checks of its kind.

#include "checker/reading.h"

namespace checker {

// Reads the line description, then the train document; the findings are
// left in rd.findings.
void read_documents(reading& rd);

}  // namespace checker
