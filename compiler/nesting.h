// Nesting stack, labels and diagnostics: the open control statements with
// their label numbers, the run-wide label counter, the generated label texts,
// the search for a break target, and the error reporter of the compiler.
// Fatal errors report like any error and then throw FatalError (status 9).
#pragma once

#include <string>
#include <string_view>

#include "morvel.h"

namespace morvel {

// Writes "name(line):*** Error message (detail)***", drops the rest of the line, counts it.
void compileError(Compiler &c, std::string_view message, std::string_view detail);
// compileError(" FATAL> ", detail), then throws FatalError: the run ends with status 9.
[[noreturn]] void fatalError(Compiler &c, std::string_view detail);

// Opens an entry of kind with the next label number and writes it into label.
void pushNest(Compiler &c, std::string &label, NestKind kind);
// Closes the innermost entry; fatal at level 0.
void popNest(Compiler &c);
// Writes the innermost entry's label number, three digits at least, into label.
void formatLabel(Compiler &c, std::string &label);
// Writes the exit label of the innermost loop or switch into breakText.
void findBreakTarget(Compiler &c);

} // namespace morvel
