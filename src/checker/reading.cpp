#include "checker/reading.h"

#include "checker/refusals.h"

namespace checker {

void keep(reading& r, compiler::finding&& f) {
  add_finding(r.findings, std::move(f));
}

void warn(reading& r, const line_at& at, int column, compiler::warning_kind kind,
          std::string message, std::vector<compiler::related_record> related) {
  if (r.options.disabled.count(kind)) return;
  compiler::finding f;
  f.level = level_of(kind, r.options);
  f.document = at.document;
  f.line = at.number;
  f.column = column;
  f.message = std::move(message);
  if (is_refused(kind, r.options)) f.message += refusal_note(f.message, kind);
  f.kind = kind;
  f.related = std::move(related);
  keep(r, std::move(f));
}

void error(reading& r, const line_at& at, int column, compiler::fault_code code,
           std::string message, std::optional<int32_t> position) {
  compiler::finding f;
  f.document = at.document;
  f.line = at.number;
  f.column = column;
  f.message = std::move(message);
  f.code = code;
  f.position = position;
  keep(r, std::move(f));
}

}  // namespace checker
