#include "checker/check.h"

#include <algorithm>
#include <future>
#include <optional>

#include "checker/fault_context.h"
#include "checker/format_warnings.h"
#include "checker/line_driver.h"
#include "checker/reading.h"
#include "checker/refusals.h"
#include "compiler/compile.h"
#include "route/railway_rules.h"

namespace checker {

namespace {

// The railway rules' warnings over the route the documents describe, as the
// options ask for them, each kept within its document's cap or counted.
void add_railway_findings(kept_findings& kept, const check_input& input,
                          const compiler::compile_result& compile, const check_options& options) {
  const route::route_model m =
      route::model_of_documents(compile.compiled, input.line_description, input.train_document);
  // A compile that stopped, or a record misread (a kind refused by default,
  // even accepted), makes a route other than the one written: its timetable
  // is not timed.
  const bool as_written = !compile.fault && !kept.misread;
  auto timed = [as_written](const compiler::finding& w) {
    return as_written || (w.kind != compiler::warning_kind::timetable_impossible &&
                          w.kind != compiler::warning_kind::timetable_tight &&
                          w.kind != compiler::warning_kind::timetable_loose);
  };
  route::each_railway_finding(m, [&](compiler::finding&& f) {
    // A record the compile already refuses is said once: its error stands
    // for the warnings a rule would add at the same line.
    if (options.disabled.count(*f.kind) || error_at(kept, f.document, f.line) || !timed(f)) return;
    // A refused kind is an error unless accepted; -Werror leaves a note a
    // note.
    if (is_refused(*f.kind, options) ||
        (options.warnings_are_errors && f.level == compiler::diagnostic_level::warning))
      f.level = compiler::diagnostic_level::error;
    add_finding(kept, std::move(f));
  });
}

}  // namespace

std::vector<compiler::finding> check_documents(const check_input& input,
                                               const check_options& options) {
  return check_documents_counted(input, options).findings;
}

check_report check_documents_counted(const check_input& input, const check_options& options) {
  compiler::compile_input ci;
  ci.line_description = input.line_description;
  ci.train_document = input.train_document;
  // The compile and the line-by-line reading share nothing but the
  // documents: on documents long enough to pay for a thread, the compile
  // runs beside it.
  constexpr size_t worth_a_thread = 64 * 1024;
  std::future<compiler::compile_result> compiling;
  const bool own = !input.compiling.valid();
  if (own)
    compiling =
        std::async(input.line_description.size() + input.train_document.size() >= worth_a_thread
                       ? std::launch::async
                       : std::launch::deferred,
                   [&ci] { return compiler::compile_documents(ci); });

  reading rd{input, options};
  read_documents(rd);
  check_report report;
  kept_findings& kept = rd.findings;
  settle(kept);
  std::optional<compiler::compile_result> own_compile;
  if (own) own_compile = compiling.get();
  const compiler::compile_result& compiled = own ? *own_compile : *input.compiling.get();
  // Swapped documents give findings of their own, whatever else they hold;
  // a pair with none is not worth counting keywords for.
  if (has_findings(kept, 0) || has_findings(kept, 1) || compiled.fault) {
    if (std::optional<compiler::finding> swapped = swapped_documents(input)) {
      report.findings = {*swapped};
      mark_columns(report.findings, input);
      return report;
    }
  }
  if (compiled.fault) {
    compiler::compile_fault fault = *compiled.fault;
    if (fault.line == 0) locate(rd, fault);
    merge_compile_fault(rd, fault, kept);
  }
  say_unreadable(rd, kept);
  add_railway_findings(kept, input, compiled, options);
  settle(kept);
  report.left_out_of_line_description = kept.left_out[0];
  report.left_out_of_train_document = kept.left_out[1];
  report.left_out_errors = kept.left_out_errors[0] + kept.left_out_errors[1];
  report.left_out_notes = kept.left_out_notes[0] + kept.left_out_notes[1];
  std::vector<compiler::finding>& found = report.findings;
  found = in_report_order(std::move(kept));
  // Which record holds a taken cell: the compile again, noting the origin
  // of every cell. That compares the grid after each record, so it is done
  // only when a finding kept needs it (on a long route, for every record of
  // a document of thousands of lines, it would take minutes).
  compiler::compile_origins origins;
  // A record on the cell the package is stamped in: the compile finds no
  // fault, but the package can never be written.
  const std::optional<compiler::fault_code> slot =
      reserved_slot_fault(compiled, own ? nullptr : input.slots_before_stamping);
  if (slot || std::any_of(found.begin(), found.end(), [&](const compiler::finding& f) {
        return taken_cell(f).has_value() || held_cell(rd, f).has_value();
      })) {
    ci.origins = &origins;
    compiler::compile_documents(ci);
  }
  if (slot) found.push_back(reserved_slot_finding(*slot, origins));
  for (compiler::finding& f : found) add_context(f, held_cell(rd, f), compiled, origins);
  mark_columns(found, input);
  return report;
}

void locate_fault(const check_input& input, compiler::compile_fault& fault) {
  check_options quiet;
  quiet.max_findings_per_document = 1;
  reading rd{input, quiet};
  read_documents(rd);
  locate(rd, fault);
}

}  // namespace checker
