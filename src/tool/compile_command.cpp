#include "tool/compile_command.h"

#include <algorithm>
#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <vector>

#include <memory>
#include <optional>
#include <system_error>

#include "checker/check.h"
#include "compiler/compile.h"
#include "documents/writers.h"
#include "model/file_names.h"
#include "model/package_writer.h"
#include "run/directory_guard.h"
#include "run/exit_status.h"
#include "run/generator.h"
#include "run/package_step.h"
#include "runtime/document_encoding.h"
#include "runtime/printable_text.h"
#include "runtime/replace_files.h"
#include "tool/arguments.h"
#include "tool/author_documents.h"
#include "tool/finding_output.h"
#include "tool/warning_options.h"

namespace tool {

namespace {

std::string compile_usage() {
  return "usage: scenario-tool compile --line FILE --train FILE [--out DIR]\n"
         "                             [--line-name NAME] [--train-number NUMBER]\n"
         "                             [--keep-partial] [--max-messages N]\n"
         "                             [--accept KIND ...] [-Werror] [-Wno-KIND ...]\n"
         "\n"
         "Compiles a line description and a train document into the three files of\n"
         "a scenario package, written to DIR (default: the current directory; made\n"
         "when missing) as NAME_linea.dat, NAME_NUMBER.sim and NAME_NUMBER.dat. The\n"
         "input files are never changed. NAME and NUMBER come from the documents'\n"
         "names where they read NAME_linea.txt and NAME_NUMBER-.txt, else from the\n"
         "built-in scenario.\n"
         "\n"
         "Errors and warnings are those of 'scenario-tool check', one a line on\n"
         "standard error (--accept, -Werror and -Wno-KIND as there); at most N are\n"
         "printed (--max-messages, default 100, 0 for all), and the count that ends\n"
         "them includes the rest. By default the\n"
         "compile refuses whatever would make the package differ from what is\n"
         "written: a record dropped or misread, a value the package keeps as another,\n"
         "an empty number field, a document without its \"[fine]\"; each such error\n"
         "names its kind, and --accept KIND compiles it as it reads all the same.\n"
         "On an error nothing is written and a package already in DIR stays as it\n"
         "was; with --keep-partial what compiled is written all the same, as the\n"
         "generator does. A written package ends with a line of what it kept\n"
         "(\"kept: 5 stations, 14 signals, 2 tunnels, 6 curves, 10 gradients,\n"
         "2 restrictions\").\n"
         "\n"
         "Exit status: 0 written, 1 errors, 2 bad usage, 3 the compile stopped\n"
         "before the track grid existed, 4 a reserved slot was in use, 5 a file\n"
         "could not be read or written.\n"
         "\n" +
         warning_kinds_help();
}

constexpr const char* documents_usage =
    "usage: scenario-tool documents [--out DIR]\n"
    "\n"
    "Writes the built-in scenario's five documents to DIR (default: the current\n"
    "directory): the line description, the train document and the three forms.\n";

}  // namespace

std::string kept_line(const compiler::kept_records& kept) {
  struct counted {
    compiler::record_kind kind;
    const char* one;
    const char* many;
  };
  static constexpr counted shown[] = {
      {compiler::record_kind::station, "station", "stations"},
      {compiler::record_kind::signal, "signal", "signals"},
      {compiler::record_kind::mountain, "tunnel", "tunnels"},
      {compiler::record_kind::curve, "curve", "curves"},
      {compiler::record_kind::gradient, "gradient", "gradients"},
      {compiler::record_kind::restriction, "restriction", "restrictions"}};
  std::string line = "kept:";
  for (const counted& c : shown) {
    const int32_t n = kept[static_cast<size_t>(c.kind)];
    line += (line.size() > 5 ? ", " : " ") + std::to_string(n) + " " + (n == 1 ? c.one : c.many);
  }
  return line;
}

namespace {

// The names of the package's files: the options', else what the documents'
// names say, else the built-in scenario's (with a note, so that nobody
// looks for the package under the wrong name).
model::scenario_identity package_identity(const arguments& args, const run::document_names& names,
                                          std::ostream& err) {
  const model::named_parts parts =
      model::names_from_documents(names.line_description, names.train_document);
  model::scenario_identity id;
  if (args.options.count("--line-name"))
    id.line_name = args.option("--line-name");
  else if (parts.line_name && model::names_files_safely({*parts.line_name, ""}))
    id.line_name = *parts.line_name;
  else {
    id.line_name = std::string(run::built_in_line_name);
    err << "scenario-tool compile: note: " << runtime::printable(names.line_description)
        << " is not named NAME_linea.txt; the package takes the line name " << id.line_name
        << " (give --line-name to choose one)\n";
  }
  if (args.options.count("--train-number"))
    id.train_number = args.option("--train-number");
  else if (parts.train_number && model::names_files_safely({id.line_name, *parts.train_number})) {
    id.train_number = *parts.train_number;
    if (parts.train_name_without_dash)
      err << "scenario-tool compile: note: the train number " << id.train_number
          << " is taken from the name " << runtime::printable(names.train_document)
          << " (NAME_NUMBER.txt; the usual name is NAME_NUMBER-.txt; give --train-number to "
             "choose another)\n";
  } else {
    id.train_number = std::string(run::built_in_train_number);
    err << "scenario-tool compile: note: " << runtime::printable(names.train_document)
        << " is not named NAME_NUMBER-.txt; the package takes the train number " << id.train_number
        << " (give --train-number to choose one)\n";
  }
  return id;
}

// The package keeps the line name and the train number in Windows-1252 and
// names its files with them: a name with a character that has no code there
// would be kept as '?' inside and differ from the files' names. What to say
// of the first such name, or "".
std::string name_windows1252_cannot_hold(const arguments& args,
                                         const model::scenario_identity& id) {
  const struct {
    const std::string& value;
    const char* what;
    const char* option;
  } names[] = {{id.line_name, "line name", "--line-name"},
               {id.train_number, "train number", "--train-number"}};
  for (const auto& name : names) {
    const runtime::decoded_document d = runtime::decode_editor_text(name.value);
    if (!d.reading.unfit) continue;
    const std::string& c = d.reading.unfit->character;
    return "the " + std::string(name.what) + " '" + runtime::printable(name.value) + "' " +
           (args.options.count(name.option) ? "given with " + std::string(name.option)
                                            : std::string("taken from the document's name")) +
           " holds '" + runtime::printable(c) + "' (" + runtime::code_point_name(c) +
           "), which Windows-1252, the package's code, cannot hold: the package would keep '?' "
           "in its place. Give " +
           name.option + " with the letters of Western European languages, or rename the document";
  }
  return "";
}

// Whether any file of the package is in the directory already.
bool package_exists(runtime::disk& d, const model::scenario_identity& id,
                    const std::string& directory) {
  for (const std::string& path : model::package_paths(id, directory))
    if (d.stat_no_follow(path) != runtime::disk::entry::missing) return true;
  return false;
}

// The package of a compile written under temporary names while the checker
// reads the documents: in a directory that is there already and holds no
// unfinished replacement. The files take their place only once the check
// found no error (or with --keep-partial); otherwise they go again and the
// directory is left as it was.
struct package_ahead {
  std::unique_ptr<runtime::directory_lock> lock;  // held once the directory was taken
  model::stamp_outcome stamp = model::stamp_outcome::stamped;
  // What the reserved slots held before the compile was stamped, for the
  // check, which reads the stamped compile.
  model::stamp_outcome slots_before_stamping = model::stamp_outcome::stamped;
  bool written = false;         // every temporary file is there (else none is)
  runtime::io_failure failure;  // why the writing failed
};

// Takes the directory for a package written ahead; false where it cannot be
// (the ordinary write after the check then tries again and says what is
// wrong).
bool take_directory_ahead(package_ahead& a, runtime::disk& d, const std::string& directory,
                          const std::vector<std::string>& paths) {
  if (d.stat(directory) != runtime::disk::entry::directory ||
      d.stat_no_follow(runtime::journal_path(directory)) != runtime::disk::entry::missing)
    return false;
  std::string reason;
  runtime::io_failure unrecovered;
  a.lock = d.lock_directory(directory, &reason);
  if (a.lock && !runtime::recover_interrupted_replacement(d, directory, paths, &unrecovered))
    a.lock.reset();
  return a.lock != nullptr;
}

// Compiles the documents and writes the package under temporary names in a
// directory taken ahead. The plan's file is written on a thread of its own
// from the moment the line description is compiled, while the train
// document is read; the other two files are written beside it once the
// compile is done and stamped. `compiled_done` is called as soon as the
// compile is, before the files are written. At the end either every
// temporary file is there (a.written) or none is.
void compile_and_write_ahead(const compiler::compile_input& documents,
                             compiler::compile_result& out, package_ahead& a, runtime::disk& d,
                             const model::scenario_identity& id, const std::string& directory,
                             const std::vector<std::string>& paths,
                             const std::function<void()>& compiled_done) {
  compiler::compile_input input = documents;
  const bool taken = take_directory_ahead(a, d, directory, paths);
  model::line_plan plan;
  std::future<bool> plan_written;
  if (taken)
    input.line_plan_done = [&](const model::line_plan& p) {
      plan = p;
      try {
        plan_written = std::async(std::launch::async, [&] {
          return model::write_plan_temporary(plan, id, directory, d, &a.failure);
        });
      } catch (const std::system_error&) {
        // No thread to be had: the plan is written with the other files.
      }
    };
  out = compiler::compile_documents(input);
  bool ahead = false;
  if (out.compiled.has_grid()) a.slots_before_stamping = model::reserved_slots_in_use(out.compiled);
  if (taken && out.compiled.has_grid()) {
    a.stamp = model::stamp_reserved_slots(out.compiled);
    ahead = a.stamp == model::stamp_outcome::stamped;
  }
  compiled_done();
  // From here until the check ends both threads only read the scenario.
  // The other two files are written beside the plan's.
  const bool plan_apart = plan_written.valid();
  runtime::io_failure others_failure;
  const bool others_written =
      ahead && model::write_package_temporaries(out.compiled, id, directory, !plan_apart, d,
                                                &others_failure);
  const bool plan_ok = !plan_apart || plan_written.get();
  if (plan_ok && ahead && !others_written) a.failure = others_failure;
  a.written = plan_ok && others_written;
  if (taken && !a.written) runtime::discard_temporaries(d, paths);
  // A compile that ended before the grid writes nothing: the directory is
  // taken again, and the run says why, after the check.
  if (!out.compiled.has_grid()) a.lock.reset();
}

}  // namespace

int compile_command(int argc, char** argv, runtime::disk& d, std::ostream& out, std::ostream& err) {
  checker::check_options options;
  std::vector<char*> rest(argv, argv + argc);
  std::string error;
  if (!take_warning_options(rest, 2, &options, &error)) {
    return usage_error(err, "compile", error);
  }

  arguments args;
  if (!parse_arguments(
          static_cast<int>(rest.size()), rest.data(), 2,
          {"--line", "--train", "--out", "--line-name", "--train-number", "--max-messages"},
          {"--help", "-h", "--keep-partial"}, &args, &error)) {
    return usage_error(err, "compile", error);
  }
  if (args.has("--help") || args.has("-h")) {
    out << compile_usage();
    return run::exit_clean;
  }
  size_t limit = 0;
  if (!message_limit(args, &limit, &error)) return usage_error(err, "compile", error);
  options.max_findings_per_document = limit;
  if (const std::string missing = missing_options(args, {"--line FILE", "--train FILE"});
      !missing.empty()) {
    return usage_error(err, "compile", missing);
  }
  if (!args.positional.empty()) {
    return usage_error(
        err, "compile",
        "unexpected argument '" + args.positional[0] +
            "' (the documents go with --line and --train, the directory with --out)");
  }
  if (args.option("--out") == "-")
    return usage_error(err, "compile",
                       "--out takes a directory for the package's three files; '-' (standard "
                       "output) cannot hold them");
  const run::document_names names{args.option("--line"), args.option("--train")};
  const model::scenario_identity id = package_identity(args, names, err);
  if (!model::names_files_safely(id)) {
    return usage_error(err, "compile", "the line name and train number must be file names");
  }
  if (const std::string unfit = name_windows1252_cannot_hold(args, id); !unfit.empty())
    return usage_error(err, "compile", unfit);

  author_documents docs;
  if (!read_author_documents(d, names, &docs, err)) return run::exit_io_failure;

  compiler::compile_input input;
  input.line_description = docs.line_description;
  input.train_document = docs.train_document;
  input.line_name = id.line_name;
  input.train_number = id.train_number;
  const std::string directory = args.option("--out", ".");
  const std::vector<std::string> paths = model::package_paths(id, directory);

  // The compile, and then the writing of its package under temporary names,
  // on a thread of their own while the checker reads the documents line by
  // line; the check waits for the compile only at its end.
  compiler::compile_result compiled;
  package_ahead package;
  std::promise<const compiler::compile_result*> compile_done;
  checker::check_input check_input{docs.line_description, docs.train_document};
  check_input.line_reading = docs.line_reading;
  check_input.train_reading = docs.train_reading;
  check_input.compiling = compile_done.get_future().share();
  check_input.slots_before_stamping = &package.slots_before_stamping;
  std::future<void> compiling = std::async(std::launch::async, [&] {
    bool done = false;
    try {
      compile_and_write_ahead(input, compiled, package, d, id, directory, paths, [&] {
        done = true;
        compile_done.set_value(&compiled);
      });
    } catch (...) {
      if (!done) compile_done.set_exception(std::current_exception());
      throw;
    }
  });
  const checker::check_report report = checker::check_documents_counted(check_input, options);
  compiling.get();
  const bool written_ahead = package.written;
  const std::vector<compiler::finding>& found = report.findings;
  const finding_count count = count_findings(report);
  const size_t shown = limit == 0 ? found.size() : std::min(limit, found.size());
  write_findings(err, found, shown, names);
  err << messages_not_shown("compile", count.all() - shown);
  const size_t errors = count.errors;
  const bool keep_partial = args.has("--keep-partial");

  if (errors > 0 && !keep_partial) {
    if (written_ahead) runtime::discard_temporaries(d, paths);
    package.lock.reset();
    // One write, as standard error takes each piece as a write of its own.
    err << "scenario-tool compile: " + count_of_findings(count) + "; no package written" +
               (package_exists(d, id, directory)
                    ? " (the one in " + runtime::printable(directory) + " is unchanged)"
                    : "") +
               "\n";
    if (compiled.fault && !compiled.compiled.has_grid()) return run::exit_no_package;
    // A record on the stamped cell: the status a taken slot has always had.
    const bool slot_taken = std::any_of(found.begin(), found.end(), [](const auto& f) {
      return f.code == compiler::fault_code::stamp_slot_taken ||
             f.code == compiler::fault_code::check_code_slot_taken;
    });
    return slot_taken ? run::exit_reserved_slot : run::exit_compile_fault;
  }
  if (count.all() > 0) err << "scenario-tool compile: " + count_of_findings(count) + "\n";

  run::package_step step;
  std::unique_ptr<runtime::directory_lock>& lock = package.lock;
  // The directories this run makes for the package: taken back when it
  // writes nothing, so that a failed compile leaves no empty folder.
  std::vector<std::string> made;
  auto nothing_written = [&](int status) {
    lock.reset();
    runtime::remove_made_directories(d, made);
    return status;
  };
  if (lock) {
    if (package.stamp != model::stamp_outcome::stamped) {
      step.outcome = run::package_outcome::reserved_slot;
      step.stamp = package.stamp;
    } else if (!written_ahead) {
      step.outcome = run::package_outcome::io_failed;
      step.failure = package.failure;
    } else if (!runtime::replace_together(d, paths, &step.failure)) {
      step.outcome = run::package_outcome::io_failed;
    }
  } else {
    if (!runtime::make_directories(d, directory, &error, &made)) {
      err << "scenario-tool compile: cannot make the output directory: " << error << "\n";
      return nothing_written(run::exit_io_failure);
    }
    lock = run::take_directory(d, directory, paths, "scenario-tool", err);
    if (!lock) return nothing_written(run::exit_io_failure);
    step = run::stamp_and_write(compiled, id, directory, true, d);
  }
  switch (step.outcome) {
    case run::package_outcome::io_failed:
      err << "scenario-tool: " << runtime::describe(step.failure) << std::endl;
      return nothing_written(run::exit_io_failure);
    case run::package_outcome::reserved_slot:
      run::report_reserved_slot(err, step.stamp);
      return nothing_written(run::exit_reserved_slot);
    case run::package_outcome::no_grid:
      err << "scenario-tool compile: the compile stopped before the track grid existed; no "
             "package written\n";
      return nothing_written(run::exit_no_package);
    case run::package_outcome::written:
      break;
  }
  // Paths as every message shows them: a newline or a byte that is not
  // UTF-8 in a name is escaped, never written raw.
  out << "wrote " << runtime::printable(model::path_in(directory, model::plan_file_name(id)))
      << ", " << runtime::printable(model::path_in(directory, model::table_file_name(id)))
      << " and " << runtime::printable(model::path_in(directory, model::grid_file_name(id))) << "\n"
      << kept_line(compiled.kept) << "\n";
  return errors > 0 ? run::exit_compile_fault : run::exit_clean;
}

int documents_command(int argc, char** argv, runtime::disk& d, std::ostream& out,
                      std::ostream& err) {
  arguments args;
  std::string error;
  if (!parse_arguments(argc, argv, 2, {"--out"}, {"--help", "-h"}, &args, &error)) {
    return usage_error(err, "documents", error);
  }
  if (args.has("--help") || args.has("-h")) {
    out << documents_usage;
    return run::exit_clean;
  }
  if (!args.positional.empty())
    return usage_error(
        err, "documents",
        "unexpected argument '" + args.positional[0] + "' (the directory goes with --out)");
  const std::string directory = args.option("--out", ".");
  if (!runtime::make_directories(d, directory, &error)) {
    err << "scenario-tool documents: cannot make the output directory: " << error << "\n";
    return run::exit_io_failure;
  }
  const std::unique_ptr<runtime::directory_lock> lock =
      run::take_directory(d, directory, model::document_paths(run::built_in_identity(), directory),
                          "scenario-tool", err);
  if (!lock) return run::exit_io_failure;
  runtime::io_failure failure;
  if (!documents::write_builtin_documents(d, directory, run::built_in_identity(), &failure)) {
    err << "scenario-tool: " << runtime::describe(failure) << std::endl;
    return run::exit_io_failure;
  }
  return run::exit_clean;
}

}  // namespace tool
