#pragma once
// One input of the journal fuzz target, shared with the test that replays its
// seed corpus: the input is the whole of a replacement journal left in a
// directory.

#include <string_view>

namespace test_support {

// Plants `journal` in a directory that holds a package's three files, what a
// killed run left of them under its temporary and second names, an author's
// files and the program, then recovers the directory as a run writing the
// package does, and asks the readers whether the package was interrupted.
// False when a check fails: a refused journal must change nothing and be
// named in the message; an applied one may change nothing but the package's
// files and the names a run gives them, and must be gone afterwards.
bool run_journal_fuzz_input(std::string_view journal);

}  // namespace test_support
