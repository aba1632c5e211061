// Nesting stack and labels: the open control statements with their label
// numbers, the run-wide label counter, the generated label texts and the
// search for a break target. A full or empty stack is a fatal error.
#pragma once

#include <string>

#include "morvel.h"

namespace morvel {

// Opens an entry of kind with the next label number and writes it into label.
void pushNest(Compiler &c, std::string &label, NestKind kind);
// Closes the innermost entry; fatal at level 0.
void popNest(Compiler &c);
// Writes the innermost entry's label number, three digits at least, into label.
void formatLabel(Compiler &c, std::string &label);
// Writes the exit label of the innermost loop or switch into breakText.
void findBreakTarget(Compiler &c);

} // namespace morvel
