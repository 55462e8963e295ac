// The format reference's records, read from the compiler's table of records.

#include "compiler/record_table.h"
#include "compiler/record_words.h"
#include "tool/format_reference.h"

namespace tool {

namespace {

std::string storage_words(compiler::field_storage storage) {
  switch (storage) {
    case compiler::field_storage::i32:
      return "a whole number (32 bits)";
    case compiler::field_storage::i16:
      return "a whole number from -32768 to 32767";
    case compiler::field_storage::u8:
      return "a whole number from 0 to 255";
    case compiler::field_storage::text:
      return "a text, up to the next comma or the end of the line";
  }
  return "";
}

std::string matching_words(const compiler::keyword_test& test) {
  std::string s = "its keyword field contains \"" + std::string(test.word) + "\"";
  if (!test.other_word.empty()) s += " and \"" + std::string(test.other_word) + "\"";
  s += test.with_case ? ", with this case" : ", in any case";
  return s;
}

std::vector<reference_code> codes_of(std::span<const compiler::value_code> codes) {
  std::vector<reference_code> out;
  for (const compiler::value_code& c : codes)
    out.push_back({std::string(c.value), std::string(c.meaning)});
  return out;
}

// The order in which the documents write the records: the general header's
// records as the line description's header lists them, then section by
// section as the built-in documents order their sections. (The record
// table keeps the order in which the readers try the keyword tests, which
// is another matter.)
using rk = compiler::record_kind;
constexpr rk documents_order[] = {
    rk::route_length,   rk::range_one,      rk::range_two,        rk::range_three,
    rk::background_one, rk::background_two, rk::background_three, rk::signal_repetition,
    rk::curve,          rk::gradient,       rk::mountain,         rk::speed_board,
    rk::text_board,     rk::car_count,      rk::braked_mass,      rk::sand,
    rk::clock,          rk::adhesion,       rk::speed_limit,      rk::station,
    rk::restriction,    rk::abbattimento,   rk::signal,
};
static_assert(std::size(documents_order) == std::size(compiler::record_table_data::records),
              "the reference lists every record once");

}  // namespace

std::vector<reference_record> reference_records() {
  std::vector<reference_record> out;
  for (const rk kind : documents_order) {
    const compiler::record_description& d = compiler::record_of(kind);
    reference_record r;
    r.kind = kind;
    r.keyword = std::string(d.keyword);
    for (const std::string_view w : compiler::english_words_of(kind))
      r.english_words.push_back(std::string(w));
    r.matching = matching_words(d.test);
    r.document = std::string(compiler::document_name_of(d.place));
    r.section = d.place == compiler::record_place::line_header ? "[generale], in the general header"
                                                               : std::string(d.section);
    r.summary = std::string(d.summary);
    r.meaning = std::string(d.meaning);
    for (const compiler::keyword_part& part : d.keyword_parts)
      r.keyword_parts.push_back(
          {std::string(part.name), "", "", "written in the keyword", codes_of(part.codes), ""});
    for (const compiler::record_field& f : d.fields) {
      reference_field field;
      field.name = std::string(f.name);
      field.unit = std::string(f.unit);
      field.range = std::string(f.accepts);
      field.storage = storage_words(f.storage);
      field.meaning = std::string(f.meaning);
      field.codes = codes_of(f.codes);
      r.fields.push_back(std::move(field));
    }
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace tool
