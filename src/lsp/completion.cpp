#include "lsp/completion.h"

#include <algorithm>

#include "runtime/windows1252.h"

namespace lsp {

namespace {

std::string unit_suffix(std::string_view unit) {
  return unit.empty() ? "" : " " + std::string(unit);
}

// The place the readers are at on a line: that of the record on it, else
// that after the record before it.
std::optional<compiler::record_place> place_at(const document_view& d, int line) {
  std::optional<compiler::record_place> place;
  for (const record_line& r : d.records) {
    if (r.line > line) break;
    place = r.place;
  }
  return place;
}

// The section header a line stands under, in lower case ("[curve]"), or
// empty before the first.
std::string section_at(const document_view& d, int line) {
  std::string section;
  for (const record_line& r : d.records) {
    if (r.line > line) break;
    if (r.is_section) section = runtime::lower_text(r.fields[0].text);
  }
  return section;
}

// "${1|s,d|}": a choice among a keyword part's codes, `first` (when one of
// them) offered first.
std::string choice_of(const compiler::keyword_part& part, int n, std::string_view first = {}) {
  std::string s = "${" + std::to_string(n) + "|";
  bool any = false;
  auto add = [&](std::string_view v) {
    s += (any ? "," : "") + std::string(v);
    any = true;
  };
  for (const compiler::value_code& c : part.codes)
    if (c.value == first) add(c.value);
  for (const compiler::value_code& c : part.codes)
    if (c.value != first) add(c.value);
  return s + "|}";
}

// The keyword of a record whole: with a choice for each value it carries,
// in the order they are written (a curve's side, then its class; the code
// count of signal repetition), or, without snippets, with the first of
// each. `first_side` is the curve's side offered first.
std::string keyword_of(const compiler::record_description& form, bool snippets, int& n,
                       std::string_view first_side = {}) {
  auto part = [&](size_t i, std::string_view first) {
    const compiler::keyword_part& p = form.keyword_parts[i];
    return snippets ? choice_of(p, n++, first) : std::string(p.codes[0].value);
  };
  if (form.kind == compiler::record_kind::curve) {
    std::string side = part(0, first_side);  // numbered before the class
    return std::string(form.keyword) + side + part(1, {});
  }
  if (form.kind == compiler::record_kind::signal_repetition)
    return "ripetizione segnali " + part(0, {}) + " codici";
  return std::string(form.keyword);
}

// The record's fields after its keyword, as a snippet from tab stop `n`.
std::string fields_snippet(const compiler::record_description& form, int n) {
  std::string s;
  const auto help = form.fields;
  for (size_t i = 0; i < help.size(); ++i) {
    std::string name(help[i].name);
    std::replace(name.begin(), name.end(), ',', ' ');
    // A text at the end of a line runs after a blank (the station's name).
    const bool last_text = help[i].storage == compiler::field_storage::text &&
                           i + 1 == help.size() && form.kind == compiler::record_kind::station;
    s += last_text ? " " : ",  ";
    s += "${" + std::to_string(n++) + ":" + name + "}";
  }
  return s;
}

// The items of one record. A curve's keyword carries its side and class,
// so that typing "curvad" finds the right-hand curves: with snippets, one
// item a side, the side then the class chosen in that order; otherwise,
// and on a line that has its values, one item a whole keyword ("curvad3").
// On a line with values the keyword alone replaces the one written, and
// the line's own record keeps its keyword as written.
struct keyword_choice {
  std::string label;  // what the item shows and is filtered by
  std::string text;   // what replaces the keyword field
  bool snippet = false;
};

std::vector<keyword_choice> choices_of(const compiler::record_description& form, bool snippets,
                                       const record_line* written) {
  std::vector<keyword_choice> out;
  const bool has_values = written && written->has_values;
  auto add = [&](std::string label, std::string_view first_side) {
    int n = 1;
    std::string text = keyword_of(form, snippets, n, first_side);
    if (snippets && !has_values) text += fields_snippet(form, n);
    const bool snippet = snippets && text.find("${") != std::string::npos;
    out.push_back({std::move(label), std::move(text), snippet});
  };
  if (form.kind == compiler::record_kind::curve) {
    for (const compiler::value_code& side : form.keyword_parts[0].codes) {
      const std::string keyword = std::string(form.keyword) + std::string(side.value);
      if (snippets && !has_values) {
        add(keyword, side.value);
        continue;
      }
      for (const compiler::value_code& c : form.keyword_parts[1].codes)
        out.push_back({keyword + std::string(c.value), keyword + std::string(c.value), false});
    }
  } else if (has_values && std::count(written->kinds.begin(), written->kinds.end(), form.kind)) {
    out.push_back(
        {std::string(form.keyword), runtime::windows1252_to_utf8(written->fields[0].text), false});
  } else {
    add(std::string(form.keyword), {});
  }
  return out;
}

}  // namespace

std::vector<completion_item> completion_at(const document_view& self, text_position at,
                                           bool snippets) {
  std::vector<completion_item> items;
  const int column = self.document_column(at.line, at.character);
  const record_line* r = self.record_at(at.line);
  int begin = column, end = column;
  if (r) {
    // Keywords are offered only in keyword position; on a line that has its
    // values already, without them.
    const field_span& k = r->fields[0];
    if (column < k.begin || column > k.end) return items;
    begin = k.begin;
    end = k.end;
  }
  const std::optional<compiler::record_place> place = place_at(self, at.line);
  const text_range range = self.editor_range(at.line, begin, end);
  if (!place) {
    completion_item i;
    i.label = "[generale]";
    i.detail = "the general section, where the readers begin";
    i.edit = {range, "[generale]"};
    items.push_back(std::move(i));
    return items;
  }
  // The records of the section the cursor is in come first, in the
  // table's order, then the others that may stand there.
  const std::string section = section_at(self, at.line);
  int order = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (const compiler::record_description& form : compiler::all_records()) {
      if (form.place != *place) continue;
      if ((pass == 0) != (runtime::lower_text(form.section) == section)) continue;
      std::string documentation = std::string(form.summary) + ": ";
      bool first = true;
      for (const compiler::record_field& f : form.fields) {
        documentation += (first ? "" : ", ") + std::string(f.name) + unit_suffix(f.unit);
        first = false;
      }
      for (keyword_choice& k : choices_of(form, snippets, r)) {
        completion_item i;
        i.label = k.label;
        i.filter_text = k.label;
        i.detail = std::string(form.summary);
        i.documentation = documentation;
        const std::string n = std::to_string(order++);
        i.sort_text = std::string(4 - std::min<size_t>(4, n.size()), '0') + n;
        i.snippet = k.snippet;
        i.edit = {range, std::move(k.text)};
        items.push_back(std::move(i));
      }
    }
  return items;
}

}  // namespace lsp
