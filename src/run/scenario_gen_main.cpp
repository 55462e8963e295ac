// scenario-gen: writes the built-in scenario's documents and package next to
// the executable. Where a person watches (a double click on Windows) it
// also shows a waiting window while it works, and a message box for a
// taken reserved slot, a file it could not write, arguments it was given
// (a file dropped on it), or a start from inside a zip.

#include <iostream>
#include <optional>
#include <sstream>

#include "run/exit_status.h"
#include "run/generator.h"
#include "run/standard_streams.h"
#include "runtime/desktop.h"
#include "runtime/disk.h"

namespace run {

namespace {

constexpr const char* title = "scenario-gen";

// The waiting window says "Attendere" and a taken slot's box " Errore n.
// 1250", as the simulator's own programs do; the boxes this program adds
// (arguments, a start inside a zip, a file it could not write) are in
// English, as its lines are.
constexpr const char* waiting_text = "Attendere";
constexpr const char* no_arguments_text =
    "scenario-gen takes no arguments, not even a file dropped on it: double-click it "
    "alone, and it writes the scenario package into its own folder.";

int generate_beside_executable(std::ostream& err) {
  const std::string directory = runtime::application_path();
  if (directory.empty()) {
    err << "scenario-gen: cannot tell the directory of the executable" << std::endl;
    return exit_io_failure;
  }
  return run_generator(runtime::real_disk(), directory, std::cout, err);
}

}  // namespace

}  // namespace run

int main(int argc, char** argv) {
  runtime::prepare_standard_streams();
  (void)argv;
  if (argc > 1) {
    std::cerr << "usage: scenario-gen (no arguments: writes the scenario package next to the "
                 "executable)\n";
    if (runtime::watched_by_a_person())
      runtime::show_message_box(run::title, run::no_arguments_text);
    return run::checked_exit(run::title, run::exit_usage);
  }
  if (!runtime::watched_by_a_person())
    return run::checked_exit(run::title, run::generate_beside_executable(std::cerr));
  // Double-clicked inside a zip: the package would go where nobody finds it.
  if (run::started_from_a_zip(runtime::application_path(), runtime::temporary_directory())) {
    std::cerr << run::title << ": " << run::extract_first_text << std::endl;
    runtime::show_message_box(run::title, run::extract_first_text);
    return run::checked_exit(run::title, run::exit_usage);
  }

  // The lines go to the console as well, once the run is over.
  std::ostringstream errors;
  int status;
  {
    const runtime::waiting_window window(run::title, run::waiting_text);
    status = run::generate_beside_executable(errors);
  }
  std::cerr << errors.str() << std::flush;
  const std::string shown = run::message_box_text(status, errors.str());
  if (!shown.empty()) runtime::show_message_box(run::title, shown);
  return run::checked_exit(run::title, status);
}
