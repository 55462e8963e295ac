#include "checker/format_warnings.h"

#include <algorithm>
#include <cctype>

#include "checker/keywords.h"
#include "checker/refusals.h"
#include "compiler/field_words.h"
#include "runtime/document_encoding.h"
#include "runtime/text_lines.h"
#include "runtime/windows1252.h"

namespace checker {

namespace {

// The longest texts a board and a station name show: a board has up to three
// lines of 16 characters, each written in parentheses; a station name is
// shown in a column of 27 characters.
constexpr size_t board_line_length = 16;
constexpr size_t board_lines = 3;
constexpr size_t board_text_length = 54;
constexpr size_t station_name_length = 27;

// Fills `v` (its buffers kept from the line before) with a record's values.
void read_record(runtime::field_reader& r, std::span<const compiler::record_field> fields,
                 record_values& v) {
  v.state = record_values::complete;
  v.numbers.clear();
  v.columns.clear();
  v.text.clear();
  v.fields_read = 0;
  v.fault.clear();
  v.fault_column = 0;
  v.extra_fields = 0;
  v.extra_column = 0;
  for (const compiler::record_field& field : fields) {
    if (r.at_end()) {
      v.state = record_values::too_few;
      return;
    }
    bool ok = true;
    if (field.storage == compiler::field_storage::text) {
      ok = r.read_text(&v.text);
    } else if (field.storage == compiler::field_storage::i16) {
      int16_t n = 0;
      ok = r.read_i16(&n);
      v.numbers.push_back(n);
    } else if (field.storage == compiler::field_storage::u8) {
      uint8_t n = 0;
      ok = r.read_u8(&n);
      v.numbers.push_back(n);
    } else {
      int32_t n = 0;
      ok = r.read_i32(&n);
      v.numbers.push_back(n);
    }
    v.columns.push_back(r.field_column());
    if (!ok) {
      v.state = record_values::bad_number;
      v.fault = compiler::field_fault_words(r.fault(), field);
      v.fault_column = r.field_column();
      return;
    }
    ++v.fields_read;
  }
  std::string rest;
  while (!r.at_end() && r.read_text(&rest)) {
    if (trim(rest).empty() && r.at_end()) break;
    if (v.extra_fields++ == 0) v.extra_column = r.field_column();
  }
}

// "12,5" in a line: a digit, a comma and a digit with no blank between,
// which the documents' own records never write.
std::optional<std::string> decimal_comma(std::string_view text) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (size_t i = 1; i + 1 < text.size(); ++i)
    if (text[i] == ',' && digit(text[i - 1]) && digit(text[i + 1])) {
      size_t from = i - 1, to = i + 1;
      while (from > 0 && digit(text[from - 1])) --from;
      while (to + 1 < text.size() && digit(text[to + 1])) ++to;
      return std::string(text.substr(from, to - from + 1));
    }
  return std::nullopt;
}

}  // namespace

// A number kept in a narrower slot than it is read into: what the
// package will hold in its place, on the value itself.
void warn_values_out_of_slot(reading& rd, const line_at& at,
                             const compiler::record_description& form, const record_values& v) {
  // Values in the wrong fields are said as such, not as a value out of
  // its slot.
  const std::optional<misplaced_value> misplaced = value_in_wrong_field(form, v.numbers);
  if (misplaced)
    warn(rd, at, v.columns[misplaced->field], compiler::warning_kind::field_order,
         misplaced_value_message(form, v.numbers, *misplaced));
  // A speed kept in a byte of 5 km/h steps is kept as the nearest step: a
  // warning. One packed into a board's word with another speed garbles
  // that one too: refused, as a value out of its slot.
  if (const std::optional<speed_off_step> off = speed_not_in_steps(form, v.numbers))
    warn(rd, at, v.columns[off->field],
         form.fields[off->field].packing == compiler::speed_packing::steps_of_5_in_byte
             ? compiler::warning_kind::speed_step
             : compiler::warning_kind::value_range,
         off->message);
  size_t number = 0;
  for (size_t i = 0; i < form.fields.size() && i < v.columns.size(); ++i) {
    const compiler::record_field& field = form.fields[i];
    if (field.storage == compiler::field_storage::text) continue;
    const int32_t value = v.numbers[number++];
    if (misplaced && misplaced->field == i) continue;
    const compiler::value_fit& fit = field.fit;
    if (!fit.checked() || (value >= fit.lowest && value <= fit.highest)) continue;
    std::string message = "the " + std::string(field.name) + " " + std::to_string(value) +
                          " of this \"" + std::string(form.keyword) + "\" record ";
    if (fit.bits > 0) {
      const int64_t mask = (int64_t{1} << fit.bits) - 1;
      const int64_t kept = ((static_cast<int64_t>(value) + fit.offset) & mask) - fit.offset;
      message += "does not fit the " + std::string(fit.bits == 8 ? "byte" : "word") +
                 " it is kept in (" + std::to_string(fit.lowest) + " to " +
                 std::to_string(fit.highest) + "): the package will hold " + std::to_string(kept) +
                 " in its place";
    } else {
      message += "is outside " + std::to_string(fit.lowest) + " to " + std::to_string(fit.highest) +
                 ": it is packed into one word with the fields beside it and spills into them";
    }
    warn(rd, at, v.columns[i], compiler::warning_kind::value_range, message);
  }
}

