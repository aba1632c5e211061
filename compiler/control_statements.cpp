// Statement dispatcher and control statements. Jumps on false use
// jumpForms[code], jumps on true jumpForms[code ^ 1], with code from
// translateCondition. The label texts are shared by all open statements, so
// each label is formatted from the innermost entry (the statement's own, once
// its inner statements closed) right before it is written. Statements nest
// through translateBody; translateStatement counts how deep and stops the run
// with a fatal error before the stack could run out.
#include "control_statements.h"

#include <array>
#include <string>
#include <string_view>

#include "conditions.h"
#include "diagnostics.h"
#include "nesting.h"
#include "output_writer.h"
#include "statements.h"
#include "tokenizer.h"

namespace morvel {

namespace {

void translateSingle(Compiler &c);

// The label text of code, formatted with the innermost entry's number.
const std::string &currentLabel(Compiler &c, LabelCode code) {
    formatLabel(c, c.labelTexts[code]);
    return c.labelTexts[code];
}

// Opens a nesting entry whose labels are formed from the text of code.
void openStatement(Compiler &c, LabelCode code, NestKind kind) {
    pushNest(c, c.labelTexts[code], kind);
}

void writeLabel(Compiler &c, LabelCode code) {
    emitLabel(c, currentLabel(c, code));
}

// The jump taken when the condition of code is false.
void jumpOnFalse(Compiler &c, int code, std::string_view target) {
    emitOp1(c, jumpForms[code], target);
}

// The jump taken when the condition of code is true.
void jumpOnTrue(Compiler &c, int code, std::string_view target) {
    emitOp1(c, jumpForms[code ^ 1], target);
}

void jumpAlways(Compiler &c, LabelCode code) {
    emitOp1(c, "jp", currentLabel(c, code));
}

// A condition with its optional leading "{ block }", whose instructions set
// the flags for the test; returns the jump code.
int translateBlockAndCondition(Compiler &c, int doMode) {
    bool block = peekToken(c).kind == '{';
    if (block)
        translateBody(c);
    return translateCondition(c, doMode, block);
}

// "(" condition ")"; returns the jump code.
int readParenthesisedCondition(Compiler &c, int doMode) {
    expectToken(c, "(");
    int code = translateBlockAndCondition(c, doMode);
    expectToken(c, ")");
    return code;
}

// True when the lookahead is the name word.
bool nextIsName(Compiler &c, std::string_view word) {
    const Token &token = peekToken(c);
    return token.kind == TokName && token.text == word;
}

// The else part of an if: jump over it, its label, the body, the end label.
void translateElse(Compiler &c) {
    TokenText token;
    getToken(c, token); // "else"
    jumpAlways(c, LabelFi);
    writeLabel(c, LabelEl);
    if (c.nestLevel > 0)
        c.nestStack[c.nestLevel].kind = NestElse;
    translateBody(c);
    writeLabel(c, LabelFi);
}

// goto = "goto" operand
int translateGoto(Compiler &c) {
    TokenText target;
    readOperand(c, target);
    emitOp1(c, "jp", target);
    return 1;
}

// if = "if" "(" condition ")" ( "break" | "goto" operand | body [ "else" body ] )
int translateIf(Compiler &c) {
    int code = readParenthesisedCondition(c, 0);
    TokenText token;
    if (nextIsName(c, "break")) {
        getToken(c, token);
        findBreakTarget(c);
        jumpOnTrue(c, code, c.breakText);
        return 1;
    }
    if (nextIsName(c, "goto")) {
        getToken(c, token);
        readOperand(c, token);
        jumpOnTrue(c, code, token);
        return 1;
    }
    openStatement(c, LabelEl, NestIf);
    jumpOnFalse(c, code, currentLabel(c, LabelEl));
    translateBody(c);
    if (nextIsName(c, "else"))
        translateElse(c);
    else
        writeLabel(c, LabelEl);
    popNest(c);
    return 1;
}

// while = "while" "(" condition ")" body
int translateWhile(Compiler &c) {
    openStatement(c, LabelWh, NestWhile);
    writeLabel(c, LabelWh);
    int code = readParenthesisedCondition(c, 0);
    if (code != CodeNever) // always true: no exit jump
        jumpOnFalse(c, code, currentLabel(c, LabelEw));
    translateBody(c);
    jumpAlways(c, LabelWh);
    writeLabel(c, LabelEw);
    popNest(c);
    return 1;
}

// for = "for" "(" init condition ";" step ")" body; init runs once before the
// test label, the step's lines are held back and written after the body.
int translateFor(Compiler &c) {
    expectToken(c, "(");
    translateBody(c);
    openStatement(c, LabelFo, NestFor);
    std::size_t stepMark = c.nestStack[c.nestLevel].stepMark;
    writeLabel(c, LabelFo);
    int code = translateBlockAndCondition(c, 0);
    expectToken(c, ";");
    if (code != CodeNever)
        jumpOnFalse(c, code, currentLabel(c, LabelOf));
    startStepCapture(c);
    translateBody(c);
    stopStepCapture(c);
    expectToken(c, ")");
    translateBody(c);
    flushStepLines(c, stepMark);
    jumpAlways(c, LabelFo);
    writeLabel(c, LabelOf);
    popNest(c);
    return 1;
}

// do = "do" body "while" "(" condition ")"
int translateDo(Compiler &c) {
    openStatement(c, LabelDo, NestDo);
    writeLabel(c, LabelDo);
    translateBody(c);
    expectToken(c, "while");
    int code = readParenthesisedCondition(c, 1);
    if ((code ^ 1) != CodeNever) // never true: no jump back
        jumpOnTrue(c, code, currentLabel(c, LabelDo));
    writeLabel(c, LabelOd);
    popNest(c);
    return 1;
}

// switch = "switch" "(" operand ")" body; opens the switch and its first test
// point. A switch in the body of another gives the outer switch its operand
// back when it ends; an outermost switch leaves its own in force.
int translateSwitch(Compiler &c) {
    std::string outerOperand = c.switchOperand;
    ++c.openSwitches;
    openStatement(c, LabelCa, NestSwitch);
    openStatement(c, LabelCa, NestCase);
    expectToken(c, "(");
    TokenText operand;
    readOperand(c, operand);
    c.switchOperand = operand.view();
    expectToken(c, ")");
    translateBody(c);
    if (c.nestStack[c.nestLevel].kind == NestCase) { // no default: the last test point
        writeLabel(c, LabelCa);
        popNest(c);
    }
    writeLabel(c, LabelSw);
    popNest(c);
    if (--c.openSwitches > 0)
        c.switchOperand = outerOperand;
    return 1;
}

// case = "case" innerGroup ":"
int translateCase(Compiler &c) {
    writeLabel(c, LabelCa);
    popNest(c);
    openStatement(c, LabelCa, NestCase);
    TokenText value;
    readInnerGroup(c, value);
    expectToken(c, ":");
    emitOp2(c, "cp", c.switchOperand, value);
    emitOp1(c, "jnz", currentLabel(c, LabelCa));
    return 1;
}

// default = "default" ":"
int translateDefault(Compiler &c) {
    writeLabel(c, LabelCa);
    popNest(c);
    expectToken(c, ":");
    return 1;
}

// break = "break"
int translateBreak(Compiler &c) {
    findBreakTarget(c);
    emitOp1(c, "jp", c.breakText);
    return 1;
}

// Counts translateStatement calls open inside each other.
class DepthGuard {
  public:
    explicit DepthGuard(Compiler &c) : c_(c) {
        if (++c_.statementDepth > MaxStatementDepth)
            fatalError(c_, Cause::StatementDepthOverflow);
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

// The control statement of keyword word, or nullptr.
const Keyword *findKeyword(std::string_view word) {
    for (const Keyword &keyword : keywords)
        if (!word.empty() && keyword.word.front() == word.front() && keyword.word == word)
            return &keyword;
    return nullptr;
}

// A token of lookahead that is still to be translated.
bool tokenPending(const Compiler &c) {
    return c.pushedToken.kind != TokNone && c.pushedToken.kind != TokEnd;
}

// The body of a function whose label is written: statements up to "}", then
// ret; braced tells that its "{" was read last.
int translateFunctionBody(Compiler &c, bool braced) {
    std::uint64_t braceLine = c.itemLine;
    std::size_t braceColumn = c.itemColumn;
    while (!c.srcAtEnd && peekToken(c).kind != '}')
        translateStatement(c);
    if (braced && c.srcAtEnd && peekToken(c).kind != '}')
        warnUnclosedBlock(c, braceLine, braceColumn);
    TokenText token;
    getToken(c, token);
    emitOp0(c, "ret");
    return 1;
}

// The statement of the name x: a simple statement or a function definition.
int translateNamed(Compiler &c, std::string_view x) {
    NameStatementResult result = translateNameStatement(c, x);
    if (result == FunctionOpened || result == FunctionWithoutBrace)
        return translateFunctionBody(c, result == FunctionOpened);
    return result;
}

// single = { statement that does not count } statement [ ";" ]
void translateSingle(Compiler &c) {
    while (translateStatement(c) != 1 && !c.srcAtEnd) {
    }
    if (!c.srcAtEnd && peekToken(c).kind == ';')
        translateStatement(c);
}

} // namespace

// statement = ";" | "#" text | "." text | keyword ... | nameStatement
// A name that was taken as lookahead and stood alone at the end of its line
// is a whole statement, as it is everywhere else.
int translateStatement(Compiler &c) {
    DepthGuard depth(c);
    skipBlanks(c);
    bool lookaheadEndedLine = false;
    if (atLineEnd(c)) {
        lookaheadEndedLine = tokenPending(c);
        // A statement whose first token is already waiting is still translated
        // when the input ends behind it.
        if (nextSourceLine(c) == 0 && !tokenPending(c))
            return 0;
        skipBlanks(c);
    }
    TokenText name;
    if (lookaheadEndedLine && c.pushedToken.kind == TokName &&
        findKeyword(c.pushedToken.text) == nullptr) {
        getToken(c, name);
        emitOp0(c, name == "return" ? std::string_view("ret") : name.view());
        return 1;
    }
    TokenKind kind = readOperand(c, name);
    if (kind == ';')
        return 1;
    if (kind != TokName)
        return translateNonName(c, kind, name);
    if (name == "return")
        return translateNamed(c, "ret");
    if (const Keyword *keyword = findKeyword(name))
        return keyword->translate(c);
    return translateNamed(c, name);
}

// body = "{" { statement } "}" | single
void translateBody(Compiler &c) {
    TokenText token;
    if (peekToken(c).kind != '{') {
        translateSingle(c);
        return;
    }
    getToken(c, token);
    std::uint64_t braceLine = c.itemLine;
    std::size_t braceColumn = c.itemColumn;
    while (!c.srcAtEnd) {
        if (peekToken(c).kind == '}') {
            getToken(c, token);
            return;
        }
        translateStatement(c);
    }
    warnUnclosedBlock(c, braceLine, braceColumn);
}

} // namespace morvel
