#pragma once
// The records that set one value of the scenario table: the line
// description's general header (route length, kilometric ranges,
// backgrounds, signal repetition) and the train's own values (braked mass,
// car count, clock, sand).

#include "compiler/compile_state.h"

namespace compiler {

step route_length_record(compile_state& cs);
step range_three_record(compile_state& cs);
step range_two_record(compile_state& cs);
step range_one_record(compile_state& cs);
step background_one_record(compile_state& cs);
step background_two_record(compile_state& cs);
step background_three_record(compile_state& cs);
// Takes its code count from the digit in the keyword field, cs.field.
step signal_repetition_record(compile_state& cs);

step braked_mass_record(compile_state& cs);
step car_count_record(compile_state& cs);
step clock_record(compile_state& cs);
step sand_record(compile_state& cs);

}  // namespace compiler
