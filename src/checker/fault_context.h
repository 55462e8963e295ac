#pragma once
// What a finding needs besides its own words: the record behind a compile
// fault that names none, the record that holds a taken cell, where the grid
// ends, and the columns an editor marks.

#include <cstdint>
#include <optional>
#include <vector>

#include "checker/reading.h"
#include "compiler/compile.h"
#include "model/package_writer.h"

namespace checker {

// The cell whose holder a fault of a restriction's cells names: the
// restriction's position is the fault's, not the cell's.
std::optional<int32_t> held_cell(const reading& rd, const compiler::finding& f);
// The cell a fault about a taken cell names, from the fault's position.
std::optional<int32_t> taken_cell(const compiler::finding& f);

// The record behind a fault with no place, from what the reading laid.
void locate(const reading& rd, compiler::compile_fault& fault);

// The record that holds a taken cell (named in the message when the fault's
// position is the cell's, and as a related record always), and where the
// grid ends for a record beyond it.
void add_context(compiler::finding& f, std::optional<int32_t> held,
                 const compiler::compile_result& compiled,
                 const compiler::compile_origins& origins);

// Whether the compiled scenario leaves the slots the package's stamp and
// check code are kept in free; a record that fills one makes every package
// of these documents fail, so the checker says so as an error.
// `before_stamping`, when given, is what the slots held before a caller
// stamped the compile.
std::optional<compiler::fault_code> reserved_slot_fault(
    const compiler::compile_result& compiled, const model::stamp_outcome* before_stamping);
// That error, at the record that laid cell 1 (from `origins`), or in the
// train document with no line when no record of the documents did.
compiler::finding reserved_slot_finding(compiler::fault_code code,
                                        const compiler::compile_origins& origins);

// The compile's fault among the reading's findings: in place of the
// reading's own word for the same record, with the words that tell an
// author what to do where the reading knows more (an empty or UTF-16
// document, a missing "[generale]", a record read across lines).
void merge_compile_fault(const reading& rd, const compiler::compile_fault& fault,
                         kept_findings& kept);
// A document the reading could not take, when nothing else says so.
void say_unreadable(const reading& rd, kept_findings& kept);

// The columns an editor marks for each finding and related record.
void mark_columns(std::vector<compiler::finding>& found, const check_input& input);

}  // namespace checker
