// Symbol and area table listing, to the SYM file or the end of the listing.
#pragma once

#include "talbrin.h"

namespace talbrin {

// Writes the sorted symbol table and then the area table to file.
void listSymbols(Assembler &as, OutputFile &file);

} // namespace talbrin
