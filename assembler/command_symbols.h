// Symbols set on the command line (--defsym NAME=VALUE): the argument is read
// when the command line is, by the rules of a name and of a number in
// decimal default radix, and the symbol is assigned at the start of every
// pass, as if the line NAME = VALUE stood before the first source line (it is
// neither listed nor counted).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tables.h"

namespace talbrin {

struct Assembler;

// One --defsym: an absolute value under a name.
struct DefinedSymbol {
    Name name{};        // the name, 8 significant characters
    uint16_t value = 1; // its value (1 when the argument has no "=VALUE")
};

// Reads NAME[=VALUE] into symbol; on a malformed argument returns what is
// wrong with it (naming the part at fault), else "".
std::string readDefinedSymbol(std::string_view argument, DefinedSymbol &symbol);

// Reads a number of the source syntax with an optional leading "-", in
// decimal default radix, every digit tested against its radix and the value
// at most 65535 before its sign; false when text is not such a number.
bool readCommandLineNumber(std::string_view text, uint16_t &value);

// Pass start: assigns every --defsym symbol, as "NAME = VALUE" would.
void defineCommandLineSymbols(Assembler &as);

} // namespace talbrin
