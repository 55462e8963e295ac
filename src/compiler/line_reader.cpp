#include "compiler/line_reader.h"

#include <string>

#include "compiler/gradients_curves.h"
#include "compiler/kilometric_ranges.h"
#include "compiler/record_handlers.h"
#include "runtime/windows1252.h"

namespace compiler {

namespace {

// A section header ("[curve]") ends the general header, unless it begins
// with a dash.
bool ends_header(const std::string& field) {
  if (!runtime::contains(field, "[") || !runtime::contains(field, "]")) return false;
  size_t first = field.find_first_not_of(" \t");
  return first == std::string::npos || field[first] != '-';
}

// The general header, up to the first section header after it. Up to ten
// fields with a dash before a header record are passed over.
step read_general_header(compile_state& cs) {
  runtime::field_reader& reader = *cs.reader;
  for (;;) {
    if (reader.at_end()) return step::next;
    if (!read_keyword_field(cs)) return reader_fault(cs);
    if (reader.at_end()) return step::next;
    for (int i = 0; i < 10; ++i)
      if (runtime::contains(cs.field, "-") && !read_keyword_field(cs)) return reader_fault(cs);
    step s = traced(cs, [&] { return offer_record(cs, record_place::line_header); });
    if (s != step::next) return s;
    if (ends_header(cs.field)) return step::next;
  }
}

// The records, wherever they stand after the header, up to the end of the
// document or a record beyond the grid.
step read_line_records(compile_state& cs) {
  for (;;) {
    step s = next_record_field(cs);
    if (s == step::next)
      s = traced(cs, [&] { return offer_record(cs, record_place::line_records); });
    if (s == step::next) note_kept(cs);
    if (s == step::end_document) return step::next;
    if (s != step::next) return s;
  }
}

}  // namespace

namespace {

step read_line_description_from(compile_state& cs) {
  step s = find_general_section(cs);
  if (s == step::end_document) return reject(cs, fault_code::no_general_section);
  if (s == step::next) s = read_general_header(cs);
  if (s != step::next) return s;

  // Between the header and the records.
  if (!cs.sc.has_grid()) return reject(cs, fault_code::no_route_length);
  if (!sort_kilometric_ranges(cs.sc.table))
    return runtime_fault(cs, "a kilometric range overflows");
  cs.line = line_cursors{};
  if (cs.with_plan) model::start_line_plan(cs.sc.plan);

  s = read_line_records(cs);
  if (s != step::next) return s;

  // The end of the document: the last gradient and the plan run on.
  if (!complete_gradients(cs)) return runtime_fault(cs, "gradient cells beyond the grid");
  if (cs.with_plan) complete_plan(cs);
  return step::next;
}

}  // namespace

step read_line_description(compile_state& cs, std::string_view bytes) {
  runtime::field_reader reader(bytes);
  cs.reader = &reader;
  cs.document = source_document::line_description;
  const step s = read_line_description_from(cs);
  cs.reader = nullptr;
  return s;
}

}  // namespace compiler
