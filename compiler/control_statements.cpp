// Control statements. Jumps on false use jumpForms[code], jumps on true
// jumpForms[code ^ 1], with code from translateCondition. The label texts are
// shared by all open statements, so each label is formatted from the
// innermost entry (the statement's own, once its inner statements closed)
// right before it is written.
#include "control_statements.h"

#include <string>
#include <string_view>

#include "conditions.h"
#include "nesting.h"
#include "output_writer.h"
#include "statements.h"
#include "tokenizer.h"

namespace morvel {

namespace {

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

// "(" condition ")"; returns the jump code.
int readParenthesisedCondition(Compiler &c, int doMode) {
    expectToken(c, "(");
    int code = translateCondition(c, doMode);
    expectToken(c, ")");
    return code;
}

// True when the lookahead is the name word.
bool nextIsName(Compiler &c, std::string_view word) {
    const Token &token = peekToken(c);
    return token.kind == TokName && token.text.view() == word;
}

// The else part of an if: jump over it, its label, the body, the end label.
void translateElse(Compiler &c) {
    std::string_view token;
    getToken(c, token); // "else"
    jumpAlways(c, LabelFi);
    writeLabel(c, LabelEl);
    if (c.nestLevel > 0)
        c.nestStack[c.nestLevel].kind = NestElse;
    translateBody(c);
    writeLabel(c, LabelFi);
}

} // namespace

// goto = "goto" operand
int translateGoto(Compiler &c) {
    std::string_view target;
    readOperand(c, target);
    emitOp1(c, "jp", target);
    return 1;
}

// if = "if" "(" condition ")" ( "break" | "goto" operand | body [ "else" body ] )
int translateIf(Compiler &c) {
    int code = readParenthesisedCondition(c, 0);
    std::string_view token;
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
    int code = translateCondition(c, 0);
    expectToken(c, ";");
    if (code != CodeNever)
        jumpOnFalse(c, code, currentLabel(c, LabelOf));
    c.stepCapture = true;
    translateBody(c);
    c.stepCapture = false;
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
    std::string_view operand;
    readOperand(c, operand);
    c.switchOperand = operand;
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
    std::string_view token;
    readInnerGroup(c, token);
    std::string value(token); // kept while the ":" is read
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

} // namespace morvel
