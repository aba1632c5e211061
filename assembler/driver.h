// Assembler driver: command line, files, the passes and the end of the run.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "talbrin.h"

namespace talbrin {

// What the library's callers may change; the program runs with the defaults.
struct RunSettings {
    FixPass fixPass = FixPass::WhenNeeded;
};

// Runs the assembler on the arguments (without the program name). out gets
// the empty line that starts every run, err the console: error lines and the
// message of a fatal condition. Returns the exit status: 0 clean, 2 when pass
// 2 showed error letters, 1 fatal. passesRun, when given, receives the number
// of passes carried out (2 or 3).
int runAssembler(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
                 const RunSettings &settings = {}, int *passesRun = nullptr);

} // namespace talbrin
