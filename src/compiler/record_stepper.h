#pragma once
// The compiler one record at a time, for the checker: each record, read from
// its own line, is handed to the compiler's own handler of its kind, on the
// grid and table that the records handed before it laid. The compile's
// state stays the compiler's; this is all of it that a caller sees.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "compiler/faults.h"
#include "compiler/record_table.h"

namespace compiler {

struct compile_state;

struct record_stepper {
  record_stepper();
  ~record_stepper();
  record_stepper(const record_stepper&) = delete;
  record_stepper& operator=(const record_stepper&) = delete;
  std::unique_ptr<compile_state> state;
};

struct record_outcome {
  // The handler read the record and laid it.
  bool accepted = false;
  // The fault it found, at its place on the line read alone (line 1 being
  // the record's own).
  std::optional<compile_fault> fault;
};

// Whether the compiler has a handler for records of `kind`: every kind of
// the record table has one.
bool has_handler(record_kind kind);

// Hands the record on `line` (one line of `document`, whose keyword field
// begins at `keyword_column`) to the handler of `kind`. A record that is
// not of the general header needs the grid the route length makes: without
// one it is not handed on, and neither accepted nor at fault.
record_outcome step_record(record_stepper& stepper, record_kind kind, source_document document,
                           std::string_view line, int keyword_column);

// Where the line description's records begin: their cursors start anew and
// so does the line plan.
void begin_line_records(record_stepper& stepper);
// Where the train document's records begin.
void begin_train_records(record_stepper& stepper);

// What the records handed so far laid.
bool has_grid(const record_stepper& stepper);
int32_t last_cell(const record_stepper& stepper);
int32_t plan_last_metre(const record_stepper& stepper);
// Whether the stations have taken every scenario entry up to the boards'.
bool station_entries_full(const record_stepper& stepper);

// The line speed (km/h) that the next speed-limit record carries on up to
// its own cell; a caller that refuses a speed puts the one before it back.
int32_t carried_speed(const record_stepper& stepper);
void carry_speed(record_stepper& stepper, int32_t kmh);

}  // namespace compiler
