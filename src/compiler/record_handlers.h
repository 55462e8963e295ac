#pragma once
// Which handler reads each record of the record table, and the one way the
// readers offer a keyword field to the records of its place.

#include "compiler/compile_state.h"

namespace compiler {

using record_handler = step (*)(compile_state&);

// The handler of every record kind; a kind added to the record table without
// one does not compile (the switch that gives them has no default).
record_handler handler_of(record_kind kind);

// Offers the keyword field in cs.field to the records of `place`: every
// record whose keyword test it passes reads its values in turn, in the order
// of the record table, until one ends otherwise than with step::next.
step offer_record(compile_state& cs, record_place place);

}  // namespace compiler
