// Z80 operand parser: reads one operand of a machine instruction and leaves
// it in an Expr whose mode is the addressing mode. Register names are matched
// in fixed tables before any expression is evaluated, so in operand position a
// register always wins over a symbol of the same name. A name matches only when
// a terminator (or the end of the line) follows it: hl matches in "hl)" but not
// in "hlx" or "hl+1".
#include "operands.h"

#include "errors.h"
#include "expressions.h"
#include "lexer.h"
#include "tables.h"

namespace talbrin {

// name, value (0x0100 | number); the empty name ends a table.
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

namespace {

constexpr int NameCapacity = sizeof(RegName::name);

// The byte of lineBuffer at pos, 0 outside the buffer.
unsigned char lineByte(const Assembler &as, int pos) {
    if (pos < 0 || pos >= LineBufferSize)
        return 0;
    return static_cast<unsigned char>(as.lineBuffer[pos]);
}

// The low byte of a name-table value: the register, pair or condition number.
uint16_t numberOf(uint16_t tableValue) { return tableValue & 0xFF; }

// Makes e a register operand: absolute, with `value` the register number.
int setRegister(Expr &e, int mode, uint16_t value) {
    e.flags = 0;
    e.base = nullptr;
    e.value = value;
    e.mode = static_cast<uint8_t>(mode);
    return mode;
}

// parenthesised = "(" ( reg8 | reg16 | i | r | af | af' | expression ) ")"
// Entered with the "(" consumed.
int classifyParenthesised(Assembler &as, Expr &e) {
    int mode;
    if (uint16_t v = lookupName(as, reg8Names)) {
        mode = ModeIndReg8 + numberOf(v);
    } else if (uint16_t w = lookupName(as, reg16Names)) {
        mode = ModeIndReg16 + numberOf(w);
    } else if (lookupName(as, irNames) || lookupName(as, afNames)) {
        reportError(as, 'a');
        mode = ModeBadIndirect;
    } else {
        evalExpr(as, e, 0);
        mode = ModeIndAddr;
    }
    if (mode != ModeIndAddr)
        setRegister(e, mode, 0);
    e.mode = static_cast<uint8_t>(mode);
    if (skipBlanks(as) != ')')
        reportError(as, 'q');
    return mode;
}

// suffix = [ "(" ( ix | iy ) ")" ]: turns the operand into an indexed one,
// its value becoming the displacement.
int applyIndexSuffix(Assembler &as, Expr &e, int mode) {
    int ch = skipBlanks(as);
    if (ch != '(') {
        ungetChar(as, ch);
        return mode;
    }
    uint16_t pair = lookupName(as, reg16Names);
    if (pair != 0 && numberOf(pair) == 5)
        mode = ModeIndexIX;
    else if (pair != 0 && numberOf(pair) == 6)
        mode = ModeIndexIY;
    else
        reportError(as, 'a');
    e.mode = static_cast<uint8_t>(mode);
    if (skipBlanks(as) != ')')
        reportError(as, 'q');
    return mode;
}

} // namespace

bool charInSet(int ch, const char *set) {
    if (ch == 0)
        return false;
    for (const char *p = set; *p != 0; ++p)
        if (static_cast<unsigned char>(*p) == ch)
            return true;
    return false;
}

bool matchName(Assembler &as, const RegName &entry) {
    int pos = as.lineCursor;
    int k = 0;
    while (k < NameCapacity && entry.name[k] != 0) {
        unsigned char in = lineByte(as, pos);
        if (in == 0 || in >= caseFold.size())
            return false;
        if (caseFold[in] != caseFold[static_cast<unsigned char>(entry.name[k])])
            return false;
        ++pos;
        ++k;
    }
    unsigned char next = lineByte(as, pos);
    if (next != 0 && !charInSet(next, nameTerminators))
        return false;
    as.lineCursor = pos;
    return true;
}

uint16_t lookupName(Assembler &as, const RegName *table) {
    ungetChar(as, skipBlanks(as));
    for (const RegName *entry = table; entry->name[0] != 0; ++entry)
        if (matchName(as, *entry))
            return entry->value;
    return 0;
}

void expectComma(Assembler &as) {
    if (skipBlanks(as) != ',')
        reportError(as, 'q');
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
        evalExpr(as, e, 0);
        mode = ModeImmediate;
        e.mode = ModeImmediate;
    } else if (uint16_t v = lookupName(as, reg8Names)) {
        mode = setRegister(e, ModeReg8, numberOf(v));
    } else if (uint16_t w = lookupName(as, reg16Names)) {
        mode = setRegister(e, ModeReg16, numberOf(w));
    } else if (uint16_t x = lookupName(as, irNames)) {
        mode = setRegister(e, ModeRegIR, numberOf(x));
    } else if (uint16_t y = lookupName(as, afNames)) {
        mode = setRegister(e, ModeRegAF, numberOf(y));
    } else {
        evalExpr(as, e, 0);
        mode = ModeImmediate;
        e.mode = ModeImmediate;
    }
    return applyIndexSuffix(as, e, mode);
}

} // namespace talbrin
