#include "test_support/journal_fuzz_input.h"

#include <string>
#include <vector>

#include "runtime/replace_files.h"
#include "test_support/memory_disk.h"

namespace test_support {

namespace {

// The package a run replaces, and the tag of the run that was killed.
const std::vector<std::string> package_names = {"L_linea.dat", "L_1.sim", "L_1.dat"};
constexpr const char* killed_tag = "12-dead";

// True for the names an applied journal may change: the package's files and
// the temporary and second names a run gives them, under any tag.
bool package_name(const std::string& name) {
  for (const std::string& n : package_names) {
    if (name == n) return true;
    for (const char* suffix : {".new", ".old"}) {
      const std::string end = "." + n + suffix;
      if (name.size() > end.size() && name.ends_with(end)) return true;
    }
  }
  return false;
}

}  // namespace

bool run_journal_fuzz_input(std::string_view journal) {
  memory_disk d;
  d.directories = {"/", "/p"};
  std::vector<std::string> paths;
  for (const std::string& n : package_names) {
    paths.push_back("/p/" + n);
    d.files["/p/" + n] = "old " + n;
    d.files["/p/" + std::string(killed_tag) + "." + n + ".new"] = "new " + n;
    d.files["/p/" + std::string(killed_tag) + "." + n + ".old"] = "old " + n;
  }
  for (const char* other : {"notes.txt", "scenario-gen", "keep.txt", "L_2.sim", "L_linea.txt",
                            "12-dead.notes.txt.new", "12-dead.notes.txt.old"})
    d.files[std::string("/p/") + other] = other;
  const std::string journal_path = runtime::journal_path("/p");
  d.files[journal_path] = std::string(journal);
  const memory_disk::path_map before = d.files;

  // What the readers say needs no check beyond running cleanly.
  std::string message;
  if (runtime::find_interrupted_replacement(d, "/p", paths, &message) && message.empty())
    return false;
  if (d.files != before) return false;

  runtime::io_failure failure;
  if (!runtime::recover_interrupted_replacement(d, "/p", paths, &failure))
    return d.files == before && failure.path == journal_path &&
           runtime::describe(failure).find("nothing was changed") != std::string::npos;

  if (d.files.count(journal_path)) return false;
  for (const auto& [path, bytes] : before) {
    const std::string name = path.substr(3);
    if (path == journal_path || package_name(name)) continue;
    const auto now = d.files.find(path);
    if (now == d.files.end() || now->second != bytes) return false;
  }
  for (const auto& [path, bytes] : d.files)
    if (!before.count(path) && !package_name(path.substr(3))) return false;
  return true;
}

}  // namespace test_support
