// Assembler driver: the run function over the arguments and two streams.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace talbrin {

// Runs the assembler on the arguments (without the program name). out gets
// the empty line that starts every run, err the console: error lines and the
// messages the run ends with. Returns the exit status: 0 clean, 2 when pass 2
// showed error letters, 1 fatal (including a standard output or error that
// could not be written).
int run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace talbrin
