// The output files of a run: NAME.hex, NAME.bin and NAME.map as the options
// ask. They are written only when the link found no fault. On any fault every
// output of the run is removed (a stale image that looks fresh is worse than
// none), except a name that is one of the input files, which is refused as an
// output and never removed; two outputs that are one file are refused before
// anything is written.
#pragma once

#include <string>
#include <vector>

#include "veslin.h"

namespace veslin {

// What an output file holds.
enum class OutputKind { Hex, Binary, Map };

// One output file of the run.
struct Output {
    OutputKind kind;  // what it holds
    std::string name; // base name and extension
};

// The files this run writes, in the order written.
std::vector<Output> plannedOutputs(const Options &options);

// Writes every output of a faultless link; removes them all when the link had
// a fault or a file cannot be written completely.
void writeOutputs(Linker &linker);

// Removes every output of the run that exists, except a folder or an input
// file; one that cannot be removed is reported.
void removeOutputs(Linker &linker);

} // namespace veslin
