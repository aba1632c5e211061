// Simple statements. Instructions are copied token by token up to the line
// end or a ";"; one blank or TAB behind an item in the source survives.
#include "statements.h"

#include <array>
#include <string>
#include <string_view>

#include "output_writer.h"
#include "tokenizer.h"

namespace morvel {

namespace {

// Kinds that only arise from X = X * Z and X = X / Z (outside the 16-bit
// token kinds, so "*" and "/" written after X stay illegal operators).
constexpr TokenKind KindMultiply = 0x10000 + '*';
constexpr TokenKind KindDivide = 0x10000 + '/';

// Operator statements "X op Z" written as one instruction with X and Z.
struct OperatorRow {
    TokenKind kind;
    std::string_view mnemonic;
};
constexpr std::array<OperatorRow, 7> operatorRows = {{
    {tokenPair('+', '='), "add"},
    {tokenPair('-', '='), "sub"},
    {tokenPair('+', '<'), "adc"},
    {tokenPair('-', '<'), "sbc"},
    {tokenPair('&', '='), "and"},
    {tokenPair('|', '='), "or"},
    {tokenPair('^', '='), "xor"},
}};

// The operator statement that X = X <token> Z stands for; TokNone if none.
TokenKind selfOperator(TokenKind token) {
    switch (token) {
    case '+':
        return tokenPair('+', '=');
    case '-':
        return tokenPair('-', '=');
    case '&':
        return tokenPair('&', '=');
    case '|':
        return tokenPair('|', '=');
    case '^':
        return tokenPair('^', '=');
    case '*':
        return KindMultiply;
    case '/':
        return KindDivide;
    default:
        return TokNone;
    }
}

// instruction = X item { item } ( line end | ";" ): one blank or TAB that
// follows an item in the source survives; X in column one keeps its place.
NameStatementResult copyInstruction(Compiler &c, std::string_view x, TokenText &y) {
    if (c.nameInColumnOne)
        c.nameInColumnOne = false;
    else
        emitSeparator(c);
    emitText(c, x);
    emitSeparator(c);
    for (;;) {
        emitText(c, y);
        char next = currentChar(c);
        if (isBlank(next))
            emitChar(c, next);
        skipBlanks(c);
        if (atLineEnd(c))
            break;
        TokenKind kind = getToken(c, y);
        if (kind == TokEnd || kind == ';')
            break;
    }
    endLine(c);
    return StatementTranslated;
}

// function = X "()" "{" ..., X in column one: the label; the body follows
// (c.itemLine and c.itemColumn tell where its "{" stands).
NameStatementResult openFunction(Compiler &c, std::string_view x) {
    TokenText token;
    bool brace = getToken(c, token) == '{';
    if (!brace)
        sourceError(c, Cause::MissingFunctionBrace, token);
    emitLabel(c, x);
    return brace ? FunctionOpened : FunctionWithoutBrace;
}

// Reads Z and writes "op X,Z".
NameStatementResult translateTwoOperands(Compiler &c, std::string_view mnemonic,
                                         std::string_view x) {
    TokenText z;
    readOperand(c, z);
    emitOp2(c, mnemonic, x, z);
    return StatementTranslated;
}

// Reads Z and writes "op Z" (mul and div name only their source).
NameStatementResult translateOneOperand(Compiler &c, std::string_view mnemonic) {
    TokenText z;
    readOperand(c, z);
    emitOp1(c, mnemonic, z);
    return StatementTranslated;
}

// shift = X "<<" "=" Z | X ">>" "=" Z
NameStatementResult translateShift(Compiler &c, std::string_view mnemonic, std::string_view x) {
    expectToken(c, "=");
    return translateTwoOperands(c, mnemonic, x);
}

// The line "op x" of a call, an increment or a decrement.
NameStatementResult writeOp(Compiler &c, std::string_view op, std::string_view x) {
    emitOp1(c, op, x);
    return StatementTranslated;
}

// The statement X K2 ...: Y holds the item of kind k2.
NameStatementResult dispatchOnItem(Compiler &c, TokenKind k2, std::string_view x, TokenText &y) {
    for (const OperatorRow &row : operatorRows)
        if (row.kind == k2)
            return translateTwoOperands(c, row.mnemonic, x);
    switch (k2) {
    case TokName:
    case TokNumber:
    case TokLiteral:
    case '<':
        return copyInstruction(c, x, y);
    case ';':
        --c.srcPos; // read the ";" again as an empty statement
        emitOp0(c, x);
        return StatementTranslated;
    case tokenPair('(', ')'):
        return c.nameInColumnOne ? openFunction(c, x) : writeOp(c, "call", x);
    case tokenPair('+', '+'):
        return writeOp(c, "inc", x);
    case tokenPair('-', '-'):
        return writeOp(c, "dec", x);
    case KindMultiply:
        return translateOneOperand(c, "mul");
    case KindDivide:
        return translateOneOperand(c, "div");
    case tokenPair('<', '<'):
        return translateShift(c, "shl", x);
    case tokenPair('>', '>'):
        return translateShift(c, "shr", x);
    case TokColon:
        emitLabel(c, x);
        c.nameInColumnOne = false;
        return StatementTranslated;
    case TokDoubleColon:
        emitOp1(c, "public", x);
        emitLabel(c, x);
        c.nameInColumnOne = false;
        return StatementTranslated;
    default:
        sourceError(c, Cause::IllegalOperator, y);
        return NothingTranslated;
    }
}

} // namespace

int translateNonName(Compiler &c, TokenKind kind, std::string_view x) {
    switch (kind) {
    case TokEnd:
        return 0;
    case '#':
        emitPlainLine(c, "\t", restOfLine(c));
        return 0;
    case '.':
        emitPlainLine(c, "\t.", restOfLine(c));
        return 0;
    default:
        sourceError(c, Cause::MissingIdentifier, x);
        return 0;
    }
}

// nameStatement = X [ item ... ] | X "=" Y | X "=" X op Z
NameStatementResult translateNameStatement(Compiler &c, std::string_view x) {
    skipBlanks(c);
    if (atLineEnd(c)) {
        emitOp0(c, x);
        return StatementTranslated;
    }
    TokenText y;
    TokenKind k2 = readFirstOperand(c, y);
    if (k2 == '=') {
        readOperand(c, y);
        if (y != x) {
            emitOp2(c, "ld", x, y);
            return StatementTranslated;
        }
        TokenKind op = getToken(c, y);
        k2 = selfOperator(op);
        if (k2 == TokNone) {
            sourceError(c, Cause::SameOperands, y);
            return NothingTranslated;
        }
    }
    return dispatchOnItem(c, k2, x, y);
}

} // namespace morvel
