#include "run/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "run/exit_status.h"

namespace run {

int checked_exit(std::string_view program, int status) {
  std::cout.flush();
  const bool out_ok = std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout);
  // The reason of the write that failed, before anything else can change it.
  const int reason = errno;
  const bool err_ok = std::cerr.good() && std::fflush(stderr) == 0 && !std::ferror(stderr);
  if (!out_ok && err_ok && status != exit_io_failure) {
    std::cerr << program << ": cannot write standard output";
    if (reason != 0) std::cerr << ": " << std::strerror(reason);
    std::cerr << std::endl;
  }
  return out_ok && err_ok ? status : exit_io_failure;
}

}  // namespace run
