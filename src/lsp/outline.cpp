#include "lsp/outline.h"

#include <map>

#include "lsp/route_places.h"
#include "route/route_model.h"
#include "runtime/windows1252.h"

namespace lsp {

namespace {

std::string utf8(std::string_view windows1252) {
  return runtime::windows1252_to_utf8(windows1252);
}

document_symbol symbol(const document_view& d, const record_line& r, std::string name,
                       std::string detail, symbol_kind kind) {
  document_symbol s;
  s.name = name.empty() ? std::string("(unnamed)") : std::move(name);
  s.detail = std::move(detail);
  s.kind = kind;
  s.range = d.editor_range(r.line, 0, r.fields.back().end);
  s.selection_range = d.editor_range(r.line, r.fields[0].begin, r.fields[0].end);
  return s;
}

// The outline's name and detail of each element of the route a document
// writes, by the line (from 0) of its record.
struct outline_entry {
  std::string name;
  std::string detail;
  symbol_kind kind;
};
std::map<int, outline_entry> outline_entries(const document_view& d) {
  const bool is_line = d.kind == document_kind::line_description;
  const route::route_model m = route::model_of_records(
      model::scenario{}, is_line ? &d.records : nullptr, is_line ? nullptr : &d.records);
  auto at = [](int32_t position) { return grouped(position) + " m"; };
  std::map<int, outline_entry> out;
  for (const route::station& s : m.stations)
    out[s.place.line - 1] = {s.name.empty() ? std::string("stazione") : utf8(s.name),
                             "station, " + at(s.position), symbol_kind::station};
  for (const route::signal& s : m.signals)
    out[s.place.line - 1] = {"segnale " + at(s.position), "signal", symbol_kind::signal};
  for (const route::restriction& r : m.restrictions)
    out[r.place.line - 1] = {
        "rallentamento " + at(r.start),
        std::to_string(r.kmh) + " km/h over " + std::to_string(int64_t{r.end} - r.start) + " m",
        symbol_kind::restriction};
  for (const route::speed_board& b : m.speed_boards)
    out[b.place.line - 1] = {"indicatori_vmax " + at(b.position), "maximum-speed board",
                             symbol_kind::number};
  for (const route::text_board& b : m.text_boards)
    out[b.place.line - 1] = {utf8(b.text), "text board, " + at(b.position), symbol_kind::text};
  return out;
}

}  // namespace

std::vector<document_symbol> outline_of(const document_view& d) {
  const std::map<int, outline_entry> entries = outline_entries(d);
  std::vector<document_symbol> top;
  document_symbol* section = nullptr;
  for (const record_line& r : d.records) {
    if (r.is_section) {
      top.push_back(symbol(d, r, utf8(r.fields[0].text), "", symbol_kind::section));
      section = &top.back();
      continue;
    }
    if (r.kinds.empty() || !compiler::record_of(r.kinds[0]).in_outline) continue;
    const auto found = entries.find(r.line);
    if (found == entries.end()) continue;
    document_symbol s = symbol(d, r, found->second.name, found->second.detail, found->second.kind);
    if (section)
      section->children.push_back(std::move(s));
    else
      top.push_back(std::move(s));
  }
  // A section's range runs to its last record.
  for (document_symbol& s : top)
    if (s.kind == symbol_kind::section && !s.children.empty())
      s.range.end = s.children.back().range.end;
  return top;
}

}  // namespace lsp
