#pragma once

namespace tool {

// The style and the script of scenario-tool view's page, written inline into
// it. The script's files live in src/tool/view and are joined into one text
// at build time (cmake/embed_text.cmake); they share one scope, and the page
// writes them inside one function.

extern const char* const view_style;
extern const char* const view_script;

}  // namespace tool
