// --defsym: the argument is checked strictly (a digit outside its radix or a
// value above 65535 is refused), since no later line could tell the user
// that the value on the command line was not what they meant.
#include "command_symbols.h"

#include <algorithm>

#include "expressions.h"
#include "lexer.h"
#include "talbrin.h"

namespace talbrin {

namespace {

// The value of hexadecimal digit c, or -1.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool endsInHexSuffix(std::string_view text) {
    return !text.empty() && (text.back() == 'H' || text.back() == 'h');
}

// digits = hexdigit { hexdigit }, each below radix; false on none, a bad
// digit or a value above 65535.
bool readDigits(std::string_view digits, unsigned radix, unsigned &value) {
    if (digits.empty())
        return false;
    value = 0;
    for (char c : digits) {
        int digit = hexDigit(c);
        if (digit < 0 || static_cast<unsigned>(digit) >= radix)
            return false;
        value = value * radix + static_cast<unsigned>(digit);
        if (value > 0xFFFF)
            return false;
    }
    return true;
}

// number = ["0" prefix] hexdigits ["H"]: the forms the source reads, in
// decimal default radix ("0B0h" and "0DEh" are hexadecimal, as in a source).
bool readNumber(std::string_view text, unsigned &value) {
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    bool suffix = endsInHexSuffix(text);
    unsigned radix = 10;
    if (text.size() > 1 && text[0] == '0') {
        auto chosen = static_cast<unsigned>(prefixRadix(text[1]));
        bool hexDigitPrefix = hexDigit(text[1]) >= 0; // B or D
        if (chosen != 0 && !(hexDigitPrefix && suffix)) {
            radix = chosen;
            text.remove_prefix(2);
        }
    }
    if (suffix) {
        text.remove_suffix(1);
        radix = 16;
    }
    return readDigits(text, radix, value);
}

// char = "'" (character | "\" escape) [blanks] "'"   (the escapes of quoted text)
bool readCharacter(std::string_view text, unsigned &value) {
    if (text.size() < 3 || text[0] != '\'')
        return false;
    size_t i = 1;
    unsigned byte = static_cast<uint8_t>(text[i++]);
    if (byte == '\\') {
        if (i >= text.size())
            return false;
        char e = text[i++];
        if (e >= '0' && e <= '7') {
            byte = static_cast<unsigned>(e - '0');
            for (int more = 0; more < 2 && i < text.size() && text[i] >= '0' && text[i] <= '7';
                 ++more)
                byte = (byte * 8 + static_cast<unsigned>(text[i++] - '0')) & 0xFF;
        } else {
            std::string_view letters = "bfnrt";
            constexpr char codes[] = {8, 12, 10, 13, 9};
            size_t at = letters.find(e);
            byte = at != std::string_view::npos ? static_cast<unsigned>(codes[at])
                                                : static_cast<uint8_t>(e);
        }
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i + 1 != text.size() || text[i] != '\'')
        return false;
    value = static_cast<uint16_t>(static_cast<int8_t>(static_cast<uint8_t>(byte)));
    return true;
}

// A name of the source: a letter, then letters and digits; "." alone is the
// location counter and no name to set.
bool isName(std::string_view text) {
    if (text.empty() || text == ".")
        return false;
    return isLetter(text[0]) && std::all_of(text.begin(), text.end(), isNameChar);
}

} // namespace

bool readCommandLineNumber(std::string_view text, uint16_t &value) {
    bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.remove_prefix(1);
    unsigned magnitude = 0;
    bool read = !text.empty() && text[0] == '\'' ? readCharacter(text, magnitude)
                                                 : readNumber(text, magnitude);
    if (!read)
        return false;
    value = static_cast<uint16_t>(negative ? 0x10000 - magnitude : magnitude);
    return true;
}

std::string readDefinedSymbol(std::string_view argument, DefinedSymbol &symbol) {
    size_t equals = argument.find('=');
    std::string_view name = argument.substr(0, equals);
    if (!isName(name))
        return quoteWord(name) + " is not a name";
    symbol.name = makeName(name);
    symbol.value = 1;
    if (equals == std::string_view::npos)
        return "";
    std::string_view value = argument.substr(equals + 1);
    if (!readCommandLineNumber(value, symbol.value))
        return quoteWord(value) + " is not a number from -65535 to 65535";
    return "";
}

void defineCommandLineSymbols(Assembler &as) {
    for (const DefinedSymbol &defined : as.options.definedSymbols) {
        Symbol *symbol = lookupSymbol(as, defined.name, foldedKey(defined.name));
        symbol->type = 1;
        symbol->area = nullptr;
        symbol->value = defined.value;
        symbol->flags |= SymAssigned;
    }
}

} // namespace talbrin
