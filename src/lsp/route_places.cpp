#include "lsp/route_places.h"

#include <span>

#include "model/line_kilometre.h"
#include "model/track_grid.h"
#include "route/route_model.h"

namespace lsp {

namespace {

// Every record of a document with its place in metres.
struct placed_record {
  const record_line* record;
  int32_t position;
};
std::vector<placed_record> placed_records(std::span<const record_line> records) {
  std::vector<placed_record> out;
  for (const record_line& r : records)
    if (auto p = record_position(r)) out.push_back({&r, *p});
  return out;
}

}  // namespace

std::vector<const record_line*> records_at(const document_view& d, int32_t p) {
  std::vector<const record_line*> out;
  const std::vector<placed_record> placed = placed_records(d.records);
  for (size_t i = 0; i < placed.size(); ++i) {
    const record_line& r = *placed[i].record;
    const compiler::record_kind k = r.kinds[0];
    const compiler::record_reach reach = compiler::record_of(k).reach;
    const int32_t at = placed[i].position;
    if (reach == compiler::record_reach::none) continue;
    if (reach == compiler::record_reach::point) {
      if (model::point_cell(at) == model::point_cell(p)) out.push_back(&r);
      continue;
    }
    // A stretch's length or end is its second value, after the keyword and
    // the position.
    const std::optional<int64_t> second =
        r.fields.size() > 2 ? r.fields[2].number : std::optional<int64_t>();
    if (reach == compiler::record_reach::for_length) {
      if (second && p >= at && p < at + *second) out.push_back(&r);
    } else if (reach == compiler::record_reach::to_end) {
      if (second && p >= at && p <= *second) out.push_back(&r);
    } else if (p >= at) {
      // Up to the next record of the same kind.
      bool superseded = false;
      for (size_t j = i + 1; j < placed.size(); ++j)
        if (placed[j].record->kinds[0] == k && placed[j].position <= p && placed[j].position > at) {
          superseded = true;
          break;
        }
      if (!superseded) out.push_back(&r);
    }
  }
  return out;
}

std::string kilometre_text(int64_t metres) {
  return "km " + model::kilometre_mark(metres);
}

std::optional<int64_t> line_kilometre(const route::route_model& route, int64_t p) {
  if (model::range_at(route.kilometres, p) < 0) return std::nullopt;
  return route::kilometre_of(route, p);
}

std::optional<int64_t> line_kilometre(const document_view& line, int64_t p) {
  return line_kilometre(route::model_of_records(model::scenario{}, &line.records, nullptr), p);
}

std::string grouped(int64_t v) {
  std::string digits = std::to_string(v < 0 ? -v : v), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return (v < 0 ? "-" : "") + out;
}

}  // namespace lsp
