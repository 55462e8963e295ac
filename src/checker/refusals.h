#pragma once
// What makes a package differ from what its author wrote, found on one
// record's line, and how such a finding is said: an error unless the author
// accepts its kind by name.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "checker/check.h"
#include "compiler/finding.h"
#include "compiler/record_table.h"

namespace checker {

// The option that accepts a kind, as a message and the usage name it.
inline constexpr std::string_view accept_option = "--accept";

// Whether a finding of `kind` is an error under the options, and whether it
// is one because the kind is refused (not accepted).
bool is_refused(compiler::warning_kind kind, const check_options& options);
compiler::diagnostic_level level_of(compiler::warning_kind kind, const check_options& options);

// What a refusal's message ends with (after `message`): why it is refused,
// and the option that accepts the kind.
std::string refusal_note(std::string_view message, compiler::warning_kind kind);

// The first number field of a record left empty on its line, which the
// compile reads as 0, where the record table does not allow it: its index
// among the record's fields. `columns` holds the column (from 1) of each
// field read, as the field reader gives it.
std::optional<size_t> empty_number_field(std::string_view line,
                                         const compiler::record_description& form,
                                         std::span<const int> columns);

// A speed that the package keeps in steps of 5 km/h written as no multiple
// of 5: the field's index, and what becomes of it.
struct speed_off_step {
  size_t field = 0;
  std::string message;
};
std::optional<speed_off_step> speed_not_in_steps(const compiler::record_description& form,
                                                 std::span<const int32_t> numbers);

// A value that does not fit its field while one of the record's positions
// would: the values stand in the wrong fields ("montagna, 2, 12000, 13400":
// a type where a position belongs). `numbers` holds the record's number
// fields in order.
struct misplaced_value {
  size_t field = 0;     // the field whose value does not fit
  size_t position = 0;  // the position field whose value would fit there
};
std::optional<misplaced_value> value_in_wrong_field(const compiler::record_description& form,
                                                    std::span<const int32_t> numbers);

// The message for a misplaced value: what each field holds and the order
// the record takes.
std::string misplaced_value_message(const compiler::record_description& form,
                                    std::span<const int32_t> numbers, const misplaced_value& m);

}  // namespace checker
