// Statement dispatcher and simple statements. A statement is read as its
// first operand X and the next item Y; the kind of Y picks the translation.
// Instructions are copied token by token up to the line end or a ";". The
// statements nest through translateBody; translateStatement counts how deep
// and stops the run with a fatal error before the stack could run out.
#include "statements.h"

#include <array>
#include <string>
#include <string_view>

#include "control_statements.h"
#include "diagnostics.h"
#include "output_writer.h"
#include "tokenizer.h"

namespace morvel {

namespace {

// Kinds that only arise from X = X * Z and X = X / Z (outside the 16-bit
// token kinds, so "*" and "/" written after X stay illegal operators).
constexpr TokenKind KindMultiply = 0x10000 + '*';
constexpr TokenKind KindDivide = 0x10000 + '/';

// Counts translateStatement calls open inside each other.
class DepthGuard {
  public:
    explicit DepthGuard(Compiler &c) : c_(c) {
        if (++c_.statementDepth > MaxStatementDepth)
            fatalError(c_, "STATEMENT DEPTH OVERFLOW(256)");
    }
    ~DepthGuard() { --c_.statementDepth; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;

  private:
    Compiler &c_;
};

// The keywords of control statements, in the order they are tested.
struct Keyword {
    std::string_view word;
    int (*translate)(Compiler &c);
};
constexpr std::array<Keyword, 9> keywords = {{
    {"goto", translateGoto},
    {"if", translateIf},
    {"while", translateWhile},
    {"for", translateFor},
    {"do", translateDo},
    {"switch", translateSwitch},
    {"case", translateCase},
    {"default", translateDefault},
    {"break", translateBreak},
}};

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

// A statement that starts with something other than a name (X's kind).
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
        compileError(c, "Missing Identifier", x);
        return 0;
    }
}

// instruction = X item { item } ( line end | ";" ): one blank or TAB that
// follows an item in the source survives; X in column one keeps its place.
int copyInstruction(Compiler &c, const std::string &x, std::string_view y) {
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
    return 1;
}

// function = X "()" "{" { statement } "}", X in column one
int defineFunction(Compiler &c, const std::string &x) {
    std::string_view token;
    if (getToken(c, token) != '{')
        compileError(c, "Missing func", "{");
    emitLabel(c, x);
    while (!c.srcAtEnd && peekToken(c).kind != '}')
        translateStatement(c);
    getToken(c, token);
    emitOp0(c, "ret");
    return 1;
}

// Reads Z and writes "op X,Z".
int translateTwoOperands(Compiler &c, std::string_view mnemonic, const std::string &x) {
    std::string_view z;
    readOperand(c, z);
    emitOp2(c, mnemonic, x, z);
    return 1;
}

// Reads Z and writes "op Z" (mul and div name only their source).
int translateOneOperand(Compiler &c, std::string_view mnemonic) {
    std::string_view z;
    readOperand(c, z);
    emitOp1(c, mnemonic, z);
    return 1;
}

// shift = X "<<" "=" Z | X ">>" "=" Z
int translateShift(Compiler &c, std::string_view mnemonic, const std::string &x) {
    expectToken(c, "=");
    return translateTwoOperands(c, mnemonic, x);
}

// The statement X K2 ...: Y holds the item of kind k2.
int dispatchOnItem(Compiler &c, TokenKind k2, const std::string &x, std::string_view y) {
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
        return 1;
    case tokenPair('(', ')'):
        if (c.nameInColumnOne)
            return defineFunction(c, x);
        emitOp1(c, "call", x);
        return 1;
    case tokenPair('+', '+'):
        emitOp1(c, "inc", x);
        return 1;
    case tokenPair('-', '-'):
        emitOp1(c, "dec", x);
        return 1;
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
        return 1;
    case TokDoubleColon:
        emitOp1(c, "public", x);
        emitLabel(c, x);
        c.nameInColumnOne = false;
        return 1;
    default:
        compileError(c, "Illegal Operator", y);
        return 0;
    }
}

// nameStatement = X [ item ... ] | X "=" Y | X "=" X op Z
int translateNameStatement(Compiler &c, const std::string &x) {
    skipBlanks(c);
    if (atLineEnd(c)) {
        emitOp0(c, x);
        return 1;
    }
    std::string_view y;
    TokenKind k2 = readFirstOperand(c, y);
    if (k2 == '=') {
        readOperand(c, y);
        if (y != x) {
            emitOp2(c, "ld", x, y);
            return 1;
        }
        TokenKind op = getToken(c, y);
        k2 = selfOperator(op);
        if (k2 == TokNone) {
            compileError(c, "Both Operand are the same", y);
            return 0;
        }
    }
    return dispatchOnItem(c, k2, x, y);
}

// A token of lookahead that is still to be translated.
bool tokenPending(const Compiler &c) {
    return c.pushedToken.kind != TokNone && c.pushedToken.kind != TokEnd;
}

} // namespace

// statement = ";" | "#" text | "." text | keyword ... | nameStatement
int translateStatement(Compiler &c) {
    DepthGuard depth(c);
    skipBlanks(c);
    if (atLineEnd(c)) {
        // A statement whose first token is already waiting is still translated
        // when the input ends behind it.
        if (nextSourceLine(c) == 0 && !tokenPending(c))
            return 0;
        skipBlanks(c);
    }
    std::string_view name;
    TokenKind kind = readOperand(c, name);
    if (kind == ';')
        return 1;
    if (kind != TokName)
        return translateNonName(c, kind, name);
    if (name == "return")
        return translateNameStatement(c, "ret");
    for (const Keyword &keyword : keywords)
        if (keyword.word.front() == name.front() && keyword.word == name)
            return keyword.translate(c);
    return translateNameStatement(c, std::string(name)); // X is read on
}

// body = "{" { statement } "}" | single
void translateBody(Compiler &c) {
    std::string_view token;
    if (peekToken(c).kind != '{') {
        translateSingle(c);
        return;
    }
    getToken(c, token);
    while (!c.srcAtEnd) {
        if (peekToken(c).kind == '}') {
            getToken(c, token);
            return;
        }
        translateStatement(c);
    }
}

void translateSingle(Compiler &c) {
    while (translateStatement(c) != 1 && !c.srcAtEnd) {
    }
    if (!c.srcAtEnd && peekToken(c).kind == ';')
        translateStatement(c);
}

} // namespace morvel
