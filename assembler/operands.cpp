// Z80 operand parser: reads one operand of a machine instruction and leaves
// it in an Expr whose mode is the addressing mode. Register names are matched
// in fixed tables before any expression is evaluated, so in operand position a
// register always wins over a symbol of the same name. A name matches only when
// a terminator (or the end of the line) follows it: hl matches in "hl)" but not
// in "hlx" or "hl+1". So the word up to the next terminator is read once, as a
// packed case-folded key, and compared whole with each name of the tables.
#include "operands.h"

#include <array>
#include <iterator>

#include "diagnostics.h"
#include "expressions.h"
#include "lexer.h"

namespace talbrin {

// name, value (0x0100 | number); the empty name ends a table.
// clang-format off
constexpr RegName reg8Names[] = {
    {"b", 0x100}, {"c", 0x101}, {"d", 0x102}, {"e", 0x103},
    {"h", 0x104}, {"l", 0x105}, {"a", 0x107}, {"", 0},
};
constexpr RegName irNames[] = {
    {"i", 0x147}, {"r", 0x14F}, {"", 0},
};
constexpr RegName reg16Names[] = {
    {"bc", 0x100}, {"de", 0x101}, {"hl", 0x102},
    {"sp", 0x103}, {"ix", 0x105}, {"iy", 0x106}, {"", 0},
};
constexpr RegName afNames[] = {
    {"af", 0x104}, {"af'", 0x104}, {"", 0},
};
constexpr RegName condNames[] = {
    {"NZ", 0x100}, {"Z", 0x101}, {"NC", 0x102}, {"C", 0x103},
    {"PO", 0x104}, {"PE", 0x105}, {"P", 0x106}, {"M", 0x107}, {"", 0},
};
// clang-format on

namespace {

constexpr int NameCapacity = sizeof(RegName::name);

// A word is compared with a name only up to the first terminator, which is
// right as long as no name holds a terminator character.
constexpr bool namesFreeOfTerminators(const RegName *table) {
    for (; table->name[0] != 0; ++table)
        for (char c : table->name)
            for (const char *t = nameTerminators; *t != 0; ++t)
                if (c == *t)
                    return false;
    return true;
}
static_assert(namesFreeOfTerminators(reg8Names) && namesFreeOfTerminators(irNames) &&
              namesFreeOfTerminators(reg16Names) && namesFreeOfTerminators(afNames) &&
              namesFreeOfTerminators(condNames));

// How readWord sees each byte: 0 for the end of a word (NUL or one of
// nameTerminators), WordNever for a byte that occurs in no name (128 to 255),
// else the character folded as caseFold folds it (A..Z to a..z).
constexpr uint8_t WordNever = 0x80;
constexpr std::array<uint8_t, 256> wordCharTable = [] {
    std::array<uint8_t, 256> table{};
    for (int c = 1; c < 128; ++c)
        table[c] = static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    for (int c = 128; c < 256; ++c)
        table[c] = WordNever;
    for (const char *t = nameTerminators; *t != 0; ++t)
        table[static_cast<unsigned char>(*t)] = 0;
    return table;
}();

// Names are compared as keys: up to three case-folded characters packed into
// one word, first character lowest. No name is empty, so no key of a name is
// 0, and 0 serves for a word that can be no name.
constexpr uint32_t foldedNameKey(const char *name) {
    uint32_t key = 0;
    for (int k = 0; k < NameCapacity - 1 && name[k] != 0; ++k)
        key |= static_cast<uint32_t>(wordCharTable[static_cast<unsigned char>(name[k])]) << (8 * k);
    return key;
}

// One register name for classifyOperand, with its key worked out once.
struct RegisterWord {
    uint32_t key = 0;    // foldedNameKey of the name
    uint8_t mode = 0;    // ModeReg8, ModeReg16, ModeRegIR or ModeRegAF
    uint16_t number = 0; // low byte of the table value
};

// Every register name with its mode, in the order the tables are tried.
constexpr auto registerWords = [] {
    constexpr size_t count = std::size(reg8Names) + std::size(reg16Names) + std::size(irNames) +
                             std::size(afNames) - 4; // without the end entries
    std::array<RegisterWord, count> words{};
    size_t n = 0;
    auto add = [&](const RegName *table, uint8_t mode) {
        for (; table->name[0] != 0; ++table)
            words[n++] = {foldedNameKey(table->name), mode,
                          static_cast<uint16_t>(table->value & 0xFF)};
    };
    add(reg8Names, ModeReg8);
    add(reg16Names, ModeReg16);
    add(irNames, ModeRegIR);
    add(afNames, ModeRegAF);
    return words;
}();

// The word at the read position as the name tables see it: the characters
// up to a terminator or the end of the line.
struct Word {
    uint32_t key = 0; // foldedNameKey of the word; 0 when it can be no name
    int length = 0;   // characters in the word (only meaningful with a key)
};

// Reads the word at lineCursor without moving the read position. Words
// longer than a name, and bytes 128 to 255 (in no name), give key 0.
Word readWord(const Assembler &as) {
    Word w;
    if (as.input.lineCursor < 0 || as.input.lineCursor >= LineBufferSize)
        return w;
    const char *text = as.input.lineBuffer + as.input.lineCursor;
    const int room = LineBufferSize - as.input.lineCursor; // bytes left in the buffer
    for (; w.length < room; ++w.length) {
        uint8_t folded = wordCharTable[static_cast<unsigned char>(text[w.length])];
        if (folded == 0)
            return w;
        if (folded == WordNever || w.length == NameCapacity - 1)
            return Word{};
        w.key |= static_cast<uint32_t>(folded) << (8 * w.length);
    }
    return w;
}

// The entry of table whose name is the word, or none. An entry matches when
// the input and its name end together or the name ends in front of a
// terminator, that is when the whole word is the name.
const RegName *findWord(const RegName *table, const Word &w) {
    if (w.key == 0)
        return nullptr;
    for (; table->name[0] != 0; ++table)
        if (foldedNameKey(table->name) == w.key)
            return table;
    return nullptr;
}

// The low byte of a name-table value: the register, pair or condition number.
uint16_t numberOf(uint16_t tableValue) {
    return tableValue & 0xFF;
}

// Makes e a register operand: absolute, with `value` the register number.
int setRegister(Expr &e, int mode, uint16_t value) {
    e.flags = 0;
    e.base = nullptr;
    e.value = value;
    e.mode = static_cast<uint8_t>(mode);
    return mode;
}

// The register that the word at the read position names (cursor moved behind
// it), or none with the cursor unmoved.
const RegisterWord *readRegister(Assembler &as) {
    Word word = readWord(as);
    if (word.key == 0)
        return nullptr;
    for (const RegisterWord &r : registerWords)
        if (r.key == word.key) {
            as.input.lineCursor += word.length;
            return &r;
        }
    return nullptr;
}

// parenthesised = "(" ( reg8 | reg16 | i | r | af | af' | expression ) ")"
// Entered with the "(" consumed.
int classifyParenthesised(Assembler &as, Expr &e) {
    ungetChar(as, skipBlanks(as));
    int wordStart = as.input.lineCursor;
    const RegisterWord *r = readRegister(as);
    int mode;
    if (r != nullptr) {
        if (r->mode == ModeReg8) {
            mode = ModeIndReg8 + r->number;
        } else if (r->mode == ModeReg16) {
            mode = ModeIndReg16 + r->number;
        } else { // (i) (r) (af) (af')
            reportError(as, Cause::RegisterInParentheses,
                        std::string_view(as.input.lineBuffer + wordStart,
                                         static_cast<size_t>(as.input.lineCursor - wordStart)));
            mode = ModeBadIndirect;
        }
        setRegister(e, mode, 0);
    } else {
        evalExpr(as, e, 0);
        mode = ModeIndAddr;
        e.mode = ModeIndAddr;
    }
    if (int found = skipBlanks(as); found != ')')
        reportFound(as, found, Cause::CloseParenExpected);
    return mode;
}

// An immediate expression operand.
int classifyExpression(Assembler &as, Expr &e) {
    evalExpr(as, e, 0);
    e.mode = ModeImmediate;
    return ModeImmediate;
}

// register = reg8 | reg16 | i | r | af | af', else an expression.
int classifyRegisterOrExpression(Assembler &as, Expr &e) {
    if (const RegisterWord *r = readRegister(as))
        return setRegister(e, r->mode, r->number);
    return classifyExpression(as, e);
}

// suffix = [ "(" ( ix | iy ) ")" ]: turns the operand into an indexed one,
// its value becoming the displacement.
int applyIndexSuffix(Assembler &as, Expr &e, int mode) {
    int ch = skipBlanks(as);
    if (ch != '(') {
        ungetChar(as, ch);
        return mode;
    }
    ungetChar(as, skipBlanks(as));
    int wordStart = as.input.lineCursor;
    uint16_t pair = lookupName(as, reg16Names);
    if (pair != 0 && numberOf(pair) == 5) {
        mode = ModeIndexIX;
    } else if (pair != 0 && numberOf(pair) == 6) {
        mode = ModeIndexIY;
    } else {
        int end = wordStart;
        while (as.input.lineBuffer[end] != '\0' && as.input.lineBuffer[end] != ')' &&
               !isBlank(static_cast<uint8_t>(as.input.lineBuffer[end])))
            ++end;
        reportError(as, Cause::IndexRegister,
                    std::string_view(as.input.lineBuffer + wordStart,
                                     static_cast<size_t>(end - wordStart)));
    }
    e.mode = static_cast<uint8_t>(mode);
    if (int found = skipBlanks(as); found != ')')
        reportFound(as, found, Cause::CloseParenExpected);
    return mode;
}

} // namespace

// The word is read once and compared with each entry in table order; at most
// one entry of a table can be that word.
uint16_t lookupName(Assembler &as, const RegName *table) {
    ungetChar(as, skipBlanks(as));
    Word word = readWord(as);
    const RegName *entry = findWord(table, word);
    if (entry == nullptr)
        return 0;
    as.input.lineCursor += word.length;
    return entry->value;
}

void expectComma(Assembler &as) {
    if (int found = skipBlanks(as); found != ',')
        reportFound(as, found, Cause::CommaExpected);
}

// operand = "#" expression
//         | parenthesised
//         | ( register | expression ) suffix
int classifyOperand(Assembler &as, Expr &e) {
    int ch = skipBlanks(as);
    if (ch == '#') {
        evalExpr(as, e, 0);
        e.mode = ModeImmediate;
        return ModeImmediate;
    }
    if (ch == '(')
        return classifyParenthesised(as, e);
    ungetChar(as, ch);
    int mode;
    if (charClass(ch) & ClassDigit) {
        // An operand starting with a digit is an expression as well, and
        // like a symbolic one it may carry an index suffix: 5(ix).
        mode = classifyExpression(as, e);
    } else {
        mode = classifyRegisterOrExpression(as, e);
    }
    return applyIndexSuffix(as, e, mode);
}

} // namespace talbrin
