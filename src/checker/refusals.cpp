#include "checker/refusals.h"

#include "model/format_units.h"

namespace checker {

bool is_refused(compiler::warning_kind kind, const check_options& options) {
  return compiler::refused_by_default(kind) && !options.accepted.count(kind) &&
         !options.disabled.count(kind);
}

compiler::diagnostic_level level_of(compiler::warning_kind kind, const check_options& options) {
  return options.warnings_are_errors || is_refused(kind, options)
             ? compiler::diagnostic_level::error
             : compiler::diagnostic_level::warning;
}

std::string refusal_note(std::string_view message, compiler::warning_kind kind) {
  const bool sentence_ended = !message.empty() && (message.back() == '?' || message.back() == '.');
  return std::string(sentence_ended ? " Refused" : "; refused") +
         ", as the package would differ from what is written: give " + std::string(accept_option) +
         " " + std::string(compiler::warning_name(kind)) + " to compile it as it reads";
}

std::optional<size_t> empty_number_field(std::string_view line,
                                         const compiler::record_description& form,
                                         std::span<const int> columns) {
  for (size_t i = 0; i < form.fields.size() && i < columns.size(); ++i) {
    const compiler::record_field& field = form.fields[i];
    if (field.storage == compiler::field_storage::text || field.may_be_empty) continue;
    // The reader places a field after the blanks before it: an empty one
    // stands at its comma or at the end of the line.
    const size_t at = static_cast<size_t>(columns[i] - 1);
    if (at >= line.size() || line[at] == ',' || line[at] == '\r') return i;
  }
  return std::nullopt;
}

namespace {

bool fits(const compiler::value_fit& fit, int32_t value) {
  return value >= fit.lowest && value <= fit.highest;
}

// The number fields' values by field index (text fields hold none).
std::optional<int32_t> number_of(const compiler::record_description& form,
                                 std::span<const int32_t> numbers, size_t field) {
  size_t n = 0;
  for (size_t i = 0; i < field; ++i)
    if (form.fields[i].storage != compiler::field_storage::text) ++n;
  if (form.fields[field].storage == compiler::field_storage::text || n >= numbers.size())
    return std::nullopt;
  return numbers[n];
}

}  // namespace

std::optional<speed_off_step> speed_not_in_steps(const compiler::record_description& form,
                                                 std::span<const int32_t> numbers) {
  for (size_t i = 0; i < form.fields.size(); ++i) {
    const compiler::record_field& field = form.fields[i];
    if (field.packing == compiler::speed_packing::none) continue;
    const std::optional<int32_t> value = number_of(form, numbers, i);
    if (!value || *value % model::speed_step_kmh == 0) continue;
    std::string message = "the " + std::string(field.name) + " " + std::to_string(*value) +
                          " km/h of this \"" + std::string(form.keyword) +
                          "\" record is no multiple of " + std::to_string(model::speed_step_kmh) +
                          ": the package keeps speeds in steps of " +
                          std::to_string(model::speed_step_kmh) + " km/h";
    if (field.packing == compiler::speed_packing::steps_of_5_in_byte) {
      // A speed beyond the byte is the compile's own fault, said apart.
      uint8_t byte = 0;
      if (!model::pack_speed_byte(*value, &byte)) continue;
      message += " and will hold " + std::to_string(model::speed_byte_kmh(byte)) + " km/h";
    } else {
      message +=
          ", packed into one word with another of the board's speeds: the package does not "
          "hold it as written";
    }
    return speed_off_step{
        i, message + ". Write a multiple of " + std::to_string(model::speed_step_kmh)};
  }
  return std::nullopt;
}

std::optional<misplaced_value> value_in_wrong_field(const compiler::record_description& form,
                                                    std::span<const int32_t> numbers) {
  for (size_t i = 0; i < form.fields.size(); ++i) {
    const compiler::record_field& field = form.fields[i];
    const std::optional<int32_t> value = number_of(form, numbers, i);
    if (!value || field.is_position || !field.fit.checked() || fits(field.fit, *value)) continue;
    // The value that does not fit reads as a position, and a position of
    // the record (other than the route's first metre) would fit its field.
    if (*value <= 0) continue;
    for (size_t j = 0; j < form.fields.size(); ++j) {
      if (!form.fields[j].is_position) continue;
      const std::optional<int32_t> position = number_of(form, numbers, j);
      if (position && *position != 0 && fits(field.fit, *position)) return misplaced_value{i, j};
    }
  }
  return std::nullopt;
}

std::string misplaced_value_message(const compiler::record_description& form,
                                    std::span<const int32_t> numbers, const misplaced_value& m) {
  const compiler::record_field& field = form.fields[m.field];
  const compiler::record_field& position = form.fields[m.position];
  std::string order;
  for (const compiler::record_field& f : form.fields)
    order += (order.empty() ? "" : ", ") + std::string(f.name);
  return "the " + std::string(field.name) + " " +
         std::to_string(*number_of(form, numbers, m.field)) + " of this \"" +
         std::string(form.keyword) + "\" record reads like a position, and its " +
         std::string(position.name) + " " + std::to_string(*number_of(form, numbers, m.position)) +
         " like a " + std::string(field.name) + " (" + std::to_string(field.fit.lowest) + " to " +
         std::to_string(field.fit.highest) +
         "): the values seem to stand in the wrong fields. Write them in the record's order: \"" +
         std::string(form.keyword) + ", " + order + "\"";
}

}  // namespace checker
