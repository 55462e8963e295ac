#include "runtime/replace_files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "runtime/printable_text.h"

namespace runtime {

namespace {

std::string directory_of(const std::string& path) {
  const size_t slash = last_separator(path);
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const size_t slash = last_separator(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string in_directory(const std::string& dir, const std::string& name) {
  return dir.empty() ? name : join_path(dir, name);
}

// "<dir>/<tag>.<name><suffix>"
std::string tagged_name(const std::string& path, std::string_view tag, const char* suffix) {
  const size_t slash = last_separator(path);
  const size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, name_at) + std::string(tag) + "." + path.substr(name_at) + suffix;
}

// Removes the name `path` if anything has it; false with *err when it is
// there and cannot be removed.
bool remove_if_there(disk& d, const std::string& path, std::string* err) {
  if (d.stat_no_follow(path) == disk::entry::missing) return true;
  return d.remove_file(path, err);
}

void remove_quietly(disk& d, const std::string& path) {
  std::string ignored;
  remove_if_there(d, path, &ignored);
}

// True when `tag` is one run_tag() makes: decimal digits, '-', lower-case
// hex digits.
bool is_run_tag(std::string_view tag) {
  const size_t dash = tag.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == tag.size()) return false;
  for (size_t i = 0; i < tag.size(); ++i) {
    const char c = tag[i];
    const bool ok = i < dash    ? c >= '0' && c <= '9'
                    : i == dash ? true
                                : (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    if (!ok) return false;
  }
  return true;
}

// The tag of `name` when it is "<tag>.<base><suffix>" with a tag as
// run_tag() makes them; empty otherwise.
std::string_view tag_of(std::string_view name, std::string_view base, std::string_view suffix) {
  if (name.size() < base.size() + suffix.size() + 2 || !name.ends_with(suffix)) return {};
  name.remove_suffix(suffix.size());
  if (!name.ends_with(base)) return {};
  name.remove_suffix(base.size());
  if (!name.ends_with('.')) return {};
  name.remove_suffix(1);
  return is_run_tag(name) ? name : std::string_view();
}

// True when `name` is "<tag>.<base>.new" or "<tag>.<base>.old" with a tag as
// run_tag() makes them.
bool leftover_of(const std::string& name, const std::string& base) {
  return !tag_of(name, base, ".new").empty() || !tag_of(name, base, ".old").empty();
}

// One file of a journal: its final, temporary and second name (names only,
// all in the journal's directory) and whether there was an old file.
struct journal_entry {
  std::string name, temporary, backup;
  bool had_old = false;
};

struct journal {
  bool undoing = false;  // the renames are being undone, not finished
  std::vector<journal_entry> files;
};

constexpr std::string_view journal_head = "scenario replacement journal 1\n";

void put_field(std::string& out, const std::string& field) {
  out += std::to_string(field.size()) + " " + field + "\n";
}

std::string journal_text(const journal& j) {
  std::string out(journal_head);
  out += j.undoing ? "undo\n" : "finish\n";
  for (const journal_entry& e : j.files) {
    out += e.had_old ? "file old\n" : "file new\n";
    put_field(out, e.name);
    put_field(out, e.temporary);
    put_field(out, e.backup);
  }
  out += "end\n";
  return out;
}

// The longest name a journal holds, and the largest journal read: a run
// journals a few files of one directory, and a file system takes names of a
// few hundred bytes at most. Anything larger is not a journal of ours.
constexpr size_t max_journal_name_bytes = 4096;
constexpr size_t max_journal_bytes = size_t{64} << 10;

// Reads what journal_text wrote, and nothing else: false, with *problem
// saying what and on which line, for any other text. Every name is a plain
// name of the journal's own directory: no separator of this system, no ".",
// "..", control character or NUL.
bool parse_journal(std::string_view text, journal* j, std::string* problem) {
  const std::string_view whole = text;
  auto fail = [&](const std::string& what) {
    const std::string_view read = whole.substr(0, whole.size() - text.size());
    const size_t line = 1 + static_cast<size_t>(std::count(read.begin(), read.end(), '\n'));
    *problem = "line " + std::to_string(line) + ": " + what;
    return false;
  };
  auto line = [&](std::string_view want) {
    if (text.substr(0, want.size()) != want) return false;
    text.remove_prefix(want.size());
    return true;
  };
  auto field = [&](std::string* out) {
    size_t n = 0, i = 0;
    while (i < text.size() && i < 5 && text[i] >= '0' && text[i] <= '9')
      n = n * 10 + static_cast<size_t>(text[i++] - '0');
    if (i == 0 || i >= text.size() || text[i] != ' ' || text[0] == '0')
      return fail("expected a name's length in bytes, a space and the name");
    if (n > max_journal_name_bytes)
      return fail("a name longer than " + std::to_string(max_journal_name_bytes) + " bytes");
    if (text.size() - i - 1 < n + 1 || text[i + 1 + n] != '\n')
      return fail("a name that does not end where its length says");
    *out = std::string(text.substr(i + 1, n));
    for (const char c : *out) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (u < 0x20 || u == 0x7f) return fail("a name holding a control character");
      if (std::string_view(path_separators).find(c) != std::string_view::npos)
        return fail("a name holding a path separator");
    }
    if (*out == "." || *out == "..") return fail("a name that is \".\" or \"..\"");
    text.remove_prefix(i + 2 + n);
    return true;
  };
  if (!line(journal_head)) return fail("not the heading of a replacement journal");
  if (line("undo\n"))
    j->undoing = true;
  else if (!line("finish\n"))
    return fail("expected \"finish\" or \"undo\"");
  for (;;) {
    if (text.starts_with("end\n")) {
      if (j->files.empty()) return fail("no file between the heading and \"end\"");
      line("end\n");
      return text.empty() || fail("more after \"end\"");
    }
    journal_entry e;
    if (line("file old\n"))
      e.had_old = true;
    else if (!line("file new\n"))
      return fail("expected \"file old\", \"file new\" or \"end\"");
    if (!field(&e.name) || !field(&e.temporary) || !field(&e.backup)) return false;
    j->files.push_back(std::move(e));
  }
}

// A journal is evidence of what a killed run was doing, not an order: it is
// applied only where it names what this run would itself have written.
// Every file is one of `paths` (the files this run replaces, all in the
// journal's directory), named once; its temporary and second names are the
// ones a run gives it, with one tag for the whole set; and there are at least
// two files, since a single file is replaced without a journal. False, with
// *problem naming the first name that is not so.
bool names_only_own_files(const journal& j, const std::vector<std::string>& paths,
                          std::string* problem) {
  std::string_view tag;
  for (size_t i = 0; i < j.files.size(); ++i) {
    const journal_entry& e = j.files[i];
    bool own = false;
    for (const std::string& p : paths) own = own || name_of(p) == e.name;
    if (!own) {
      *problem = "it names " + printable(e.name) + ", which this run does not replace";
      return false;
    }
    for (size_t k = 0; k < i; ++k)
      if (j.files[k].name == e.name) {
        *problem = "it names " + printable(e.name) + " twice";
        return false;
      }
    const std::string_view temporary_tag = tag_of(e.temporary, e.name, ".new");
    if (temporary_tag.empty() || (!tag.empty() && temporary_tag != tag)) {
      *problem = "it names " + printable(e.temporary) + " as the temporary file of " +
                 printable(e.name) + ", which is not the name a run gives it";
      return false;
    }
    tag = temporary_tag;
    if (tag_of(e.backup, e.name, ".old") != tag) {
      *problem = "it names " + printable(e.backup) + " as the second name of " + printable(e.name) +
                 ", which is not the name a run gives it";
      return false;
    }
  }
  if (j.files.size() < 2) {
    *problem = "it names the single file " + printable(j.files[0].name) +
               ", and a run journals sets of files only";
    return false;
  }
  return true;
}

// Puts the journal in place whole: written under a temporary name, then
// renamed over the one before.
bool write_journal(disk& d, const std::string& path, const journal& j, std::string* err) {
  const std::string temp = temporary_name(path);
  int handle = -1;
  if (!d.create_file(temp, &handle, err)) {
    // Nothing of ours is there: a name already taken is not removed.
    return false;
  }
  bool ok = d.write(handle, journal_text(j), err);
  std::string close_err;
  if (!d.close(handle, &close_err) && ok) {
    *err = close_err;
    ok = false;
  }
  if (ok && d.rename_file(temp, path, err)) return true;
  remove_quietly(d, temp);
  return false;
}

// What the user can do about a journal that is not applied.
constexpr std::string_view journal_advice =
    "run again the command that was killed there, to finish its replacement, or remove the "
    "journal if none was";

// Reads the journal at `path`: false with *failure when it is not a regular
// file, larger than a journal ever is, or not a journal (the reason then
// starts "not a replacement journal").
bool read_journal(disk& d, const std::string& path, journal* j, io_failure* failure) {
  std::string text, err;
  bool too_large = false;
  const bool read = d.read_file_parts(
      path,
      [&](std::string_view part) {
        too_large = text.size() + part.size() > max_journal_bytes;
        if (!too_large) text += part;
        return !too_large;
      },
      &err);
  if (!read) {
    *failure = {path, err, "read"};
    return false;
  }
  std::string problem = "larger than " + std::to_string(max_journal_bytes) + " bytes";
  if (too_large || !parse_journal(text, j, &problem)) {
    *failure = {path, "not a replacement journal (" + problem + ")", "read"};
    return false;
  }
  return true;
}

// Finishes or undoes the replacement a journal describes, then removes the
// journal. Each step can be done again: a run killed here is finished by the
// next one.
bool apply_journal(disk& d, const std::string& dir, const std::string& path, const journal& j,
                   io_failure* failure) {
  std::string err;
  auto fail = [&](const std::string& file, const char* action) {
    *failure = {file, err, action};
    return false;
  };
  for (const journal_entry& e : j.files) {
    const std::string final_path = in_directory(dir, e.name);
    const std::string temp = in_directory(dir, e.temporary);
    const std::string backup = in_directory(dir, e.backup);
    const bool temp_left = d.stat_no_follow(temp) == disk::entry::file;
    if (!j.undoing) {
      // A temporary file still there was not renamed yet.
      if (temp_left && !d.rename_file(temp, final_path, &err)) return fail(final_path, "write");
      continue;
    }
    if (e.had_old) {
      // When the old file was never replaced, both names are the same file
      // and the rename changes nothing: the second name is removed below.
      if (d.stat_no_follow(backup) != disk::entry::missing &&
          !d.rename_file(backup, final_path, &err))
        return fail(final_path, "write");
    } else if (!temp_left && !remove_if_there(d, final_path, &err)) {
      return fail(final_path, "delete");
    }
    if (!remove_if_there(d, temp, &err)) return fail(temp, "delete");
  }
  for (const journal_entry& e : j.files) {
    const std::string backup = in_directory(dir, e.backup);
    if (!remove_if_there(d, backup, &err)) return fail(backup, "delete");
  }
  if (!d.remove_file(path, &err)) return fail(path, "delete");
  return true;
}

std::string make_run_tag() {
  uint64_t random = 0;
  try {
    std::random_device source;
    random = (uint64_t{source()} << 32) ^ source();
  } catch (...) {
    // No source of randomness: the clock will do, the process number is
    // what keeps the tag apart from other live runs anyway.
  }
  random ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld-%06llx", static_cast<long long>(process_number()),
                static_cast<unsigned long long>(random & 0xFFFFFF));
  return buf;
}

}  // namespace

