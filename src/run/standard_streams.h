#pragma once
// The end of a run of either program: whatever went to the standard streams
// must have arrived.

#include <string_view>

namespace run {

// The status a run that would end with `status` ends with once its standard
// streams are flushed. A write to either of them that failed (a full disk, a
// reader that went away) makes it exit_io_failure: a failed write of a
// message is a failure like a failed write of a file. Where standard output
// failed and the run has not already said why it ends with that status, one
// line says so on standard error, if that one can still be written.
int checked_exit(std::string_view program, int status);

}  // namespace run
