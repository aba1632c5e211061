// Diagnostics of the compiler. An error in a source is formatted as
// "name(line):*** Error message (detail)***", counted for its file and queued
// for the console, where the writer puts it in order with the text around it.
// A fatal error ends the whole run: it throws a FatalError carrying the same
// line and status 9, which the driver prints where the run ends.
#pragma once

#include <string>
#include <string_view>

#include "morvel.h"

namespace morvel {

// Ends the whole run: the driver writes message and a line feed to the
// console and ends with status. Thrown for a fatal translation error and for
// a bad command line.
struct FatalError {
    std::string message; // the text as printed, without its line feed
    int status;          // the exit status of the run
};

inline constexpr int UsageStatus = 1; // exit status after a bad command line
inline constexpr int FatalStatus = 9; // exit status after a fatal translation error

// Reports an error at the current source line: counts it and queues its line.
void compileError(Compiler &c, std::string_view message, std::string_view detail);
// Counts the error " FATAL> " (detail) like compileError, then throws its line as a FatalError.
[[noreturn]] void fatalError(Compiler &c, std::string_view detail);
// As fatalError, reported at source line lineNo.
[[noreturn]] void fatalError(Compiler &c, std::string_view detail, std::uint64_t lineNo);

} // namespace morvel
