#include "tool/warning_options.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "checker/refusals.h"
#include "runtime/nearest_word.h"

namespace tool {

namespace {

// The kinds an option may name, as options write them, with `prefix`.
std::vector<std::string> kind_names(std::string_view prefix, bool refused_only) {
  std::vector<std::string> names;
  for (compiler::warning_kind k : compiler::all_warning_kinds())
    if (!refused_only || compiler::refused_by_default(k))
      names.push_back(std::string(prefix) + std::string(compiler::warning_name(k)));
  return names;
}

// --accept KIND (or --accept=KIND): a kind refused by default, as a warning.
bool take_accepted(const std::string& kind, checker::check_options* options, std::string* error) {
  const std::optional<compiler::warning_kind> k = compiler::warning_by_name(kind);
  if (k && compiler::refused_by_default(*k)) {
    options->accepted.insert(*k);
    return true;
  }
  if (k)
    *error = "'" + kind + "' is a warning already; " + std::string(checker::accept_option) +
             " takes a kind that is refused by default";
  else
    *error = "unknown kind '" + kind + "' for " + std::string(checker::accept_option);
  if (std::optional<std::string> near = runtime::nearest_word(kind, kind_names("", true)))
    *error += "; did you mean '" + *near + "'?";
  return false;
}

}  // namespace

bool take_warning_options(std::vector<char*>& args, size_t first, checker::check_options* options,
                          std::string* error) {
  const std::string accept(checker::accept_option);
  for (auto it = args.begin() + static_cast<std::ptrdiff_t>(std::min(first, args.size()));
       it != args.end();) {
    const std::string a = *it;
    if (a == accept) {
      if (it + 1 == args.end()) {
        *error = accept + " needs a kind (one of those refused by default, listed below)";
        return false;
      }
      if (!take_accepted(*(it + 1), options, error)) return false;
      it = args.erase(it, it + 2);
      continue;
    }
    if (a.rfind(accept + "=", 0) == 0) {
      if (!take_accepted(a.substr(accept.size() + 1), options, error)) return false;
      it = args.erase(it);
      continue;
    }
    if (a.rfind("-W", 0) != 0) {
      ++it;
      continue;
    }
    if (a == "-Werror") {
      options->warnings_are_errors = true;
    } else if (a.rfind("-Wno-", 0) == 0 && compiler::warning_by_name(a.substr(5))) {
      options->disabled.insert(*compiler::warning_by_name(a.substr(5)));
    } else {
      *error = "unknown warning option '" + a + "'";
      std::vector<std::string> known = kind_names("-Wno-", false);
      known.insert(known.begin(), "-Werror");
      if (std::optional<std::string> near = runtime::nearest_word(a, known))
        *error += "; did you mean '" + *near + "'?";
      return false;
    }
    it = args.erase(it);
  }
  return true;
}

std::string warning_kinds_help() {
  size_t width = 0;
  for (compiler::warning_kind k : compiler::all_warning_kinds())
    width = std::max(width, compiler::warning_name(k).size() + 1);
  auto list = [width](bool refused) {
    std::string text;
    for (compiler::warning_kind k : compiler::all_warning_kinds()) {
      if (compiler::refused_by_default(k) != refused) continue;
      std::string name(compiler::warning_name(k));
      name.resize(width, ' ');
      text += "  " + name + std::string(compiler::warning_meaning(k)) + "\n";
    }
    return text;
  };
  return "Refused kinds: errors unless accepted with --accept KIND (they make the package\n"
         "differ from what is written; -Wno-KIND accepts and silences one):\n" +
         list(true) + "Warning kinds:\n" + list(false);
}

}  // namespace tool
