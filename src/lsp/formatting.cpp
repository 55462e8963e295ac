#include "lsp/formatting.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>

#include "runtime/windows1252.h"

namespace lsp {

namespace {

// The separator before field i of a record: a comma, or (a station's name)
// a blank only.
bool comma_before(std::string_view line, const record_line& r, size_t i) {
  const std::string_view between =
      line.substr(static_cast<size_t>(r.fields[i - 1].end),
                  static_cast<size_t>(r.fields[i].begin - r.fields[i - 1].end));
  return between.find(',') != std::string_view::npos;
}

// The blanks written before field i of a record, after its comma.
size_t blanks_before(std::string_view line, const record_line& r, size_t i) {
  const std::string_view between =
      line.substr(static_cast<size_t>(r.fields[i - 1].end),
                  static_cast<size_t>(r.fields[i].begin - r.fields[i - 1].end));
  const size_t comma = between.rfind(',');
  return comma == std::string_view::npos ? between.size() : between.size() - comma - 1;
}

// Whether a line reads the same fields as the record did.
bool reads_the_same(const std::string& line, const record_line& r, document_kind kind,
                    std::optional<compiler::record_place> place) {
  // Read as the only record of a document at the same place.
  const std::string head =
      place == compiler::record_place::line_records ? "[generale]\n[curve]\n" : "[generale]\n";
  const std::vector<record_line> again = read_record_lines(head + line, kind);
  if (again.empty()) return false;
  const record_line& a = again.back();
  if (a.fields.size() != r.fields.size() || a.kinds != r.kinds) return false;
  for (size_t i = 0; i < a.fields.size(); ++i)
    if (a.fields[i].text != r.fields[i].text) return false;
  return true;
}

}  // namespace

std::vector<text_edit> formatting_of(const document_view& self, int first_line, int last_line) {
  std::vector<text_edit> out;
  // Records in groups: one kind within one section.
  std::vector<std::vector<const record_line*>> groups;
  std::map<compiler::record_kind, size_t> group_of;
  for (const record_line& r : self.records) {
    if (r.is_section) {
      group_of.clear();
      continue;
    }
    if (r.kinds.empty() || r.fields.size() < 2 || r.place == compiler::record_place::line_header)
      continue;
    auto [it, fresh] = group_of.try_emplace(r.kinds[0], groups.size());
    if (fresh) groups.emplace_back();
    groups[it->second].push_back(&r);
  }
  for (const auto& group : groups) {
    // For each field of the group: its widest value, and the fewest
    // blanks written before it (after its comma), which every record gets
    // at least: a group written "3,1,0" stays tight, one written with two
    // blanks keeps two.
    std::vector<size_t> width, gap;
    for (const record_line* r : group) {
      const std::string_view line = self.source.line(r->line);
      for (size_t i = 0; i < r->fields.size(); ++i) {
        if (width.size() <= i) {
          width.push_back(0);
          gap.push_back(SIZE_MAX);
        }
        width[i] = std::max(width[i], r->fields[i].text.size());
        if (i > 0) gap[i] = std::min(gap[i], blanks_before(line, *r, i));
      }
    }
    for (const record_line* r : group) {
      if (r->line < first_line || r->line > last_line) continue;
      const std::string_view line = self.source.line(r->line);
      // Leading blanks and what follows the last field stay. Each field
      // takes its column: numbers right-aligned in it, texts at its start.
      const size_t lead = static_cast<size_t>(r->fields[0].begin);
      std::string text(line.substr(0, lead));
      text += r->fields[0].text;
      size_t column = lead + width[0];  // where field i's slot begins
      for (size_t i = 1; i < r->fields.size(); ++i) {
        const bool comma = comma_before(line, *r, i);
        const size_t separator = comma ? 1 : 0;
        if (comma) text += ",";
        const field_span& f = r->fields[i];
        const bool number = f.number.has_value();
        size_t blanks = 0;
        if (i + 1 == r->fields.size()) {
          // Nothing follows the last field: it keeps the blanks written
          // before it (the built-in documents align some last columns to
          // the right, and leave others after one blank).
          blanks = blanks_before(line, *r, i);
        } else {
          const size_t begin =
              column + separator + gap[i] + (number ? width[i] - f.text.size() : 0);
          blanks = begin > text.size() ? begin - text.size() : 0;
        }
        // A blank is the only separator before a field without its comma.
        text.append(std::max(blanks, 1 - separator), ' ');
        text += f.text;
        column += separator + gap[i] + width[i];
      }
      text += line.substr(static_cast<size_t>(r->fields.back().end));
      if (text == line || !reads_the_same(text, *r, self.kind, r->place)) continue;
      const int end = self.editor_column(r->line, static_cast<int>(line.size()));
      out.push_back({{{r->line, 0}, {r->line, end}}, runtime::windows1252_to_utf8(text)});
    }
  }
  std::sort(out.begin(), out.end(), [](const text_edit& a, const text_edit& b) {
    return a.range.start.line < b.range.start.line;
  });
  return out;
}

}  // namespace lsp
