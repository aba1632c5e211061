// Compiler driver: banner, command line, file classes by extension, and the
// steps taken per file (translate, assemble with optasm, delete the
// intermediate file) and for the run (link with tlink). The exit status is
// the number of failed steps, at most 255, or 9 after a fatal error.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace morvel {

// Runs morvel on its arguments (without the program name): messages and the
// console device go to out, failures to read or write a file to err.
// Returns the exit status.
int run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace morvel
