// scenario-tool: compiles any scenario's documents, writes the built-in ones,
// and reads and draws a package.

#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/server.h"
#include "lsp/transport.h"
#include "run/exit_status.h"
#include "run/standard_streams.h"
#include "runtime/desktop.h"
#include "runtime/disk.h"
#include "runtime/nearest_word.h"
#include "tool/arguments.h"
#include "tool/check_command.h"
#include "tool/compile_command.h"
#include "tool/format_reference.h"
#include "tool/help_command.h"
#include "tool/package_commands.h"
#include "tool/timetable_command.h"

namespace {

constexpr const char* version = "scenario-tool 1.0";

constexpr const char* usage =
    "usage: scenario-tool COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  check      report every problem in a line description and a train document\n"
    "  compile    compile a line description and a train document into a package\n"
    "  documents  write the built-in scenario's five documents\n"
    "  inspect    print what a package holds, as text or JSON\n"
    "  lsp        serve an editor: diagnostics, hover, completion and outline\n"
    "             over the Language Server Protocol on stdin and stdout\n"
    "  render     draw a package as an SVG file\n"
    "  timetable  the timetable against the running time: per stretch the scheduled,\n"
    "             the fastest and the margin, as a table or JSON with the speed profile\n"
    "  view       write a package as an HTML page to zoom, pan and search\n"
    "  help       every record of the documents by section; a command's options; a\n"
    "             record's reference by its keyword or an English word (scenario-tool\n"
    "             help segnale, help tunnel); --man and --html print the whole reference\n"
    "\n"
    "Run 'scenario-tool help COMMAND' or 'scenario-tool COMMAND --help' for a command's options.\n"
    "Options: --help, --version\n";

// Serves one editor until it sends "exit".
int lsp_command(int argc, char** argv, runtime::disk& d, std::ostream& out, std::ostream& err) {
  // "--stdio" names the one channel there is: editors' clients that start
  // servers over standard input and output add it.
  const int extra = argc > 2 && !std::strcmp(argv[2], "--stdio") ? 3 : 2;
  if (argc > extra) {
    if (std::strcmp(argv[extra], "--help") && std::strcmp(argv[extra], "-h"))
      return tool::usage_error(err, "lsp",
                               std::string("unexpected argument '") + argv[extra] +
                                   "' (the editor talks over standard input and output)");
    out << "usage: scenario-tool lsp [--stdio]\n"
           "\n"
           "Serves one editor over the Language Server Protocol (JSON-RPC with\n"
           "Content-Length framing) on standard input and output, until the editor\n"
           "sends \"exit\". Status 0 after \"shutdown\" and \"exit\", 1 otherwise.\n";
    return run::exit_clean;
  }
  std::ios::sync_with_stdio(false);
  // An editor that quits closes the pipe: writing to it is then an error
  // that ends the session (prepare_standard_streams saw to that).
  return lsp::serve_lsp(std::cin, out, d, lsp::standard_input_waiting, &err);
}

using command_function = int (*)(int, char**, runtime::disk&, std::ostream&, std::ostream&);

struct command {
  const char* name;
  command_function run;
};

constexpr command commands[] = {
    {"check", tool::check_command},
    {"compile", tool::compile_command},
    {"documents", tool::documents_command},
    {"inspect", tool::inspect_command},
    {"lsp", lsp_command},
    {"render", tool::render_command},
    {"timetable", tool::timetable_command},
    {"view", tool::view_command},
};

const command* find_command(std::string_view name) {
  for (const command& c : commands)
    if (name == c.name) return &c;
  return nullptr;
}

int run_command(int argc, char** argv) {
  if (argc < 2)
    return tool::usage_error(std::cerr, "",
                             "no command given (check, compile, documents, inspect, lsp, render, "
                             "timetable, view or help)");
  const std::string_view name = argv[1];
  if (name == "--help" || name == "-h") {
    std::cout << usage;
    return run::exit_clean;
  }
  if (name == "help" && argc == 2) {
    std::cout << usage << "\n";
    tool::write_record_list(std::cout);
    std::cout << "\nRun 'scenario-tool help RECORD' for a record's fields; English words find "
                 "records too (scenario-tool help tunnel).\n";
    return run::exit_clean;
  }
  if (name == "--version") {
    std::cout << version << "\n";
    return run::exit_clean;
  }
  if (name == "help") {
    // "help COMMAND" is the command's own --help.
    if (const command* c = argc == 3 ? find_command(argv[2]) : nullptr) {
      char help_flag[] = "--help";
      char* help_argv[] = {argv[0], argv[2], help_flag, nullptr};
      return c->run(3, help_argv, runtime::real_disk(), std::cout, std::cerr);
    }
    return tool::help_command(argc, argv, std::cout, std::cerr);
  }
  if (const command* c = find_command(name))
    return c->run(argc, argv, runtime::real_disk(), std::cout, std::cerr);

  std::string message = "unknown command '" + std::string(name) + "'";
  std::vector<std::string> names{"help"};
  for (const command& c : commands) names.push_back(c.name);
  if (std::optional<std::string> near = runtime::nearest_word(name, names))
    message += "; did you mean '" + *near + "'?";
  return tool::usage_error(std::cerr, "", message);
}

}  // namespace

int main(int argc, char** argv) {
  runtime::prepare_standard_streams();
  // The arguments in UTF-8 whatever the system hands over.
  std::vector<std::string> args = runtime::program_arguments(argc, argv);
  std::vector<char*> pointers = {argc > 0 ? argv[0] : const_cast<char*>("scenario-tool")};
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  return run::checked_exit("scenario-tool",
                           run_command(static_cast<int>(args.size() + 1), pointers.data()));
}
