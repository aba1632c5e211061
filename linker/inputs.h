// The input files of a run, read in command-line order. A file that begins
// as an archive is a library, cut into its members; any other is an object
// file. Each object file and each library member becomes a Module, read and
// checked line by line. -l NAME is libNAME.a in the first -L directory that
// has it, else in the current directory. A file larger than 64 MiB is not
// read.
#pragma once

#include "veslin.h"

namespace veslin {

// Reads every input of linker.options into linker.inputs and linker.modules;
// faults go to the run's errors. Without -o, the base name becomes the first
// object file's. Returns false when no input was an object file.
bool readInputs(Linker &linker);

} // namespace veslin
