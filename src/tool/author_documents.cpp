#include "tool/author_documents.h"

#include <ostream>

#include "runtime/replace_files.h"

namespace tool {

bool read_author_documents(runtime::disk& d, const run::document_names& names,
                           author_documents* out, std::ostream& err) {
  struct document {
    const std::string* path;
    std::string* text;
    runtime::text_reading* reading;
  };
  for (const document& doc :
       {document{&names.line_description, &out->line_description, &out->line_reading},
        document{&names.train_document, &out->train_document, &out->train_reading}}) {
    std::string bytes, reason;
    if (!d.read_file(*doc.path, &bytes, &reason)) {
      err << "scenario-tool: " << runtime::describe(runtime::io_failure{*doc.path, reason, "read"})
          << "\n";
      return false;
    }
    runtime::decoded_document decoded = runtime::decode_document(bytes);
    // A Windows-1252 document is kept as it was read, not copied.
    *doc.text = decoded.reading.encoding == runtime::text_encoding::windows1252
                    ? std::move(bytes)
                    : std::move(decoded.text);
    *doc.reading = std::move(decoded.reading);
  }
  return true;
}

}  // namespace tool
