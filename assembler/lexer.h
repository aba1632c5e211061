// Source input and lexer: delivers source lines (source files, then include
// files on a stack of 6) into lineBuffer, and reads them one character at a
// time with one character of push-back over a fixed 128-entry class table.
#pragma once

#include "talbrin.h"

namespace talbrin {

// Character class bits.
inline constexpr uint8_t ClassLetter = 0x01;   // $ . _ A-Z a-z
inline constexpr uint8_t ClassDigit = 0x02;    // 0-9
inline constexpr uint8_t ClassOperator = 0x04; // % & * + - / < > ^ |
inline constexpr uint8_t ClassBinary = 0x08;   // 0 1
inline constexpr uint8_t ClassOctal = 0x10;    // 0-7
inline constexpr uint8_t ClassDecimal = 0x20;  // 0-9
inline constexpr uint8_t ClassHex = 0x40;      // 0-9 A-F a-f

// Class bits of a character; bytes 128..255 (and negative values) have none.
uint8_t charClass(int c);

// End mark returned by getStringChar at the closing delimiter.
inline constexpr int StringEnd = -1;

// Fills lineBuffer with the next line; false at the end of the last source file.
bool nextLine(Assembler &as);
// The character at lineCursor (0..255), or 0 at the end of the line; advances except at the end.
int getChar(Assembler &as);
// Moves lineCursor back by one, unless c is 0.
void ungetChar(Assembler &as, int c);
// Consumes blanks and TABs and the next character, and returns that character.
int skipBlanks(Assembler &as);
// 0 at the end of the line or at ";" (consumed), else the next non-blank character.
int nextSignificant(Assembler &as);
// True when a non-blank character other than ";" follows; consumes only blanks.
bool moreOnLine(Assembler &as);
// Reads a name into buf; first < 0 means skip blanks and require a letter (else error q).
void getIdentifier(Assembler &as, Name &buf, int first);
// Next character of a quoted text after escapes (0..255), or StringEnd at delim;
// error q at the end of the line. delim -1: no closing delimiter.
int getStringChar(Assembler &as, int delim);

} // namespace talbrin