std::string describe(const io_failure& failure) {
  return "cannot " + failure.action + " " + printable(failure.path) + ": " + failure.reason;
}

const std::string& run_tag() {
  static const std::string tag = make_run_tag();
  return tag;
}

std::string temporary_name(const std::string& path, std::string_view tag) {
  return tagged_name(path, tag, ".new");
}

std::string temporary_name(const std::string& path) {
  return temporary_name(path, run_tag());
}

std::string backup_name(const std::string& path, std::string_view tag) {
  return tagged_name(path, tag, ".old");
}

std::string journal_path(const std::string& directory) {
  return in_directory(directory, journal_file_name);
}

void discard_temporaries(disk& d, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) remove_quietly(d, temporary_name(path));
}

bool replace_together(disk& d, const std::vector<std::string>& paths, io_failure* failure) {
  auto give_up = [&](const std::string& path, std::string reason) {
    discard_temporaries(d, paths);
    *failure = {path, std::move(reason), "write"};
    return false;
  };

  // Nothing may stand in the way of a rename: find that out before any file
  // is touched.
  for (const std::string& path : paths) {
    disk::entry e = d.stat(path);
    if (e == disk::entry::directory) return give_up(path, "Is a directory");
    if (e == disk::entry::other) return give_up(path, "Not a regular file");
  }

  // One file is put in place by one rename; nothing to journal.
  if (paths.size() == 1) {
    std::string err;
    if (!d.rename_file(temporary_name(paths[0]), paths[0], &err)) return give_up(paths[0], err);
    return true;
  }
  if (paths.empty()) return true;

  const std::string dir = directory_of(paths[0]);
  for (const std::string& path : paths)
    if (directory_of(path) != dir)
      return give_up(path, "the files of one set must share a directory");
  const std::string journal_file = journal_path(dir);
  journal j;
  for (const std::string& path : paths)
    j.files.push_back({name_of(path), name_of(temporary_name(path)),
                       name_of(backup_name(path, run_tag())),
                       d.stat_no_follow(path) != disk::entry::missing});

  // Keep a second name for each old file, so that a rename failing half-way
  // can be undone.
  std::vector<bool> kept(paths.size(), false);
  auto drop_backups = [&] {
    for (size_t i = 0; i < paths.size(); ++i)
      if (kept[i]) remove_quietly(d, backup_name(paths[i], run_tag()));
  };
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!j.files[i].had_old) continue;
    const std::string backup = backup_name(paths[i], run_tag());
    std::string err;
    if (!d.link_file(paths[i], backup, &err)) {
      // Named by the file whose old content could not be kept: that is the
      // one the user knows (and may have open in another program).
      drop_backups();
      return give_up(paths[i], err);
    }
    kept[i] = true;
  }

  // From here until the journal is removed, a killed run leaves the journal
  // for recover_interrupted_replacement to finish.
  std::string err;
  if (!write_journal(d, journal_file, j, &err)) {
    drop_backups();
    return give_up(journal_file, err);
  }

  for (size_t i = 0; i < paths.size(); ++i) {
    if (d.rename_file(temporary_name(paths[i]), paths[i], &err)) continue;
    // Undo the renames already made: the set stays as it was. The journal
    // says so first, so that a run killed while undoing is undone too. If
    // even that cannot be written, the undo goes on all the same.
    j.undoing = true;
    std::string ignored;
    write_journal(d, journal_file, j, &ignored);
    for (size_t k = 0; k < i; ++k) {
      if (kept[k])
        d.rename_file(backup_name(paths[k], run_tag()), paths[k], &ignored);
      else
        d.remove_file(paths[k], &ignored);
      kept[k] = false;
    }
    drop_backups();
    discard_temporaries(d, paths);
    d.remove_file(journal_file, &ignored);
    *failure = {paths[i], err, "write"};
    return false;
  }
  drop_backups();
  if (!d.remove_file(journal_file, &err)) {
    // The new set is in place; only the record of it is left over.
    *failure = {journal_file, err, "delete"};
    return false;
  }
  return true;
}

