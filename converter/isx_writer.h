// The ISX symbol file, built from the lines that follow the HEX end record.
// A symbol line is ";", a separator, the value in hexadecimal from column 3,
// and the name from column 8 to the end of the line. The 9-byte header is
// written first with count 0 and rewritten at the end with the final count.
//   header: 01 00 00 00 00 00 04, symbol count (low byte first)
//   record: name length n, n name characters, 00 00, value (low byte first)
// n is the low 8 bits of the name's length, and the record carries the first n
// characters, so a longer name still leaves the file readable.
#pragma once

#include "hex_reader.h"
#include "output_file.h"
#include "quillon.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

// What a symbol line gives: the value and the name as its record carries it.
struct SymbolLine {
    std::uint16_t value = 0; // hexadecimal scan from column 3, low 16 bits
    std::string_view name;   // the first (length of columns 8 on) mod 256 characters of them
};

// The 9-byte ISX header for count symbol records.
std::string isxHeader(std::uint16_t count);
// Reads the value and name of a symbol line (a line beginning with ";").
SymbolLine readSymbolLine(const InputLine &line);
// Writes one ISX symbol record.
void writeIsxSymbol(OutputFile &isx, const SymbolLine &symbol);
// Writes the whole ISX file from the symbol lines the input has left.
void writeIsxFile(RunState &state, InputReader &input, OutputFile &isx);

} // namespace quillon
