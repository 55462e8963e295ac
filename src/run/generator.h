#pragma once
// The generator's whole run: the five documents, the compile and the
// package, in a fixed order, with the exit status that tells how it ended.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "model/file_names.h"
#include "runtime/disk.h"

namespace run {

inline constexpr std::string_view built_in_line_name = "Borvasco_Lestrano";
inline constexpr std::string_view built_in_train_number = "40817";

// The built-in scenario's identity.
model::scenario_identity built_in_identity();

// Every file the generator writes into `directory`: the five documents and
// the three files of the package.
std::vector<std::string> generator_file_paths(const model::scenario_identity& id,
                                              const std::string& directory);

// Writes the built-in documents into `directory`, compiles the line
// description and the train document, deletes them and writes the package.
// Says "Attendere" on `out` first; reports on `err`. The directory is locked
// for the run, and a replacement a killed run left is finished first.
int run_generator(runtime::disk& d, const std::string& directory, std::ostream& out,
                  std::ostream& err);

// What a person watching the run is shown once it ended with `status` after
// writing `errors`: the message box's text (a taken slot's " Errore n. 1250"
// or " Errore n. 1251" as it stands, the simulator's own message; for a
// failed file operation, the line naming the file and the reason without the
// program's name, in English like the boxes of this program's own), or empty
// when the run shows no box.
std::string message_box_text(int status, std::string_view errors);

// True when the program's folder `directory` is one Explorer made to run it
// from inside a zip: a folder of the temporary folder `temporary` (or below
// one) whose name ends in ".zip". Explorer deletes it afterwards, and the
// package with it. Names are compared without case, "\\" and "/" alike.
bool started_from_a_zip(std::string_view directory, std::string_view temporary);

// What a person is told then.
inline constexpr std::string_view extract_first_text =
    "scenario-gen is running from inside the zip, from a temporary copy that Windows deletes "
    "afterwards, with the package it would write. Extract the zip first (right-click it, "
    "Extract All...), then double-click scenario-gen.exe in the extracted folder.";

}  // namespace run
