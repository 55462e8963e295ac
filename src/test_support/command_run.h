#pragma once
// A command of scenario-tool run in a test as the program runs it: its
// arguments after the program's name, a disk, and what it printed.

#include <sstream>
#include <string>
#include <vector>

#include "runtime/disk.h"

namespace test_support {

struct command_run {
  int status;
  std::string out, err;
};

using tool_command = int (*)(int, char**, runtime::disk&, std::ostream&, std::ostream&);

inline command_run run_tool(tool_command command, runtime::disk& d, std::vector<std::string> args) {
  args.insert(args.begin(), "scenario-tool");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  const int status = command(static_cast<int>(argv.size()), argv.data(), d, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace test_support