// A record whose fields are separated by tabs or blanks, not commas: the
// whole line is one keyword field. Said once a document, not once a line;
// true for such a line, whose other warnings would only repeat it.
bool separated_by_blanks(reading& rd, const line_at& at) {
  const std::string_view kw = trim(at.keyword);
  const size_t gap =
      static_cast<size_t>(std::find_if(kw.begin(), kw.end(), runtime::is_blank) - kw.begin());
  if (gap == kw.size()) return false;
  const std::string_view after = trim(kw.substr(gap));
  if (after.empty() || !(std::isdigit(static_cast<unsigned char>(after[0])) || after[0] == '-'))
    return false;
  const read_across a{at.document,
                      at.number,
                      at.column,
                      kw.find('\t') != std::string_view::npos ? read_across::cause::tabs
                                                              : read_across::cause::blanks,
                      {},
                      0};
  rd.across.push_back(a);
  bool& said = rd.blank_separators_said[static_cast<size_t>(at.document)];
  if (!said) {
    said = true;
    warn(rd, at, at.column, compiler::warning_kind::field_count,
         across_reason(a) + " (said once for all such lines of this document)");
  }
  return true;
}

namespace {

std::string counted_values(size_t n) {
  return std::to_string(n) + (n == 1 ? " value" : " values");
}

// "a signal record (segnale)".
std::string record_named(const compiler::record_description& form) {
  const std::string what(form.summary);
  return (std::string("aeiou").find(what[0]) != std::string::npos ? "an " : "a ") + what +
         " record (" + std::string(form.keyword) + ")";
}

// What a line with too few values makes the compile do.
std::string too_few_words(const compiler::record_description& form, size_t fields_read) {
  return record_named(form) + " takes " + counted_values(form.fields.size()) +
         " after its keyword; this line has " + std::to_string(fields_read) +
         ": the compile reads the missing ones from the lines after it";
}

}  // namespace

std::string across_reason(const read_across& a) {
  if (a.why == read_across::cause::too_few) {
    const compiler::record_description& form = compiler::record_of(a.kind);
    return too_few_words(form, static_cast<size_t>(a.fields_read)) + ". Write all " +
           counted_values(form.fields.size()) + " on this line";
  }
  return std::string("the fields of this line are separated by ") +
         (a.why == read_across::cause::tabs ? "tabs" : "blanks") +
         ", not commas: the compile reads the whole line as one keyword and takes the record's "
         "values from the lines after it. Separate fields with commas, as in 'pendenza,  700,  4'";
}

// Bytes that look like UTF-8: the first such character of each line.
void check_text_encoding(reading& rd, const line_at& at) {
  std::string_view t = at.text;
  if (at.number == 1 && t.starts_with("\xEF\xBB\xBF")) {
    warn(rd, at, 1, compiler::warning_kind::utf8_in_document,
         "the document begins with a UTF-8 byte-order mark (bytes EF BB BF), which the "
         "compile reads as part of the first keyword; save the document as Windows-1252, "
         "without the mark");
    t.remove_prefix(3);
  }
  // Most lines are plain ASCII: no byte there can begin a UTF-8 sequence.
  if (std::none_of(t.begin(), t.end(),
                   [](char c) { return static_cast<unsigned char>(c) >= 0xC2; }))
    return;
  for (size_t i = 0; i < t.size(); ++i) {
    const auto lead = static_cast<unsigned char>(t[i]);
    size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
               : lead >= 0xE0 && lead <= 0xEF ? 3
               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                              : 0;
    if (n == 0 || i + n > t.size()) continue;
    bool continued = true;
    for (size_t k = 1; k < n; ++k)
      continued = continued && (static_cast<unsigned char>(t[i + k]) & 0xC0) == 0x80;
    if (!continued) continue;
    const std::string_view bytes = t.substr(i, n);
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string shown;
    for (unsigned char c : bytes) {
      if (!shown.empty()) shown += ' ';
      shown += hex[c >> 4];
      shown += hex[c & 15];
    }
    warn(rd, at, static_cast<int>(i) + 1, compiler::warning_kind::utf8_in_document,
         "bytes " + shown + " look like UTF-8 for '" + std::string(bytes) +
             "'; the document is read as Windows-1252, where they are '" +
             runtime::windows1252_to_utf8(bytes) + "': save it as Windows-1252");
    return;
  }
}

