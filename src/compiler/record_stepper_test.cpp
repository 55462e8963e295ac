// The compiler one record at a time: each record reaches the handler of its
// kind, on what the records before it laid, and a fault comes back placed on
// the line read alone.

#include "compiler/record_stepper.h"

#include <gtest/gtest.h>

namespace compiler {

namespace {

TEST(RecordStepper, EveryRecordOfTheTableHasAHandler) {
  for (const record_description& r : all_records()) {
    SCOPED_TRACE(std::string(r.keyword));
    EXPECT_TRUE(has_handler(r.kind));
  }
}

TEST(RecordStepper, HandsEachRecordToItsHandlerOnWhatTheRecordsBeforeLaid) {
  record_stepper stepper;
  constexpr auto line = source_document::line_description;
  constexpr auto train = source_document::train_document;

  // Before the route length there is no grid: a record that needs one is
  // neither laid nor at fault.
  record_outcome early = step_record(stepper, record_kind::gradient, line, "pendenza, 0, 4", 1);
  EXPECT_FALSE(early.accepted);
  EXPECT_FALSE(early.fault);
  EXPECT_FALSE(has_grid(stepper));

  EXPECT_TRUE(step_record(stepper, record_kind::route_length, line, "lunghezza percorso, 10000", 1)
                  .accepted);
  ASSERT_TRUE(has_grid(stepper));
  EXPECT_EQ(last_cell(stepper), (10000 + 7000) / 50);
  begin_line_records(stepper);
  begin_train_records(stepper);

  const std::string_view signal = "segnale, 2000, 1,3,0,0, 0, 0,0,0,0, 0";
  EXPECT_TRUE(step_record(stepper, record_kind::signal, train, signal, 1).accepted);
  // The same cell again: the signal's own fault, on its keyword at the
  // column given, with the position it names.
  const record_outcome again = step_record(stepper, record_kind::signal, train, signal, 3);
  EXPECT_FALSE(again.accepted);
  ASSERT_TRUE(again.fault);
  EXPECT_EQ(again.fault->code, fault_code::signal_cell_taken);
  EXPECT_EQ(again.fault->line, 1);
  EXPECT_EQ(again.fault->column, 3);
  EXPECT_EQ(again.fault->position, 2000);

  // A value fault is placed on the value.
  const record_outcome far =
      step_record(stepper, record_kind::speed_limit, train, "velocita, 90000, 100", 1);
  ASSERT_TRUE(far.fault);
  EXPECT_EQ(far.fault->code, fault_code::beyond_grid);
  EXPECT_EQ(far.fault->column, 11);

  // A speed limit carries its speed on to the next one.
  EXPECT_TRUE(
      step_record(stepper, record_kind::speed_limit, train, "velocita, 0, 120", 1).accepted);
  EXPECT_EQ(carried_speed(stepper), 120);
}

}  // namespace

}  // namespace compiler
