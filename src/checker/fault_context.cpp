#include "checker/fault_context.h"

#include <algorithm>

#include "checker/format_warnings.h"
#include "checker/keywords.h"
#include "model/format_units.h"
#include "model/package_format.h"
#include "model/package_writer.h"
#include "model/track_grid.h"
#include "runtime/field_reader.h"
#include "runtime/printable_text.h"
#include "runtime/text_lines.h"
#include "runtime/windows1252.h"

namespace checker {

// The cell whose holder a fault of a restriction's cells names: the
// restriction's position is the fault's, not the cell's.
std::optional<int32_t> held_cell(const reading& rd, const compiler::finding& f) {
  if (f.document != compiler::source_document::train_document || !f.code ||
      (*f.code != compiler::fault_code::warning_cell_taken &&
       *f.code != compiler::fault_code::start_cell_taken &&
       *f.code != compiler::fault_code::end_cell_taken &&
       *f.code != compiler::fault_code::countdown_cell_taken))
    return std::nullopt;
  // Noted in the order of their lines, which only grow.
  const auto it = std::lower_bound(rd.restriction_cells.begin(), rd.restriction_cells.end(),
                                   std::pair<int, int32_t>{f.line, INT32_MIN});
  if (it == rd.restriction_cells.end() || it->first != f.line) return std::nullopt;
  return it->second;
}

// The record behind a fault with no place, from what the reading laid.
void locate(const reading& rd, compiler::compile_fault& fault) {
  const int32_t cell = fault.position / model::cell_length;
  auto place = [&](compiler::source_document doc, int line, int column) {
    fault.document = doc;
    fault.line = line;
    fault.column = column;
  };
  switch (fault.code) {
    case compiler::fault_code::range_not_on_50:
      if (rd.bad_range_line > 0)
        place(compiler::source_document::line_description, rd.bad_range_line, rd.bad_range_column);
      break;
    case compiler::fault_code::no_marker_cell_before_signal:
      if (auto it = rd.signals.find(cell); it != rd.signals.end())
        place(compiler::source_document::train_document, it->second.first, it->second.second);
      break;
    case compiler::fault_code::no_marker_cell_before_start:
    case compiler::fault_code::no_marker_cell_inside_or_after: {
      // The restriction that starts at the cell, or the last one that
      // starts before it.
      const laid_restriction* best = nullptr;
      for (const laid_restriction& r : rd.restrictions)
        if (r.start_cell <= cell && (!best || r.start_cell >= best->start_cell)) best = &r;
      if (best) place(compiler::source_document::train_document, best->line, best->column);
      break;
    }
    default:
      break;
  }
}

// The cell a fault about a taken cell names, from the fault's position.
std::optional<int32_t> taken_cell(const compiler::finding& f) {
  if (!f.code || !f.position) return std::nullopt;
  switch (*f.code) {
    case compiler::fault_code::text_board_cell_taken:
    case compiler::fault_code::signal_cell_taken:
    case compiler::fault_code::speed_board_cell_taken:
      return model::point_cell(*f.position);
    case compiler::fault_code::abbattimento_cell_taken:
      return model::stretch_cell(*f.position);
    default:
      return std::nullopt;
  }
}

namespace {

const char* document_words(compiler::source_document d) {
  return d == compiler::source_document::line_description ? "the line description"
                                                          : "the train document";
}

// What a record holding a cell is, in a few words: "signal".
std::string_view record_summary(const compiler::record_origin& r) {
  const compiler::record_place place = r.document == compiler::source_document::line_description
                                           ? compiler::record_place::line_records
                                           : compiler::record_place::train_records;
  const std::vector<compiler::record_kind> kinds = matching_kinds(r.keyword, place);
  return kinds.empty() ? "record" : compiler::record_of(kinds[0]).summary;
}

}  // namespace

std::optional<compiler::fault_code> reserved_slot_fault(
    const compiler::compile_result& compiled, const model::stamp_outcome* before_stamping) {
  if (!compiled.compiled.has_grid() ||
      compiled.compiled.grid.size() <= static_cast<size_t>(model::stamp_cell))
    return std::nullopt;
  switch (before_stamping ? *before_stamping : model::reserved_slots_in_use(compiled.compiled)) {
    case model::stamp_outcome::stamp_slot_taken:
      return compiler::fault_code::stamp_slot_taken;
    case model::stamp_outcome::code_slot_taken:
      return compiler::fault_code::check_code_slot_taken;
    case model::stamp_outcome::stamped:
      break;
  }
  return std::nullopt;
}

compiler::finding reserved_slot_finding(compiler::fault_code code,
                                        const compiler::compile_origins& origins) {
  compiler::finding f;
  f.level = compiler::diagnostic_level::error;
  f.code = code;
  f.from_compile = true;
  f.document = compiler::source_document::train_document;
  const std::string number = std::to_string(compiler::fault_number(code));
  const std::string outcome =
      ": no package of these documents can be written (the generator stops with \" Errore n. " +
      number + "\")";
  const size_t cell = static_cast<size_t>(model::stamp_cell);
  // The first metre whose object stands past cell 1.
  int32_t clear = 0;
  while (model::point_cell(clear) <= model::stamp_cell) ++clear;
  const compiler::record_origin* holder =
      cell < origins.cells.size() ? &origins.cells[cell] : nullptr;
  if (holder && holder->line > 0 && holder->document != compiler::source_document::none) {
    f.document = holder->document;
    f.line = holder->line;
    f.column = holder->column;
    f.message = "this \"" +
                runtime::as_typed(runtime::windows1252_to_utf8(
                    std::string_view(holder->keyword).substr(0, quoted_length))) +
                "\" record is laid on cell 1, whose " +
                (code == compiler::fault_code::stamp_slot_taken
                     ? "second word holds the package's stamp"
                     : "third word holds a check code of the package's names") +
                outcome + ". Move the " + std::string(record_summary(*holder)) + " to " +
                std::to_string(clear) + " m or further along the route";
  } else {
    f.message = std::string(compiler::fault_meaning(code)) + outcome +
                ". Move the records at the route's start (before " + std::to_string(clear) +
                " m) further along";
  }
  return f;
}

// What an author needs besides the fault itself: the record that holds a
// taken cell (named in the message when the fault's position is the cell's,
// and as a related record always), and where the grid ends for a record
// beyond it.
void add_context(compiler::finding& f, std::optional<int32_t> held,
                 const compiler::compile_result& compiled,
                 const compiler::compile_origins& origins) {
  const std::optional<int32_t> cell = taken_cell(f);
  if (const std::optional<int32_t> c = cell ? cell : held) {
    if (*c >= 0 && static_cast<size_t>(*c) < origins.cells.size()) {
      const compiler::record_origin& holder = origins.cells[static_cast<size_t>(*c)];
      if (holder.line > 0 && !(holder.document == f.document && holder.line == f.line)) {
        // A restriction's fault names the restriction's position: its
        // board's cell is named here.
        f.message += std::string("; the cell") +
                     (cell ? ""
                           : " " + std::to_string(*c) + " (at " +
                                 std::to_string(model::cell_start_metre(*c)) + " m)") +
                     " is taken by the \"" +
                     runtime::as_typed(runtime::windows1252_to_utf8(
                         std::string_view(holder.keyword).substr(0, quoted_length))) +
                     "\" record at line " + std::to_string(holder.line) + " of " +
                     document_words(holder.document) + ": move one of them by at least 50 m";
        f.related.push_back(
            {holder.document,
             holder.line,
             {},
             "the " + std::string(record_summary(holder)) + " that holds this cell"});
      }
    }
  }
  if (f.code == compiler::fault_code::beyond_grid && compiled.compiled.has_grid()) {
    const int32_t last = compiled.compiled.last_cell();
    const int32_t length = route_length(compiled.compiled.table);
    f.message += "; the track grid's last cell is " + std::to_string(last) +
                 ", so records may stand up to " + std::to_string(last * model::cell_length - 100) +
                 " m and stations up to " + std::to_string(last * model::cell_length - 800) +
                 " m (the route length, " + std::to_string(length) + " m, plus the run-out)";
  }
}

namespace {

// The columns of a record's text on its line, blanks around it left out.
compiler::column_range record_columns(std::string_view line) {
  const size_t begin = std::min(line.size(), line.find_first_not_of(" \t"));
  const size_t last = line.find_last_not_of(" \t");
  const size_t end = last == std::string_view::npos ? begin : last + 1;
  return {static_cast<int>(begin) + 1, static_cast<int>(end) + 1};
}

}  // namespace

// The columns an editor marks for each finding and related record: the field
// at the finding's column, or the record's text. The lines named are read
// in one pass over each document.
void mark_columns(std::vector<compiler::finding>& found, const check_input& input) {
  for (const compiler::source_document doc :
       {compiler::source_document::line_description, compiler::source_document::train_document}) {
    std::vector<int> numbers;
    for (const compiler::finding& f : found) {
      if (f.document == doc && f.line > 0) numbers.push_back(f.line);
      for (const compiler::related_record& r : f.related)
        if (r.document == doc && r.line > 0) numbers.push_back(r.line);
    }
    if (numbers.empty()) continue;
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    const std::vector<std::string_view> lines = runtime::lines_numbered(
        doc == compiler::source_document::line_description ? input.line_description
                                                           : input.train_document,
        numbers);
    auto line_text = [&](int n) {
      return lines[static_cast<size_t>(std::lower_bound(numbers.begin(), numbers.end(), n) -
                                       numbers.begin())];
    };
    for (compiler::finding& f : found) {
      if (f.document == doc && f.line > 0) {
        const std::string_view text = line_text(f.line);
        if (f.column > 0) {
          const runtime::line_field field =
              runtime::field_at(text, static_cast<size_t>(f.column - 1));
          f.range = {static_cast<int>(field.begin) + 1, static_cast<int>(field.end) + 1};
        } else {
          f.range = record_columns(text);
        }
      }
      for (compiler::related_record& r : f.related)
        if (r.document == doc && r.line > 0) r.columns = record_columns(line_text(r.line));
    }
  }
}

void merge_compile_fault(const reading& rd, const compiler::compile_fault& fault,
                         kept_findings& kept) {
  compiler::finding f = compiler::finding_of_fault(fault);
  const compiler::source_document doc = f.document;
  const size_t slot = slot_of(doc);
  settle(kept);
  const std::string& unreadable = rd.unreadable[static_cast<size_t>(doc)];
  if (!unreadable.empty()) {
    // Empty, or not Windows-1252 text: what the compile met there is said
    // as what the author can mend.
    f.line = f.column = 1;
    f.message = unreadable;
    clear_findings(kept, slot);
    add_finding(kept, std::move(f));
    return;
  }
  using code = std::optional<compiler::fault_code>;
  using kind = std::optional<compiler::warning_kind>;
  if (f.code == compiler::fault_code::no_general_section) {
    f.line = f.column = 1;
    f.message = no_general_line_message();
    remove_findings(kept, slot, [&](int, code c, kind) { return c == f.code; });
    add_finding(kept, std::move(f));
    return;
  }
  // A run-time fault met while reading the values of a record from the
  // lines after it is that record's: one error there, not a second one on
  // the line the compile had reached.
  const read_across* from = nullptr;
  if (f.code == compiler::fault_code::runtime_fault && f.line > 0 && fault.document == doc &&
      fault.record_line > 0)
    for (const read_across& a : rd.across)
      if (a.document == doc && a.line == fault.record_line) from = &a;
  if (from) {
    const int reached = f.line;
    f.message =
        across_reason(*from) + " (the compile stops at line " + std::to_string(reached) +
        " with a run-time fault: " + runtime::as_typed(runtime::windows1252_to_utf8(fault.detail)) +
        ")";
    f.line = from->line;
    f.column = from->column;
    remove_findings(kept, slot, [&](int line, code c, kind k) {
      return (line == from->line && k == compiler::warning_kind::field_count) ||
             (line == reached && c == f.code);
    });
    add_finding(kept, std::move(f));
    return;
  }
  // The check's word for the same record, when it has one, says more: the
  // reading knows the records around it.
  for (const kept_findings::ranked& r : kept.kept[slot]) {
    const compiler::finding& g = r.finding;
    if (g.code == f.code && g.document == doc && g.line == f.line) {
      f.message = g.message;
      if (f.related.empty()) f.related = g.related;
      break;
    }
  }
  remove_findings(kept, slot,
                  [&](int line, code c, kind) { return c == f.code && line == f.line; });
  add_finding(kept, std::move(f));
}

void say_unreadable(const reading& rd, kept_findings& kept) {
  for (const compiler::source_document doc :
       {compiler::source_document::line_description, compiler::source_document::train_document}) {
    const std::string& unreadable = rd.unreadable[static_cast<size_t>(doc)];
    if (unreadable.empty() || has_findings(kept, slot_of(doc))) continue;
    compiler::finding f;
    f.document = doc;
    f.line = f.column = 1;
    f.message = unreadable;
    add_finding(kept, std::move(f));
  }
}

}  // namespace checker
