// Assembler driver: the run function over the arguments and two streams.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "talbrin.h"

namespace talbrin {

// Runs the assembler on the arguments (without the program name). out gets
// the empty line that starts every run, err the console: error lines and the
// message the run ends with. Returns the exit status: 0 clean, 2 when pass 2
// showed error letters, 1 fatal (including a console that could not be written).
int runAssembler(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

// runAssembler on a state made by the caller, who may choose when pass 1 runs
// (fixPassChoice) and read what the run left in it (passesRun).
int runAssemblerWith(Assembler &as, const std::vector<std::string> &args, std::ostream &out,
                     std::ostream &err);

} // namespace talbrin
