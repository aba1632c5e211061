// Diagnostics: the fatal conditions of the run (FatalError) and the error
// letters of source lines: at most three distinct letters per line, shown on
// the console in pass 2; letter q also abandons the rest of the line.
#pragma once

#include <string>

#include "talbrin.h"

namespace talbrin {

// Thrown for a fatal condition of the run (command line, files, memory); the
// driver, where the run ends, prints `message` and a line end on the console
// and returns `status`.
struct FatalError {
    std::string message; // the text without its line end
    int status;          // exit status
};

// Thrown by reportError('q'): abandons the rest of the line; the per-line loop catches it.
struct LineAbandoned {};

// Raises letter on the current line; 'q' throws LineAbandoned.
void reportError(Assembler &as, char letter);
// Pass 2: shows the line's letters and " %04d" with lineNumber on the console.
void printLineErrors(Assembler &as);
// Raises letter on an error line of its own, part of no listed line (shown in
// pass 2 with the number of the last line read).
void reportOnLineOfItsOwn(Assembler &as, char letter);
// Writes the console lines held back so far (they are written in large blocks).
void flushConsole(Assembler &as);

} // namespace talbrin
