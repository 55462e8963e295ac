#pragma once
// The findings a check keeps. Without a cap, all of them; under a cap of N,
// the first N of each document in the order the report gives them (by line,
// then column, then the order they were found): the very findings, in the
// same order, that a check keeping all would show first. The rest are only
// counted, by severity, so that a document of a million bad lines costs a
// few hundred findings of memory, not a million.
//
// Of a finding left out, the few words the steps after the reading may ask
// about are noted (an error with a fault code, which the compile's own fault
// may stand for, and a field-count warning, which a record read across lines
// may take back): a dozen bytes each. The lines where an error stands are
// marked in a bit a line, so that a railway rule says nothing where the
// compile already refuses the record.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "compiler/finding.h"

namespace checker {

// A finding left out, as far as a later step can still take it back.
struct left_out_finding {
  int line = 0;
  compiler::diagnostic_level level = compiler::diagnostic_level::error;
  std::optional<compiler::fault_code> code;
  std::optional<compiler::warning_kind> kind;
};

struct kept_findings {
  // At most this many findings of each document are kept; 0 keeps all.
  size_t cap = 0;
  // A finding and the order it came in, which breaks ties of place.
  struct ranked {
    compiler::finding finding;
    uint64_t order = 0;
  };
  // Each document's kept findings (the train document's slot also holds a
  // fault with no document); under a cap, a heap with the last in report
  // order on top.
  std::array<std::vector<ranked>, 2> kept{};
  // The finding added last, held apart until the next one comes, so that
  // the check that made it can still reword it.
  std::optional<ranked> last{};
  uint64_t added = 0;  // findings added so far
  std::array<size_t, 2> left_out{}, left_out_errors{}, left_out_notes{};
  // Whether a record was read otherwise than written (a finding of a kind
  // refused by default was added, accepted or not).
  bool misread = false;
  std::array<std::vector<left_out_finding>, 2> noted{};
  std::array<std::vector<bool>, 2> error_lines{};
};

// The slot of a document: 0 for the line description, 1 for the train
// document and for a fault that has no document.
size_t slot_of(compiler::source_document document);

// Adds a finding: kept while its document has room, else in place of the
// kept one that comes last in report order, when it comes before that one;
// whatever goes is counted.
void add_finding(kept_findings& k, compiler::finding&& f);
// The finding added last, which its check may still reword; null before any.
compiler::finding* last_added(kept_findings& k);
// Settles the finding added last among the kept ones, so that the kept
// lists can be read or changed directly (then call restore_order).
void settle(kept_findings& k);
// Makes a slot's list a heap again after it was changed directly.
void restore_order(kept_findings& k, size_t slot);

// Removes, from a document's kept and noted findings, those that `which`
// picks: which(line, code, kind) for each. The counts follow.
template <typename Which>
void remove_findings(kept_findings& k, size_t slot, Which which) {
  settle(k);
  std::erase_if(k.kept[slot], [&](const kept_findings::ranked& r) {
    return which(r.finding.line, r.finding.code, r.finding.kind);
  });
  restore_order(k, slot);
  std::erase_if(k.noted[slot], [&](const left_out_finding& n) {
    if (!which(n.line, n.code, n.kind)) return false;
    --k.left_out[slot];
    if (n.level == compiler::diagnostic_level::error) --k.left_out_errors[slot];
    return true;
  });
}

// Forgets every finding of a document, kept or counted.
void clear_findings(kept_findings& k, size_t slot);

// Whether an error was added at a line of a document (kept or not).
bool error_at(const kept_findings& k, compiler::source_document document, int line);

// Whether a document has any finding, kept or counted.
bool has_findings(const kept_findings& k, size_t slot);

// The kept findings of both documents in report order.
std::vector<compiler::finding> in_report_order(kept_findings&& k);

}  // namespace checker
