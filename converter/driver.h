// The whole run: the command line, the main sequence over the input, the DX
// image and the ISX file, and the one place where the run ends. In the
// classic form a FatalError is printed on the message stream and a file that
// cannot be read or written completely is told on the error stream; in the
// gnu form both go to the error stream. Either ends the run with status 1, as
// does a stream that cannot be written.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quillon {

// The program: args without the program name; the usage, help and version
// texts go to out, messages as above. Returns the exit status (0 or 1).
int run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace quillon
