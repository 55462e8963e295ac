#include "lsp/signature_help.h"

#include "runtime/field_reader.h"

namespace lsp {

namespace {

// The field of `form` that the cursor at `column` of `line` is in, as the
// compile reads the line: each field owns the blanks before it and the
// delimiter after it, so the cursor right after a comma (or after the blank
// that ends a number, as in "7 30 0") is in the next field, and at the end
// of a field still typed, in that field.
int field_at_column(std::string_view line, int column, const compiler::record_description& form) {
  const size_t at_column = static_cast<size_t>(column);
  size_t at = runtime::read_line_field(line, 0, false).next;  // past the keyword
  const int count = static_cast<int>(form.fields.size());
  for (int i = 0; i < count; ++i) {
    const bool number =
        form.fields[static_cast<size_t>(i)].storage != compiler::field_storage::text;
    const runtime::line_field f = runtime::read_line_field(line, at, number);
    if (at_column < f.next) return i;
    // At the end of the line: in the field its delimiter opened (a comma,
    // or blanks after a number), else still in this one.
    if (f.next >= line.size()) {
      const bool closed = f.next > f.end && (number || line[f.next - 1] == ',');
      return closed ? std::min(i + 1, count - 1) : i;
    }
    at = f.next;
  }
  return count - 1;
}

}  // namespace

std::optional<signature> signature_at(const document_view& self, text_position at) {
  const record_line* r = self.record_at(at.line);
  if (!r || r->kinds.empty()) return std::nullopt;
  const compiler::record_description& form = compiler::record_of(r->kinds[0]);
  if (form.fields.empty()) return std::nullopt;
  const int column = self.document_column(at.line, at.character);
  if (column <= r->fields[0].end) return std::nullopt;  // on the keyword
  const int active = field_at_column(self.source.line(at.line), column, form);
  signature s;
  s.label = std::string(form.keyword);
  s.documentation = std::string(form.summary) + ": " + std::string(form.meaning);
  for (const compiler::record_field& f : form.fields) {
    std::string name(f.name);
    s.label += ",  " + name;
    std::string doc = std::string(f.meaning);
    if (!f.unit.empty()) doc = "(" + std::string(f.unit) + ") " + doc;
    if (!f.accepts.empty()) doc += ". Values: " + std::string(f.accepts);
    s.parameters.push_back({name, doc});
  }
  s.active = active;
  return s;
}

}  // namespace lsp
