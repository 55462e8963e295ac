#include "checker/keywords.h"

#include "runtime/field_reader.h"
#include "runtime/printable_text.h"
#include "runtime/windows1252.h"

namespace checker {

namespace {

// The keywords of one place, as a misspelling is compared with them.
std::vector<std::string> list_keywords_of(compiler::record_place place) {
  std::vector<std::string> out;
  for (const compiler::record_description& f : compiler::all_records()) {
    if (f.place != place) continue;
    if (f.kind == compiler::record_kind::curve) {
      // The side and the class are written in the keyword: "curvad3".
      for (const compiler::value_code& side : f.keyword_parts[0].codes)
        for (const compiler::value_code& degree : f.keyword_parts[1].codes)
          out.push_back(std::string(f.keyword) + std::string(side.value) +
                        std::string(degree.value));
    } else if (f.kind == compiler::record_kind::signal_repetition) {
      for (const compiler::value_code& count : f.keyword_parts[0].codes)
        out.push_back("ripetizione segnali " + std::string(count.value) + " codici");
    } else {
      out.emplace_back(f.keyword);
    }
  }
  return out;
}

}  // namespace

// Plain loops, not find_first_not_of(" \t"), which looks each byte up in the
// set: every line of a document is trimmed more than once.
std::string_view trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && runtime::is_blank(s[b])) ++b;
  while (e > b && runtime::is_blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Document text (Windows-1252) for a message (UTF-8), in quotes, cut short.
std::string quote(std::string_view text) {
  std::string cut(text.substr(0, quoted_length));
  std::string q = "'" + runtime::as_typed(runtime::windows1252_to_utf8(cut));
  if (text.size() > quoted_length) q += "...";
  return q + "'";
}

// The lists never change: each is made once, when first asked for (a
// document of unknown lines asks on every line).
const std::vector<std::string>& keywords_of(compiler::record_place place) {
  static const std::array<std::vector<std::string>, 3> lists = {
      list_keywords_of(compiler::record_place::line_header),
      list_keywords_of(compiler::record_place::line_records),
      list_keywords_of(compiler::record_place::train_records)};
  return lists[static_cast<size_t>(place)];
}

std::vector<compiler::record_kind> matching_kinds(std::string_view field,
                                                  compiler::record_place place) {
  std::vector<compiler::record_kind> out;
  for (const compiler::record_description& f : compiler::all_records())
    if (f.place == place && compiler::keyword_matches(f.kind, field)) out.push_back(f.kind);
  return out;
}

// Whether any record of `place` takes `field` as its keyword.
bool any_kind_matches(std::string_view field, compiler::record_place place) {
  for (const compiler::record_description& f : compiler::all_records())
    if (f.place == place && compiler::keyword_matches(f.kind, field)) return true;
  return false;
}

bool is_section_header(std::string_view field) {
  return runtime::contains(field, "[") && runtime::contains(field, "]");
}

const std::vector<compiler::record_kind>& kinds_of(reading& r, const std::string& keyword,
                                                   compiler::record_place place) {
  constexpr size_t kept_keywords = 256, longest_kept_keyword = 256;
  const auto at = static_cast<size_t>(place);
  std::map<std::string, std::vector<compiler::record_kind>, std::less<>>& known = r.known_kinds[at];
  // Records of one kind mostly follow one another.
  const std::vector<compiler::record_kind>*& last = r.last_kinds[at];
  if (last && r.last_keywords[at] == keyword) return *last;
  if (auto it = known.find(keyword); it != known.end()) {
    r.last_keywords[at] = keyword;
    return *(last = &it->second);
  }
  // A field of megabytes is looked up, not kept.
  if (known.size() < kept_keywords && keyword.size() <= longest_kept_keyword) {
    r.last_keywords[at] = keyword;
    return *(last = &known.emplace(keyword, matching_kinds(keyword, place)).first->second);
  }
  r.unkept_kinds = matching_kinds(keyword, place);
  return r.unkept_kinds;
}

}  // namespace checker
