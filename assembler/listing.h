// Listing file (LST): per line error letters, address or value, code bytes
// with relocation flags, line number and source; 60-line pages with headers.
// Each listed line is composed in a local buffer and written in one piece;
// numbers are formatted by hand (no printf), since listLine runs per line.
#pragma once

#include "talbrin.h"

namespace talbrin {

inline constexpr unsigned PageLength = 60; // lines of a listing page, header included
inline constexpr unsigned HeaderLines = 4; // banner, title, subtitle, empty line

// Lists the current line (pass 2, when there is a listing file).
void listLine(Assembler &as);
// Up to one row of byte fields; with pad the rest of the row is filled with blanks.
void listCodeBytes(Assembler &as, OutputFile &file, const uint8_t *bytes, const uint16_t *marks,
                   int count, bool pad);
// The one-character relocation flag before a byte.
void listMarkChar(Assembler &as, OutputFile &file, uint16_t mark);
// Counts one output line on file, starting a new page first when the page is full.
void pageCheck(Assembler &as, OutputFile &file);

// ---- Number formatting shared with the symbol listing ------------------
// Writes value in base 8, 10 or 16 (upper-case digits) with at least width
// characters, filled on the left with fill ('0' or ' '), as printf's "%0*X",
// "%*o", "%*u" do; returns the end. out needs room for max(width, 11) characters.
char *formatNumber(char *out, unsigned value, unsigned base, int width, char fill);
// Writes count blanks; returns the end.
char *formatBlanks(char *out, int count);
// Writes an 8-byte name with each NUL as a blank; returns the end.
char *formatName(char *out, const Name &name);

} // namespace talbrin