bool find_interrupted_replacement(disk& d, const std::string& directory,
                                  const std::vector<std::string>& paths, std::string* message) {
  const std::string path = journal_path(directory);
  if (d.stat_no_follow(path) == disk::entry::missing) return false;
  journal j;
  io_failure failure;
  std::string names;
  if (read_journal(d, path, &j, &failure)) {
    for (const journal_entry& e : j.files) {
      bool ours = false;
      for (const std::string& p : paths) ours = ours || name_of(p) == e.name;
      if (ours) names += (names.empty() ? "" : ", ") + printable(e.name);
    }
    if (names.empty()) return false;
  }
  const std::string what = names.empty() ? std::string("the files") : names;
  if (d.directory_held(directory.empty() ? "." : directory)) {
    // The run that writes them is at it now: nothing was interrupted.
    *message = "another run is replacing " + what + " in " + printable(directory) + " right now (" +
               printable(path) + " is there until it is done)" +
               (failure.reason.empty() ? "" : ", and " + failure.reason) +
               ": run this command again once that run has ended";
    return true;
  }
  *message = "the replacement of " + what + " in " + printable(directory) + " was interrupted (" +
             printable(path) + " is left" +
             (failure.reason.empty() ? "" : ", and " + failure.reason) +
             "): they may mix old and new content until the program that wrote them runs there "
             "again and finishes the replacement";
  return true;
}

