// The whole run: command line, reading every object, the link, the outputs.
// This is the one place that prints how the run ends (the usage, the version,
// or the faults found) and checks that standard output and standard error
// took what was written to them; tests run it in process with string streams.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace veslin {

// The program: args without the program name; returns the exit status
// (0 linked, 1 a fault in the link, its files or its standard streams, 2 a
// usage error).
int run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace veslin
