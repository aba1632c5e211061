// Conditions. A condition is read as: an optional "{ block }" translated
// before the test (by the control statement, since a block is a body), or an
// optional "!" that turns the result round (code ^ 1), then a decrement, a
// flag word, a dot comparison or a comparison.
// Errors report and return code 17 (^ neg), whose jump text is "???".
#include "conditions.h"

#include <string>

#include "diagnostics.h"
#include "output_writer.h"
#include "tokenizer.h"

namespace morvel {

namespace {

constexpr TokenKind TokDecrement = tokenPair('-', '-');

// The left operands (any case) whose "== 0" test is written as "or L,L".
constexpr std::array<std::string_view, 14> zeroTestRegisters = {
    "ax", "bx", "cx", "dx", "ah", "bh", "ch", "dh", "al", "bl", "cl", "dl", "si", "di",
};

// One row of the comparison table: operator, code on false, instruction.
struct Comparison {
    TokenKind op;
    int code;
    std::string_view mnemonic; // "cp" or "test"
    bool zeroTest;             // "L op 0" with a listed register becomes "or L,L"
};
constexpr std::array<Comparison, 7> comparisons = {{
    {tokenPair('=', '='), 5, "cp", true},
    {tokenPair('!', '='), 4, "cp", true},
    {'<', 21, "cp", false},
    {tokenPair('>', '='), 2, "cp", false},
    {'>', 6, "cp", false},
    {tokenPair('<', '='), 7, "cp", false},
    {'&', 4, "test", false},
}};

constexpr char lowerAscii(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch;
}

void lowerInPlace(std::string &text) {
    for (char &ch : text)
        ch = lowerAscii(ch);
}

bool endsCondition(TokenKind kind) {
    return kind == ')' || kind == ';';
}

// flagWord = name, followed by ")" or ";"
int translateFlagWord(Compiler &c, std::string_view left) {
    std::string word(left);
    lowerInPlace(word);
    int index = findConditionWord(word);
    if (index < 0) {
        sourceError(c, Cause::IllegalCondition, word);
        return CodeNever;
    }
    return index ^ 1;
}

// dotComparison = left "." word "." right; left starts at column of line
int translateDotComparison(Compiler &c, std::string_view left, std::uint64_t line,
                           std::size_t column) {
    TokenText token;
    getToken(c, token); // the "."
    getToken(c, token);
    std::string word(token.view());
    getToken(c, token); // the closing ".", whatever it is
    lowerInPlace(word);
    TokenText right;
    int index = findConditionWord(word);
    if (index < 0) {
        compileErrorAt(c, Cause::IllegalCondition, left, line, column);
        dropRestOfLine(c);
        return CodeNever;
    }
    readOperand(c, right);
    emitOp2(c, "cp", left, right);
    return index ^ 1;
}

// comparison = left operator right
int translateComparison(Compiler &c, std::string_view left) {
    TokenText op;
    TokenKind kind = getToken(c, op);
    std::uint64_t opLine = c.itemLine;
    std::size_t opColumn = c.itemColumn;
    TokenText right;
    readOperand(c, right);
    for (const Comparison &row : comparisons) {
        if (row.op != kind)
            continue;
        if (row.zeroTest && isZeroTestRegister(left) && right == "0")
            emitOp2(c, "or", left, left);
        else
            emitOp2(c, row.mnemonic, left, right);
        return row.code;
    }
    compileErrorAt(c, Cause::IllegalCompareOperator, op, opLine, opColumn);
    dropRestOfLine(c);
    return CodeNever;
}

// decrement = "--" operand [ operator right ]
int translateDecrement(Compiler &c, int doMode) {
    TokenText operand;
    getToken(c, operand); // the "--"
    readOperand(c, operand);
    if (doMode == 1 && (operand == "cx" || operand == "CX"))
        return CodeLoopDecrement; // the loop instruction decrements cx itself
    emitOp1(c, "dec", operand);
    if (endsCondition(peekToken(c).kind))
        return 4; // true while the result is not zero
    return translateComparison(c, operand);
}

} // namespace

int findConditionWord(std::string_view word) {
    for (int index = 0; index < JumpCodeCount; ++index)
        if (conditionWords[index] == word)
            return index;
    return -1;
}

bool isZeroTestRegister(std::string_view name) {
    if (name.size() != 2)
        return false;
    const char lowered[2] = {lowerAscii(name[0]), lowerAscii(name[1])};
    for (std::string_view reg : zeroTestRegisters)
        if (reg == std::string_view(lowered, 2))
            return true;
    return false;
}

// condition = [ "{" block "}" | "!" ] ( decrement | operand [ dotWord | operator operand ] )
int translateCondition(Compiler &c, int doMode, bool afterBlock) {
    int neg = 0;
    if (!afterBlock && peekToken(c).kind == '!') {
        TokenText bang;
        getToken(c, bang);
        neg = 1;
    }
    if (peekToken(c).kind == TokDecrement)
        return translateDecrement(c, doMode) ^ neg;
    TokenText left;
    readOperand(c, left);
    std::uint64_t line = c.itemLine;
    std::size_t column = c.itemColumn;
    TokenKind next = peekToken(c).kind;
    if (endsCondition(next))
        return translateFlagWord(c, left) ^ neg;
    if (next == '.')
        return translateDotComparison(c, left, line, column) ^ neg;
    return translateComparison(c, left) ^ neg;
}

} // namespace morvel
