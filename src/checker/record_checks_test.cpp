// Every record of the record table is checked: it has the compiler's handler
// and checks of its own, so a record added to the table is never passed over
// in silence.

#include "checker/record_checks.h"

#include <gtest/gtest.h>

#include "compiler/record_stepper.h"

namespace checker {

namespace {

TEST(RecordChecks, EveryRecordOfTheTableHasAHandlerAndChecks) {
  for (const compiler::record_description& r : compiler::all_records()) {
    SCOPED_TRACE(std::string(r.keyword));
    EXPECT_TRUE(compiler::has_handler(r.kind));
    EXPECT_NE(check_of(r.kind), nullptr);
  }
}

}  // namespace

}  // namespace checker
