// Assembler driver: command line, files, the three passes and the end of the run.
#pragma once

#include <string>
#include <vector>

#include "talbrin.h"

namespace talbrin {

// Runs the assembler on the arguments (without the program name); returns the
// exit status: 0 clean, 2 when pass 2 showed error letters, 1 fatal.
int runAssembler(const std::vector<std::string> &args);

} // namespace talbrin
