// Relocatable object file (REL): radix, header, module, symbol and area
// lines at the start of pass 2, then T/R line pairs in the listing radix.
#pragma once

#include "talbrin.h"

namespace talbrin {

// Writes the header lines and numbers the global symbols.
void writeObjectHeader(Assembler &as);
// One A line.
void writeAreaRecord(Assembler &as, const Area &area);
// One S line.
void writeSymbolRecord(Assembler &as, const Symbol &symbol);
// count byte fields in the radix's form (for T and R lines).
void writeByteList(Assembler &as, const uint8_t *bytes, int count);

} // namespace talbrin