// Reads a record's values; warns when its line has too few or too many.
// The values are the checker's until the next line's are read.
const record_values* read_values(reading& rd, const line_at& at, runtime::field_reader& r,
                                 const compiler::record_description& form) {
  record_values& v = rd.values;
  read_record(r, form.fields, v);
  if (v.state == record_values::complete)
    if (const std::optional<size_t> empty = empty_number_field(at.text, form, v.columns))
      warn(rd, at, v.columns[*empty], compiler::warning_kind::empty_field,
           "the " + std::string(form.fields[*empty].name) + " of this \"" +
               std::string(form.keyword) +
               "\" record is empty, and the compile reads it as 0: write the value, or "
               "remove the doubled comma");
  if (v.state == record_values::complete && v.extra_fields == 0) return &v;
  if (v.state == record_values::too_few) {
    if (separated_by_blanks(rd, at)) return nullptr;
    rd.across.push_back({at.document, at.number, at.column, read_across::cause::too_few, form.kind,
                         static_cast<int>(v.fields_read)});
    warn(rd, at, at.column, compiler::warning_kind::field_count,
         too_few_words(form, v.fields_read));
    return nullptr;
  }
  if (v.state == record_values::bad_number) {
    compiler::compile_fault f;
    f.code = compiler::fault_code::runtime_fault;
    f.keyword = at.keyword;
    f.detail = v.fault;
    error(rd, at, v.fault_column, compiler::fault_code::runtime_fault, compiler::fault_message(f));
    return nullptr;
  }
  if (v.extra_fields > 0) {
    std::string message = record_named(form) + " takes " + counted_values(form.fields.size()) +
                          " after its keyword; this line has " +
                          std::to_string(form.fields.size() + v.extra_fields) +
                          ": the compile reads the rest as keywords";
    // Stations and signals write some of their small codes "3,1,0" on
    // purpose; elsewhere "12,5" is a decimal comma.
    const bool compact =
        form.kind == compiler::record_kind::station || form.kind == compiler::record_kind::signal;
    if (const std::optional<std::string> comma = compact ? std::nullopt : decimal_comma(at.text))
      message += "; '" + *comma +
                 "' looks like a decimal comma, but numbers are whole and a comma separates "
                 "fields: write the value in whole metres or units";
    warn(rd, at, v.extra_column, compiler::warning_kind::field_count, message);
  }
  return &v;
}

void check_board_text(reading& rd, const line_at& at, std::string_view text) {
  std::vector<size_t> groups;
  for (size_t open = text.find('('); open != std::string_view::npos;
       open = text.find('(', open + 1)) {
    size_t close = text.find(')', open);
    if (close == std::string_view::npos) close = text.size();
    groups.push_back(close - open - 1);
  }
  if (groups.empty()) groups.push_back(trim(text).size());
  const bool too_long = text.size() > board_text_length || groups.size() > board_lines ||
                        *std::max_element(groups.begin(), groups.end()) > board_line_length;
  if (too_long)
    warn(rd, at, at.column, compiler::warning_kind::text_too_long,
         "the board text " + quote(text) + " does not fit a board: at most " +
             std::to_string(board_lines) + " lines in parentheses of " +
             std::to_string(board_line_length) + " characters, " +
             std::to_string(board_text_length) + " in all");
}

void check_station_name(reading& rd, const line_at& at, std::string_view name) {
  const std::string_view shown = trim(name);
  if (shown.size() <= station_name_length) return;
  warn(rd, at, at.column, compiler::warning_kind::text_too_long,
       "the station name " + quote(shown) + " has " + std::to_string(shown.size()) +
           " characters; a name shows at most " + std::to_string(station_name_length));
}