bool recover_interrupted_replacement(disk& d, const std::string& directory,
                                     const std::vector<std::string>& paths, io_failure* failure) {
  const std::string path = journal_path(directory);
  const disk::entry at = d.stat_no_follow(path);
  if (at == disk::entry::directory || at == disk::entry::other) {
    *failure = {path, "not a regular file; check the files of the package and remove it", "read"};
    return false;
  }
  if (at == disk::entry::file) {
    // Everything the journal says is checked before anything is touched.
    const std::string not_applied =
        "; it was not applied and nothing was changed: " + std::string(journal_advice);
    journal j;
    if (!read_journal(d, path, &j, failure)) {
      failure->reason += not_applied;
      return false;
    }
    std::string problem;
    if (!names_only_own_files(j, paths, &problem)) {
      *failure = {path, problem + not_applied, "read"};
      return false;
    }
    if (!apply_journal(d, directory, path, j, failure)) return false;
  }

  // Temporary files and second names any earlier run left. The lock keeps
  // other runs out, so none of them is still in use.
  std::vector<std::string> names;
  std::string err;
  if (!d.list_directory(directory.empty() ? "." : directory, &names, &err)) {
    *failure = {directory, err, "read"};
    return false;
  }
  std::vector<std::string> bases = {journal_file_name};
  for (const std::string& p : paths) bases.push_back(name_of(p));
  for (const std::string& name : names) {
    bool leftover = false;
    for (const std::string& base : bases) leftover = leftover || leftover_of(name, base);
    if (!leftover) continue;
    const std::string left = in_directory(directory, name);
    if (!d.remove_file(left, &err)) {
      *failure = {left, err, "delete"};
      return false;
    }
  }
  return true;
}

}  // namespace runtime
