// Line assembler: labels, temporary labels, assignments, directives,
// conditional assembly, areas and include files; hands machine rows to the encoder.
#pragma once

#include "talbrin.h"

namespace talbrin {

// Processes the line at lineCursor (all statements on it).
void assembleLine(Assembler &as);
// Makes `area` current, saving the location counter into the old one; flushes code.
void switchArea(Assembler &as, Area *area);

} // namespace talbrin
