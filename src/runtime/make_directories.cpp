#include <cctype>
#include <string>
#include <vector>

#include "runtime/disk.h"

namespace runtime {

namespace {

bool is_separator(char c) {
  return c == '/' || c == path_separator;
}

// The directory that holds `path` ("" for a bare name: the working
// directory, which is there).
std::string parent_directory(const std::string& path) {
  size_t end = path.size();
  while (end > 1 && is_separator(path[end - 1])) --end;
  while (end > 0 && !is_separator(path[end - 1])) --end;
  if (end == 0) return "";
  size_t keep = end;
  while (keep > 1 && is_separator(path[keep - 1])) --keep;
  return path.substr(0, keep);
}

}  // namespace

bool make_directories(disk& d, const std::string& path, std::string* err,
                      std::vector<std::string>* made) {
  switch (d.stat(path)) {
    case disk::entry::directory:
      return true;
    case disk::entry::file:
    case disk::entry::other:
      *err = path + ": not a directory";
      return false;
    case disk::entry::missing:
      break;
  }
  const std::string parent = parent_directory(path);
  if (!parent.empty() && parent != path && !make_directories(d, parent, err, made)) return false;
  std::string reason;
  if (d.make_directory(path, &reason)) {
    if (made) made->push_back(path);
    return true;
  }
  // Another run may have made it meanwhile.
  if (d.stat(path) == disk::entry::directory) return true;
  *err = path + ": " + reason;
  return false;
}

std::string join_path(std::string_view directory, std::string_view name) {
  std::string path(directory);
  const size_t last = last_separator(directory);
  const bool ends_in_one = last != std::string_view::npos && last + 1 == directory.size();
  const bool bare_drive = path_separator == '\\' && directory.size() == 2 && directory[1] == ':' &&
                          std::isalpha(static_cast<unsigned char>(directory[0]));
  if (!ends_in_one && !bare_drive)
    path += last == std::string_view::npos ? path_separator : directory[last];
  path += name;
  return path;
}

void remove_made_directories(disk& d, const std::vector<std::string>& made) {
  std::string ignored;
  for (auto it = made.rbegin(); it != made.rend(); ++it)
    if (!d.remove_directory(*it, &ignored)) return;
}

}  // namespace runtime
