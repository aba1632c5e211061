// Expression evaluator: precedence climbing over the binary operators, terms
// read from the current line. Every value carries its relocation (absolute,
// area-relative or external); only + and - may combine relocatable operands.
// Priorities: * / % 10, + - 7, << >> 5, ^ 4, & 3, | 1 (so ^ binds above &).
#include "expressions.h"

#include <array>

#include "diagnostics.h"
#include "lexer.h"
#include "tables.h"

namespace talbrin {

namespace {

void setAbsolute(Expr &e, uint16_t value) {
    e.mode = 1;
    e.flags = 0;
    e.value = value;
    e.base = nullptr;
}

// True when the characters at the cursor are decimal digits followed by "$".
bool temporaryLabelFollows(const Assembler &as) {
    int i = as.input.lineCursor;
    while (as.input.lineBuffer[i] >= '0' && as.input.lineBuffer[i] <= '9')
        ++i;
    return as.input.lineBuffer[i] == '$';
}

// Value of each hexadecimal digit character, -1 for every other byte.
constexpr std::array<int8_t, 256> hexDigitValue = [] {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (int c = 0; c < 10; ++c)
        table[static_cast<size_t>('0' + c)] = static_cast<int8_t>(c);
    for (int c = 0; c < 6; ++c) {
        table[static_cast<size_t>('A' + c)] = static_cast<int8_t>(10 + c);
        table[static_cast<size_t>('a' + c)] = static_cast<int8_t>(10 + c);
    }
    return table;
}();

// Priority of each binary operator character: * / % 10, + - 7, << >> 5,
// ^ 4, & 3, | 1; 0 for every other byte (the end of an expression).
constexpr std::array<uint8_t, 256> binaryPriority = [] {
    std::array<uint8_t, 256> table{};
    for (char c : {'*', '/', '%'})
        table[static_cast<uint8_t>(c)] = 10;
    for (char c : {'+', '-'})
        table[static_cast<uint8_t>(c)] = 7;
    for (char c : {'<', '>'})
        table[static_cast<uint8_t>(c)] = 5;
    table['^'] = 4;
    table['&'] = 3;
    table['|'] = 1;
    return table;
}();

// True when the hexadecimal digits starting at the cursor end in the suffix H.
bool hexSuffixFollows(const Assembler &as) {
    int i = as.input.lineCursor;
    while (charClass(static_cast<uint8_t>(as.input.lineBuffer[i])) & ClassHex)
        ++i;
    return as.input.lineBuffer[i] == 'H' || as.input.lineBuffer[i] == 'h';
}

// temporary label reference = digits "$"   (first digit c already read)
void evalTemporaryLabel(Assembler &as, Expr &e, int c) {
    int start = as.input.lineCursor - 1;
    unsigned number = 0;
    while (charClass(c) & ClassDigit) {
        number = (number * 10 + static_cast<unsigned>(c - '0')) & 0xFFFF;
        c = getChar(as);
    }
    // c is the "$"
    const LocalLabel *label = findLocalLabel(as, as.symbols.localScope, static_cast<int>(number));
    if (label == nullptr) {
        ++as.undefinedReads;
        reportErrorAt(as, start, Cause::TemporaryUndefined, number);
        return;
    }
    e.value = label->value;
    e.base = label->area;
}

// number = ["0" prefix] hexdigits ["H"]   (first digit c already read)
void evalNumber(Assembler &as, Expr &e, int c) {
    int radix = as.statements.radix;
    if (c == '0') {
        int next = static_cast<uint8_t>(as.input.lineBuffer[as.input.lineCursor]);
        int chosen = prefixRadix(next);
        // 0B0h and 0DEh are hexadecimal numbers, not prefixed ones.
        bool hexDigitPrefix = next == 'B' || next == 'b' || next == 'D' || next == 'd';
        if (chosen != 0 && !(hexDigitPrefix && hexSuffixFollows(as))) {
            radix = chosen;
            getChar(as);
            c = getChar(as);
        }
    }
    // The digits are read straight from the line; the cursor ends as
    // getChar/ungetChar would leave it.
    unsigned value = 0;
    unsigned hex = 0;
    int i = as.input.lineCursor;
    for (int digit; (digit = hexDigitValue[static_cast<size_t>(c)]) >= 0;) {
        value = (value * static_cast<unsigned>(radix) + static_cast<unsigned>(digit)) & 0xFFFF;
        hex = (hex * 16 + static_cast<unsigned>(digit)) & 0xFFFF;
        c = static_cast<uint8_t>(as.input.lineBuffer[i]);
        if (c != 0)
            ++i;
    }
    if (c == 'H' || c == 'h') {
        as.input.lineCursor = i;
        e.value = static_cast<uint16_t>(hex);
        return;
    }
    as.input.lineCursor = c != 0 ? i - 1 : i; // the character after the digits stays unread
    e.value = static_cast<uint16_t>(value);
}

// symbol = name   (first letter c already read)
void evalSymbol(Assembler &as, Expr &e, int c) {
    Name name;
    uint64_t key = getIdentifier(as, name, c);
    Symbol *symbol = lookupSymbol(as, name, key);
    if (symbol->type == 1) {
        e.value = symbol->value;
        e.base = symbol->area;
        return;
    }
    ++as.undefinedReads; // it may be defined by the time the next pass reads it
    if (symbol->flags & SymGlobal) {
        e.flags = 1;
        e.base = symbol;
    } else {
        reportError(as, Cause::UndefinedSymbol, wordText(as));
    }
}

// unary = ("-" | "~" | ">" | "<") term
void evalUnary(Assembler &as, Expr &e, int op) {
    evalExpr(as, e, 100);
    requireAbsolute(as, e);
    switch (op) {
    case '-':
        e.value = static_cast<uint16_t>(-e.value);
        break;
    case '~':
        e.value = static_cast<uint16_t>(~e.value);
        break;
    case '>':
        e.value = static_cast<uint16_t>(e.value >> 8);
        break;
    default:
        e.value = static_cast<uint16_t>(e.value & 0xFF);
        break;
    }
}

// term = ["#"] ( "(" expr ")" | unary | "'" char "'" | '"' char char | number
//              | digits "$" | symbol )
void evalTerm(Assembler &as, Expr &e) {
    setAbsolute(e, 0);
    int c = skipBlanks(as);
    if (c == '#')
        c = skipBlanks(as);
    switch (c) {
    case '(':
        evalExpr(as, e, 0);
        if (int found = skipBlanks(as); found != ')')
            reportFound(as, found, Cause::CloseParenExpected);
        return;
    case '-':
    case '~':
    case '>':
    case '<':
        evalUnary(as, e, c);
        return;
    case '\'': {
        int ch = getStringChar(as, -1);
        e.value = static_cast<uint16_t>(static_cast<int8_t>(static_cast<uint8_t>(ch)));
        if (int found = skipBlanks(as); found != '\'')
            reportFound(as, found, Cause::QuoteExpected);
        return;
    }
    case '"': {
        int low = getStringChar(as, -1) & 0xFF;
        int high = getStringChar(as, -1) & 0xFF;
        e.value = static_cast<uint16_t>(low + 256 * high);
        return;
    }
    default:
        break;
    }
    if (charClass(c) & ClassLetter) {
        evalSymbol(as, e, c);
    } else if (charClass(c) & ClassDigit) {
        if (temporaryLabelFollows(as))
            evalTemporaryLabel(as, e, c);
        else
            evalNumber(as, e, c);
    } else {
        reportFound(as, c, Cause::ValueExpected);
    }
}

// Applies binary operator op to e and r (relocation rules included) into e.
void combine(Assembler &as, Expr &e, Expr &r, int op) {
    if (op == '+') {
        if (e.base == nullptr) {
            e.base = r.base;
            e.flags = r.flags;
        } else if (r.base != nullptr) {
            reportError(as, Cause::SumOfRelocatables);
        }
        e.value = static_cast<uint16_t>(e.value + r.value);
        return;
    }
    if (op == '-') {
        if (r.base != nullptr) {
            if (e.flags != 0 || r.flags != 0)
                reportError(as, Cause::ExternalDifference);
            if (r.base == e.base) {
                e.base = nullptr; // two labels of one area: the distance is absolute
                e.flags = 0;
            } else {
                reportError(as, Cause::TwoAreas);
            }
        }
        e.value = static_cast<uint16_t>(e.value - r.value);
        return;
    }
    requireAbsolute(as, e);
    requireAbsolute(as, r);
    uint32_t a = e.value;
    uint32_t b = r.value;
    uint32_t result = 0;
    switch (op) {
    case '*':
        result = a * b;
        break;
    case '/':
    case '%':
        if (b == 0)
            reportError(as, Cause::ZeroDivisor); // a zero divisor gives 0
        else
            result = op == '/' ? a / b : a % b;
        break;
    case '<':
        result = a << (b % 32);
        break;
    case '>':
        result = (b % 32) < 16 ? a >> (b % 32) : 0;
        break;
    case '^':
        result = a ^ b;
        break;
    case '&':
        result = a & b;
        break;
    default:
        result = a | b;
        break;
    }
    e.value = static_cast<uint16_t>(result & 0xFFFF);
}

} // namespace

// The radix that a prefix character after a leading 0 selects, or 0.
int prefixRadix(int c) {
    switch (c) {
    case 'X':
    case 'x':
        return 16;
    case 'D':
    case 'd':
        return 10;
    case 'O':
    case 'o':
    case 'Q':
    case 'q':
    case '@':
        return 8;
    case 'B':
    case 'b':
        return 2;
    default:
        return 0;
    }
}

// expr = term { binary-operator term }, taking operators above `priority`
void evalExpr(Assembler &as, Expr &e, int priority) {
    evalTerm(as, e);
    for (;;) {
        // The character after the term is looked at in place: most terms end
        // the expression, and then it stays unread.
        int c = peekNonBlank(as);
        int p = binaryPriority[static_cast<uint8_t>(c)];
        if (p <= priority)
            return;
        getChar(as);
        if (c == '<' || c == '>')
            if (int second = getChar(as); second != c) // a shift is written << or >>
                reportFound(as, second, Cause::ShiftOperator);
        Expr right;
        evalExpr(as, right, p);
        combine(as, e, right, c);
    }
}

void evalLasting(Assembler &as, Expr &e) {
    unsigned before = as.undefinedReads;
    evalExpr(as, e, 0);
    if (as.undefinedReads != before)
        as.fixPassNeeded = true;
}

uint16_t evalLastingAbsolute(Assembler &as) {
    Expr e;
    evalLasting(as, e);
    requireAbsolute(as, e);
    return e.value;
}

uint16_t evalAbsolute(Assembler &as) {
    Expr e;
    evalExpr(as, e, 0);
    requireAbsolute(as, e);
    return e.value;
}

void requireAbsolute(Assembler &as, Expr &e) {
    if (e.isAbsolute())
        return;
    e.flags = 0;
    e.base = nullptr;
    reportError(as, Cause::RelocatableValue);
}

} // namespace talbrin
