#include "checker/kept_findings.h"

#include <algorithm>
#include <tuple>

namespace checker {

namespace {

int document_order(compiler::source_document d) {
  return d == compiler::source_document::line_description ? 0
         : d == compiler::source_document::train_document ? 1
                                                          : 2;
}

// Report order: the document, the line, the column, then the order found.
bool comes_before(const kept_findings::ranked& a, const kept_findings::ranked& b) {
  return std::tuple(document_order(a.finding.document), a.finding.line, a.finding.column, a.order) <
         std::tuple(document_order(b.finding.document), b.finding.line, b.finding.column, b.order);
}

void count_left_out(kept_findings& k, size_t slot, const compiler::finding& f) {
  ++k.left_out[slot];
  if (f.level == compiler::diagnostic_level::error) ++k.left_out_errors[slot];
  if (f.level == compiler::diagnostic_level::note) ++k.left_out_notes[slot];
  if (f.code || f.kind == compiler::warning_kind::field_count)
    k.noted[slot].push_back({f.line, f.level, f.code, f.kind});
}

void mark_error_line(kept_findings& k, size_t slot, const compiler::finding& f) {
  if (f.level != compiler::diagnostic_level::error || f.line <= 0) return;
  std::vector<bool>& lines = k.error_lines[slot];
  const auto line = static_cast<size_t>(f.line);
  if (lines.size() <= line) lines.resize(std::max(line + 1, lines.size() * 2));
  lines[line] = true;
}

void keep_within_cap(kept_findings& k, kept_findings::ranked&& r) {
  const size_t slot = slot_of(r.finding.document);
  std::vector<kept_findings::ranked>& heap = k.kept[slot];
  if (k.cap == 0) {
    heap.push_back(std::move(r));
    return;
  }
  if (heap.size() < k.cap) {
    heap.push_back(std::move(r));
    std::push_heap(heap.begin(), heap.end(), comes_before);
    return;
  }
  if (!comes_before(r, heap.front())) {
    count_left_out(k, slot, r.finding);
    return;
  }
  std::pop_heap(heap.begin(), heap.end(), comes_before);
  count_left_out(k, slot, heap.back().finding);
  heap.back() = std::move(r);
  std::push_heap(heap.begin(), heap.end(), comes_before);
}

}  // namespace

size_t slot_of(compiler::source_document document) {
  return document == compiler::source_document::line_description ? 0 : 1;
}

void add_finding(kept_findings& k, compiler::finding&& f) {
  settle(k);
  mark_error_line(k, slot_of(f.document), f);
  if (f.kind && compiler::refused_by_default(*f.kind)) k.misread = true;
  k.last = kept_findings::ranked{std::move(f), k.added++};
}

compiler::finding* last_added(kept_findings& k) {
  return k.last ? &k.last->finding : nullptr;
}

void settle(kept_findings& k) {
  if (!k.last) return;
  kept_findings::ranked r = std::move(*k.last);
  k.last.reset();
  keep_within_cap(k, std::move(r));
}

void restore_order(kept_findings& k, size_t slot) {
  if (k.cap > 0) std::make_heap(k.kept[slot].begin(), k.kept[slot].end(), comes_before);
}

void clear_findings(kept_findings& k, size_t slot) {
  settle(k);
  k.kept[slot].clear();
  k.noted[slot].clear();
  k.left_out[slot] = k.left_out_errors[slot] = k.left_out_notes[slot] = 0;
}

bool error_at(const kept_findings& k, compiler::source_document document, int line) {
  const std::vector<bool>& lines = k.error_lines[slot_of(document)];
  return line > 0 && static_cast<size_t>(line) < lines.size() && lines[static_cast<size_t>(line)];
}

bool has_findings(const kept_findings& k, size_t slot) {
  return !k.kept[slot].empty() || k.left_out[slot] > 0 ||
         (k.last && slot_of(k.last->finding.document) == slot);
}

std::vector<compiler::finding> in_report_order(kept_findings&& k) {
  settle(k);
  std::vector<kept_findings::ranked> all = std::move(k.kept[0]);
  all.reserve(all.size() + k.kept[1].size());
  for (kept_findings::ranked& r : k.kept[1]) all.push_back(std::move(r));
  std::sort(all.begin(), all.end(), comes_before);
  std::vector<compiler::finding> out;
  out.reserve(all.size());
  for (kept_findings::ranked& r : all) out.push_back(std::move(r.finding));
  return out;
}

}  // namespace checker
