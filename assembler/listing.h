// Listing file (LST): per line error letters, address or value, code bytes
// with relocation flags, line number and source; 60-line pages with headers.
#pragma once

#include "talbrin.h"

namespace talbrin {

// Lists the current line (pass 2, when there is a listing file).
void listLine(Assembler &as);
// Up to one row of byte fields; with pad the rest of the row is filled with blanks.
void listCodeBytes(Assembler &as, OutputFile &file, const uint8_t *bytes, const uint16_t *marks,
                   int count, bool pad);
// The one-character relocation flag before a byte.
void listMarkChar(Assembler &as, OutputFile &file, uint16_t mark);
// Counts one output line on file, starting a new page first when the page is full.
void pageCheck(Assembler &as, OutputFile &file);

} // namespace talbrin
