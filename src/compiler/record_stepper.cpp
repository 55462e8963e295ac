#include "compiler/record_stepper.h"

#include <algorithm>

#include "compiler/compile_state.h"
#include "compiler/record_handlers.h"
#include "runtime/field_reader.h"

namespace compiler {

record_stepper::record_stepper() : state(std::make_unique<compile_state>()) {
  state->with_plan = true;
}
record_stepper::~record_stepper() = default;

bool has_handler(record_kind kind) {
  return handler_of(kind) != nullptr;
}

record_outcome step_record(record_stepper& stepper, record_kind kind, source_document document,
                           std::string_view line, int keyword_column) {
  compile_state& cs = *stepper.state;
  if (record_of(kind).place != record_place::line_header && !cs.sc.has_grid()) return {};
  runtime::field_reader r(line);
  r.read_text(&cs.field);
  cs.reader = &r;
  cs.document = document;
  // Lines are counted on the line read alone.
  cs.record_line = 1;
  cs.record_column = keyword_column;
  cs.record_keyword = cs.field;
  cs.values.fill(field_place{});
  cs.bad_value = field_place{};
  cs.bad_field = nullptr;
  cs.fault.reset();
  const step s = handler_of(kind)(cs);
  cs.reader = nullptr;
  record_outcome out;
  out.fault = std::move(cs.fault);
  cs.fault.reset();
  out.accepted = !out.fault && s == step::next;
  return out;
}

void begin_line_records(record_stepper& stepper) {
  compile_state& cs = *stepper.state;
  if (!cs.sc.has_grid()) return;
  cs.line = line_cursors{};
  model::start_line_plan(cs.sc.plan);
}

void begin_train_records(record_stepper& stepper) {
  stepper.state->train = train_cursors{};
}

bool has_grid(const record_stepper& stepper) {
  return stepper.state->sc.has_grid();
}
int32_t last_cell(const record_stepper& stepper) {
  return stepper.state->sc.last_cell();
}
int32_t plan_last_metre(const record_stepper& stepper) {
  return stepper.state->sc.plan.last_metre;
}

bool station_entries_full(const record_stepper& stepper) {
  return stepper.state->train.station_entry >= stepper.state->line.board_entry;
}

int32_t carried_speed(const record_stepper& stepper) {
  return stepper.state->train.speed;
}
void carry_speed(record_stepper& stepper, int32_t kmh) {
  stepper.state->train.speed = kmh;
}

}  // namespace compiler
