// The whole run: command line, reading every object, layout, symbols,
// relocation, outputs. Usage errors arrive as a FatalError; link faults are
// collected in Linker::errors. Both are printed here, where the run ends, on
// the error stream given, so that tests can run the linker in process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "veslin.h"

namespace veslin {

// Links the modules read into linker.modules: layout, symbols, relocation;
// faults go to linker.errors.
void linkModules(Linker &linker);

// Reads every object of linker.options into linker.modules, several files at
// a time on a machine with several cores; the faults of each file are
// reported in command-line order, whatever the order of reading.
void readObjects(Linker &linker);

// Reads every object of linker.options and, when all were read cleanly, links them.
void linkObjects(Linker &linker);

// The program: args without the program name; returns the exit status
// (0 linked, 1 a fault in the link or its files, 2 a usage error).
int runVeslin(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace veslin
