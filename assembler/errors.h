// Error letters: at most three distinct letters per line, shown on the
// console in pass 2; letter q also abandons the rest of the line.
#pragma once

#include "talbrin.h"

namespace talbrin {

// Records letter for the current line; 'q' throws LineAbandoned.
void reportError(Assembler &as, char letter);
// Pass 2: writes the line's letters and " %04d\n" with lineNumber to standard error.
void printLineErrors(Assembler &as);
// Raises letter on an error line of its own, part of no listed line (shown in
// pass 2 with the number of the last line read).
void reportOnLineOfItsOwn(Assembler &as, char letter);

} // namespace talbrin
