#include "checker/check.h"

#include <algorithm>
#include <future>
#include <optional>

#include "checker/fault_context.h"
#include "checker/format_warnings.h"
#include "checker/line_driver.h"
#include "checker/reading.h"
#include "compiler/compile.h"
#include "route/railway_rules.h"

namespace checker {

namespace {

int document_order(compiler::source_document d) {
  return d == compiler::source_document::line_description ? 0
         : d == compiler::source_document::train_document ? 1
                                                          : 2;
}

// The railway rules' warnings over the route the documents describe, as the
// options ask for them and within each document's cap.
void add_railway_findings(check_report& report, const check_input& input,
                          const model::scenario& compiled, const check_options& options) {
  const route::route_model m =
      route::model_of_documents(compiled, input.line_description, input.train_document);
  size_t kept[2] = {0, 0};
  for (const compiler::finding& f : report.findings)
    ++kept[f.document == compiler::source_document::line_description ? 0 : 1];
  // A record the compile already refuses is said once: its error stands
  // for the warnings a rule would add at the same line.
  auto refused = [&report](const compiler::finding& w) {
    return std::any_of(report.findings.begin(), report.findings.end(),
                       [&w](const compiler::finding& f) {
                         return f.level == compiler::diagnostic_level::error &&
                                f.document == w.document && f.line == w.line;
                       });
  };
  for (compiler::finding& f : route::railway_findings(m)) {
    if (options.disabled.count(*f.kind) || refused(f)) continue;
    if (options.warnings_are_errors) f.level = compiler::diagnostic_level::error;
    const size_t d = f.document == compiler::source_document::line_description ? 0 : 1;
    if (options.max_findings_per_document && kept[d] >= options.max_findings_per_document) {
      ++(d == 0 ? report.left_out_of_line_description : report.left_out_of_train_document);
      continue;
    }
    ++kept[d];
    report.findings.push_back(std::move(f));
  }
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
  std::vector<compiler::finding>& found = report.findings;
  found = std::move(rd.found);
  report.left_out_of_line_description = rd.left_out[0];
  report.left_out_of_train_document = rd.left_out[1];
  std::optional<compiler::compile_result> own_compile;
  if (own) own_compile = compiling.get();
  const compiler::compile_result& compiled = own ? *own_compile : *input.compiling.get();
  // Swapped documents give findings of their own, whatever else they hold;
  // a pair with none is not worth counting keywords for.
  if (!found.empty() || compiled.fault) {
    if (std::optional<compiler::finding> swapped = swapped_documents(input)) {
      report.findings = {*swapped};
      report.left_out_of_line_description = report.left_out_of_train_document = 0;
      mark_columns(report.findings, input);
      return report;
    }
  }
  if (compiled.fault) {
    compiler::compile_fault fault = *compiled.fault;
    if (fault.line == 0) locate(rd, fault);
    merge_compile_fault(rd, fault, found);
  }
  say_unreadable(rd, found);
  add_railway_findings(report, input, compiled.compiled, options);
  // Which record holds a taken cell: the compile again, noting the origin
  // of every cell. That compares the grid after each record, so it is done
  // only when a finding needs it (on a long route, for every record of a
  // document of thousands of lines, it would take minutes).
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
  std::stable_sort(found.begin(), found.end(),
                   [](const compiler::finding& a, const compiler::finding& b) {
                     if (document_order(a.document) != document_order(b.document))
                       return document_order(a.document) < document_order(b.document);
                     if (a.line != b.line) return a.line < b.line;
                     return a.column < b.column;
                   });
  return report;
}

void locate_fault(const check_input& input, compiler::compile_fault& fault) {
  check_options quiet;
  reading rd{input, quiet};
  read_documents(rd);
  locate(rd, fault);
}

}  // namespace checker
