// The command line and the main sequence: options, opening the files,
// the DX conversion, the ISX file. Every fatal condition, the usage text
// included, arrives here as a FatalError and becomes one message and status 1:
// on standard output, or on standard error when a file cannot be read or
// written completely.
#pragma once

#include "quillon.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Printed when fewer than two file arguments are given.
inline constexpr std::string_view usageText = "*****\tIntel HEX to DX,ISX converter Ver 1.1 *****\n"
                                              "quillon infile.hex outfile.dx\n"
                                              "\t-b\tbinary\n"
                                              "\t-s<start>\n"
                                              " or\n"
                                              "quillon infile.hex outfile.dx symfile.isx\n";

// Reads options and file names (args without the program name) into state;
// throws the usage text when fewer than two file arguments follow the options.
void parseCommandLine(const std::vector<std::string> &args, RunState &state);
// Runs the files of state through the main sequence; throws FatalError.
void convertFiles(RunState &state);
// The whole program: messages go to messages, read and write failures to
// errors; returns the exit status (0 or 1).
int runQuillon(const std::vector<std::string> &args, std::FILE *messages, std::FILE *errors);

} // namespace quillon
