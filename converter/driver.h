// The whole run: the command line, the main sequence over the input, the DX
// image and the ISX file, and the one place where the run ends. A FatalError
// is printed on the message stream; a file that cannot be read or written
// completely is told on the error stream. Either ends the run with status 1.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quillon {

// The program: args without the program name; messages go to out, read and
// write failures to err. Returns the exit status (0 or 1).
int run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace quillon
