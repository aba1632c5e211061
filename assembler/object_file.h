// Relocatable object file (REL): radix, header, module, symbol and area
// lines at the start of pass 2, then T/R line pairs, every number in the
// radix of the outputs (numbers.h). The lines, in file order:
//   XL                          radix letter (X, Q or D), L: words low byte first
//   H <areas> areas <globals> global symbols
//   M <module name>             only after .module
//   S <name> Def<value>         a global symbol (Ref: undefined); value zero-filled
//   A <name> size <size> flags <flags>, each followed by the S lines of its symbols
//   T and R lines: the letter, then " " and the zero-filled digits of each byte:
//   T line  byte 0-1  address of the first code byte, low byte first
//           byte 2..  up to 14 code bytes; a relocatable item is a word here
//   R line  byte 0-1  00 00
//           byte 2-3  number of the area the T line is in, low byte first
//           byte 4..  4 bytes per relocatable item of the T line:
//                     mode (Rel* bits), index of the item's first byte in the
//                     T line (address bytes counted), then the number of its
//                     area or, with RelSymbol, of its symbol, low byte first
#pragma once

#include "talbrin.h"

namespace talbrin {

// Writes the header lines and numbers the global symbols.
void writeObjectHeader(Assembler &as);
// The T and R lines of the pending pair (codeRecord, relocRecord).
void writeCodeLines(Assembler &as);

} // namespace talbrin
