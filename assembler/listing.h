// Listing file (LST): per line error letters, address or value, code bytes
// with relocation flags, line number and source; 60-line pages with headers.
// Each listed line is composed in a string and written in one piece; numbers
// come from the shared formatter (numbers.h).
#pragma once

#include <string>

#include "talbrin.h"

namespace talbrin {

inline constexpr unsigned HeaderLines = 4; // banner, title, subtitle, empty line

// Lists the current line (pass 2, when there is a listing file).
void listLine(Assembler &as);
// The next line counted on a page starts a new page (.page, .include, the end
// of an include file, the start of a pass and of each table).
void startNewPage(Assembler &as);
// Counts one output line on file, starting a new page first when the page is full.
void pageCheck(Assembler &as, OutputFile &file);

// ---- Text pieces shared with the symbol listing -------------------------
// Appends count blanks (none when count is not above 0).
void appendBlanks(std::string &out, int count);
// Appends an 8-byte name with each NUL as a blank.
void appendName(std::string &out, const Name &name);

} // namespace talbrin
