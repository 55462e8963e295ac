#include "checker/line_driver.h"

#include <map>
#include <set>

#include "checker/format_warnings.h"
#include "checker/keywords.h"
#include "checker/railway_rules.h"
#include "checker/record_checks.h"
#include "runtime/nearest_word.h"
#include "runtime/text_lines.h"
#include "runtime/windows1252.h"

namespace checker {

namespace {

// A document from which the compile reads no record at all makes a
// package with nothing of it (no stations, no signals, a clock at 00:00):
// an error, not a silent success. (A line description without its header
// is the compile's own fault already.)
void report_empty(reading& rd, compiler::source_document document, bool general_seen) {
  if (rd.records_seen[static_cast<size_t>(document)] > 0) return;
  compiler::finding f;
  f.document = document;
  f.line = 1;
  f.column = 1;
  const char* what =
      document == compiler::source_document::train_document ? "train document" : "line description";
  f.message = std::string("the ") + what + " holds no record that the compile reads" +
              (general_seen ? " after \"[generale]\""
                            : ": it has no \"[generale]\" line, and nothing before it is read") +
              "; its package would hold nothing of it. Write \"[generale]\" on the first "
              "line and the records after it (scenario-tool help lists them)";
  keep(rd, std::move(f));
}

// The records before a document's "[generale]": said once the document
// shows one. A document without it gets one error in their place, which
// says what to do.
void say_records_before_general(reading& rd, compiler::source_document document) {
  for (const auto& [line, column] : rd.before_general)
    warn(rd, line_at{document, line, {}, {}, column}, column,
         compiler::warning_kind::misplaced_record,
         "a record before \"[generale]\": the compile does not read it");
  rd.before_general = {};
}

// Reads the keyword field of a line; false for a blank line.
bool begin_line(reading& rd, line_at& at, runtime::field_reader& r) {
  check_text_encoding(rd, at);
  if (trim(at.text).empty()) return false;
  if (!r.read_text(&at.keyword)) return false;
  at.column = r.field_column();
  // A line that begins with a comma: nothing there for the compile to
  // take as a keyword.
  if (trim(at.keyword).empty()) return false;
  if (rd.past_end_marker && !rd.warned_after_end) {
    rd.warned_after_end = true;
    warn(rd, at, at.column, compiler::warning_kind::after_end_marker,
         "text after \"[fine]\": the compile reads on to the end of the document");
  }
  if (is_section_header(at.keyword) && runtime::contains_any_case(at.keyword, "[fine]"))
    rd.past_end_marker = true;
  return true;
}

// ---- Lines that name no record of their place.

void unknown_line(reading& rd, const line_at& at, compiler::record_place place) {
  const std::string_view kw = trim(at.keyword);
  if (is_section_header(at.keyword)) return;
  const bool in_line = place != compiler::record_place::train_records;
  const compiler::record_place other =
      in_line ? compiler::record_place::train_records : compiler::record_place::line_records;
  if (any_kind_matches(at.keyword, other) ||
      (in_line && any_kind_matches(at.keyword, compiler::record_place::line_header))) {
    warn(rd, at, at.column, compiler::warning_kind::misplaced_record,
         in_line ? "a record that belongs to the train document or the general header: the "
                   "compile skips it here"
                 : "a record of the line description: the compile skips it here");
    return;
  }
  if (runtime::contains(at.keyword, "-") && !runtime::contains_any_case(at.keyword, "[")) {
    // A line of dashes, passed over as the reader passes over such fields.
    if (kw.find_first_not_of("- \t") == std::string_view::npos) return;
  }
  std::string message = "unknown keyword " + quote(kw) + ": the compile skips this line";
  if (std::optional<std::string> near = runtime::nearest_word(kw, keywords_of(place)))
    message += "; did you mean '" + *near + "'?";
  warn(rd, at, at.column, compiler::warning_kind::unknown_keyword, message);
}

void ambiguous(reading& rd, const line_at& at, const std::vector<compiler::record_kind>& kinds) {
  std::string names;
  for (compiler::record_kind k : kinds) {
    if (!names.empty()) names += ", ";
    names += "'" + std::string(compiler::record_of(k).keyword) + "'";
  }
  warn(rd, at, at.column, compiler::warning_kind::ambiguous_keyword,
       "the keyword " + quote(trim(at.keyword)) + " names several records (" + names +
           "): each reads its values in turn from the fields that follow");
}

// The one record a line's keyword names where it stands, or null (with the
// warning said) for a keyword no record has, one with a dash, which the
// reader passes over, or one that names more than one record.
const compiler::record_description* record_of_line(reading& rd, const line_at& at,
                                                   compiler::record_place place) {
  const std::vector<compiler::record_kind>& kinds = kinds_of(rd, at.keyword, place);
  if (kinds.empty()) {
    unknown_line(rd, at, place);
    return nullptr;
  }
  if (separated_by_blanks(rd, at)) return nullptr;
  if (runtime::contains(at.keyword, "-")) {
    warn(rd, at, at.column, compiler::warning_kind::dash_keyword,
         "the keyword " + quote(trim(at.keyword)) +
             " has a '-' in it: the reader passes over it and the record is lost");
    return nullptr;
  }
  if (kinds.size() > 1) {
    ++rd.records_seen[static_cast<size_t>(at.document)];
    ambiguous(rd, at, kinds);
    return nullptr;
  }
  ++rd.records_seen[static_cast<size_t>(at.document)];
  return &compiler::record_of(kinds[0]);
}

// Reads the values of a record from its line and hands it to the checks of
// its kind, the compiler's handler among them.
void check_record(reading& rd, const line_at& at, runtime::field_reader& r,
                  const compiler::record_description& form) {
  const record_values* v = read_values(rd, at, r, form);
  if (!v) return;
  warn_past_route_end(rd, at, form, v->numbers[0]);
  warn_values_out_of_slot(rd, at, form, *v);
  check_of(form.kind)(rd, at, *v);
}

// ---- The line description.

void check_header_line(reading& rd, const line_at& at, runtime::field_reader& r,
                       std::map<compiler::record_kind, int>& seen,
                       std::set<compiler::record_kind>& misspelt) {
  const std::string_view kw = trim(at.keyword);
  const std::vector<compiler::record_kind> kinds =
      matching_kinds(at.keyword, compiler::record_place::line_header);
  if (kinds.empty()) {
    if (any_kind_matches(at.keyword, compiler::record_place::line_records) ||
        any_kind_matches(at.keyword, compiler::record_place::train_records)) {
      warn(rd, at, at.column, compiler::warning_kind::misplaced_record,
           "a record in the general header: the compile reads only header keys there");
      return;
    }
    std::string message = "unknown header key " + quote(kw) + ": the compile skips it";
    if (std::optional<std::string> near =
            runtime::nearest_word(kw, keywords_of(compiler::record_place::line_header))) {
      message += "; did you mean '" + *near + "'?";
      if (runtime::lower_text(*near) == runtime::lower_text(kw))
        message += " (header keys are matched with their case)";
      for (const compiler::record_description& f : compiler::all_records())
        if (f.place == compiler::record_place::line_header &&
            compiler::keyword_matches(f.kind, *near))
          misspelt.insert(f.kind);
    }
    // The value is lost: the package keeps the key's default.
    warn(rd, at, at.column, compiler::warning_kind::unknown_keyword, message);
    return;
  }
  if (separated_by_blanks(rd, at)) return;
  if (runtime::contains(at.keyword, "-")) {
    warn(rd, at, at.column, compiler::warning_kind::dash_keyword,
         "the header key " + quote(kw) + " has a '-' in it: the reader passes over it");
    return;
  }
  if (kinds.size() > 1) {
    ++rd.records_seen[static_cast<size_t>(at.document)];
    ambiguous(rd, at, kinds);
    return;
  }
  const compiler::record_description& form = compiler::record_of(kinds[0]);
  if (int& line = seen[form.kind]; line > 0)
    warn(
        rd, at, at.column, compiler::warning_kind::header_key,
        "'" + std::string(form.keyword) + "' again (first on line " + std::to_string(line) +
            "): this value replaces the earlier one" +
            (form.kind == compiler::record_kind::route_length ? " and the grid is made anew" : ""));
  else
    line = at.number;
  check_record(rd, at, r, form);
}

// A document with records that ends without "[fine]": cut short, most
// likely, and the compile never reads a document's last field. Said on its
// last line.
void check_end_marker(reading& rd, compiler::source_document document, std::string_view text) {
  if (rd.past_end_marker || rd.records_seen[static_cast<size_t>(document)] == 0) return;
  // The last line that is not blank (the first line when all are).
  int number = 0, last = 1;
  runtime::each_line(text, false, [&](std::string_view line) {
    ++number;
    if (!trim(line).empty()) last = number;
    return true;
  });
  warn(rd, line_at{document, static_cast<int>(last), {}, {}, 1}, 1,
       compiler::warning_kind::no_end_marker,
       "the document ends without its \"[fine]\" line: it may have been cut short, and the "
       "compile never reads the last field of a document. End it with a line \"[fine]\"");
}

void check_line_description(reading& rd) {
  check_document_encoding(rd, compiler::source_document::line_description);
  if (unreadable(rd, compiler::source_document::line_description, rd.input.line_description))
    return;
  enum { before_general, header, records } phase = before_general;
  int general_line = 0, general_column = 0;
  std::map<compiler::record_kind, int> header_seen;
  std::set<compiler::record_kind> misspelt;
  line_at end_of_header{compiler::source_document::line_description, 0, {}, {}, 0};

  auto finish_header = [&](const line_at& at) {
    phase = records;
    end_of_header = at;
    check_kilometric_ranges(rd);
    for (const compiler::record_description& f : compiler::all_records()) {
      if (f.place != compiler::record_place::line_header || header_seen.count(f.kind) ||
          misspelt.count(f.kind))
        continue;
      line_at general{compiler::source_document::line_description, general_line, {}, {}, 0};
      warn(rd, general, general_column, compiler::warning_kind::header_key,
           "the general header has no '" + std::string(f.keyword) + "' key");
    }
    compiler::begin_line_records(rd.stepper);
  };

  int number = 0;
  runtime::each_line(rd.input.line_description, false, [&](std::string_view text) {
    line_at at{compiler::source_document::line_description, ++number, text, {}, 0};
    runtime::field_reader r(at.text);
    if (!begin_line(rd, at, r)) return true;
    const std::string_view kw = trim(at.keyword);

    if (phase == before_general) {
      if (runtime::contains_any_case(at.keyword, "[generale]")) {
        phase = header;
        general_line = at.number;
        general_column = at.column;
        say_records_before_general(rd, at.document);
      } else if (any_kind_matches(at.keyword, compiler::record_place::line_header) ||
                 any_kind_matches(at.keyword, compiler::record_place::line_records)) {
        rd.before_general.emplace_back(at.number, at.column);
      }
      return true;
    }

    if (phase == header) {
      if (is_section_header(at.keyword) && kw.front() != '-') {
        finish_header(at);
        return true;
      }
      check_header_line(rd, at, r, header_seen, misspelt);
      return true;
    }

    const compiler::record_description* form =
        record_of_line(rd, at, compiler::record_place::line_records);
    if (form) check_record(rd, at, r, *form);
    return true;
  });
  if (phase == before_general) {
    // One error says it, with what to do; the compile's own fault (102)
    // takes its place when the compile finds none either.
    rd.before_general = {};
    line_at first{compiler::source_document::line_description, 1, {}, {}, 1};
    error(rd, first, 1, compiler::fault_code::no_general_section, no_general_line_message());
    return;
  }
  if (phase == header) finish_header(end_of_header);
}

// ---- The train document.

void check_train_document(reading& rd) {
  check_document_encoding(rd, compiler::source_document::train_document);
  if (unreadable(rd, compiler::source_document::train_document, rd.input.train_document)) return;
  bool after_general = false;
  rd.past_end_marker = rd.warned_after_end = false;
  compiler::begin_train_records(rd.stepper);
  int number = 0;
  runtime::each_line(rd.input.train_document, false, [&](std::string_view text) {
    line_at at{compiler::source_document::train_document, ++number, text, {}, 0};
    runtime::field_reader r(at.text);
    if (!begin_line(rd, at, r)) return true;
    if (!after_general) {
      if (runtime::contains_any_case(at.keyword, "[generale]")) {
        after_general = rd.train_general_seen = true;
        say_records_before_general(rd, at.document);
      } else if (any_kind_matches(at.keyword, compiler::record_place::train_records)) {
        rd.before_general.emplace_back(at.number, at.column);
      }
      return true;
    }
    const compiler::record_description* form =
        record_of_line(rd, at, compiler::record_place::train_records);
    if (form) check_record(rd, at, r, *form);
    return true;
  });
}

}  // namespace

void read_documents(reading& rd) {
  rd.findings.cap = rd.options.max_findings_per_document;
  check_line_description(rd);
  check_end_marker(rd, compiler::source_document::line_description, rd.input.line_description);
  check_train_document(rd);
  check_end_marker(rd, compiler::source_document::train_document, rd.input.train_document);
  rd.before_general = {};
  if (rd.unreadable[static_cast<size_t>(compiler::source_document::train_document)].empty())
    report_empty(rd, compiler::source_document::train_document, rd.train_general_seen);
}

}  // namespace checker