namespace {

// How many lines of a document begin with a keyword of the line
// description (its header's or its records') and of the train document.
struct keyword_counts {
  int line = 0;
  int train = 0;
};

keyword_counts count_keywords(std::string_view document) {
  keyword_counts counts;
  std::string keyword;
  runtime::each_line(document, false, [&](std::string_view text) {
    runtime::field_reader r(text);
    if (!r.read_text(&keyword) || trim(keyword).empty()) return true;
    if (any_kind_matches(keyword, compiler::record_place::line_header) ||
        any_kind_matches(keyword, compiler::record_place::line_records))
      ++counts.line;
    else if (any_kind_matches(keyword, compiler::record_place::train_records))
      ++counts.train;
    return true;
  });
  return counts;
}

}  // namespace

// Documents given the wrong way round: the one given as the line
// description holds mostly train records, and the other mostly line
// records. One finding says so, in place of the dozens the reading would
// give.
std::optional<compiler::finding> swapped_documents(const check_input& input) {
  const keyword_counts line = count_keywords(input.line_description);
  const keyword_counts train = count_keywords(input.train_document);
  if (line.train <= line.line || train.line <= train.train) return std::nullopt;
  compiler::finding f;
  f.document = compiler::source_document::line_description;
  f.line = 1;
  f.column = 1;
  f.message =
      "the documents look swapped: this one holds " + std::to_string(line.train) +
      " records of a train document, and the train document " + std::to_string(train.line) +
      " records of a line description. Give the line description (NAME_linea.txt) with --line "
      "and the train document (NAME_NUMBER-.txt) with --train";
  return f;
}

namespace {

const char* document_name(compiler::source_document document) {
  return document == compiler::source_document::train_document ? "train document"
                                                               : "line description";
}

}  // namespace

namespace {

std::string utf16_message(const std::string& name, const std::string& sign) {
  return "the " + name + " is saved as UTF-16 (" + sign +
         "), which the compile reads byte by byte as Windows-1252 and finds no record in: save "
         "it as Windows-1252 (\"ANSI\" in Notepad's Save As) or as UTF-8";
}

}  // namespace

void check_document_encoding(reading& rd, compiler::source_document document) {
  const runtime::text_reading& how = document == compiler::source_document::train_document
                                         ? rd.input.train_reading
                                         : rd.input.line_reading;
  const std::string name = document_name(document);
  if (how.encoding == runtime::text_encoding::utf8 ||
      how.encoding == runtime::text_encoding::utf8_with_mark)
    warn(rd, line_at{document, 1, {}, {}, 1}, 1, compiler::warning_kind::utf8_in_document,
         "the " + name + " is saved as UTF-8" +
             (how.encoding == runtime::text_encoding::utf8_with_mark ? " with a byte-order mark"
                                                                     : "") +
             "; it is read as UTF-8 and its text converted to Windows-1252, the package's "
             "code. Save it as Windows-1252 (\"ANSI\" in Notepad's Save As) to be sure "
             "every program reads it so");
  // A file saved as UTF-16 whose text an editor decoded: the text is fine,
  // but the compile reads the file's bytes.
  const std::string_view text = document == compiler::source_document::train_document
                                    ? rd.input.train_document
                                    : rd.input.line_description;
  if (how.encoding == runtime::text_encoding::utf16 && runtime::utf16_sign(text).empty()) {
    compiler::finding f;
    f.document = document;
    f.line = f.column = 1;
    f.message = utf16_message(name, how.utf16_sign);
    keep(rd, std::move(f));
  }
  if (how.unfit) {
    const std::string shown = how.unfit->character;
    warn(rd, line_at{document, how.unfit->line, {}, {}, how.unfit->column}, how.unfit->column,
         compiler::warning_kind::unfit_character,
         "'" + shown + "' (" + runtime::code_point_name(shown) +
             ") has no code in Windows-1252, the only text a package holds, and would be "
             "kept as '?': write it with the letters of Western European languages");
  }
}

bool unreadable(reading& rd, compiler::source_document document, std::string_view bytes) {
  std::string& said = rd.unreadable[static_cast<size_t>(document)];
  const std::string name = document_name(document);
  if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    said = "the " + name +
           " holds no record: it is empty. Write \"[generale]\" on its first "
           "line and the " +
           (document == compiler::source_document::train_document ? "train's" : "header's") +
           " records after it (scenario-tool help lists them)";
  } else if (const std::string sign = runtime::utf16_sign(bytes); !sign.empty()) {
    said = utf16_message(name, sign);
  }
  return !said.empty();
}

std::string no_general_line_message() {
  return "the line description has no \"[generale]\" line, and the compile reads nothing "
         "before it: write \"[generale]\" on a line of its own above the route length and the "
         "other header keys";
}

}  // namespace checker
