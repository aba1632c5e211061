// Diagnostics: the fatal conditions of the run (FatalError) and the error
// letters of source lines: at most three distinct letters per line, shown on
// the console in pass 2; letter q also abandons the rest of the line.
// Every raise names its cause; the table of causes gives each its letter, the
// text the gnu message form prints and the column that message points to.
// The classic form prints the letters only and never formats a text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "talbrin.h"

namespace talbrin {

// Thrown for a fatal condition of the run (command line, files, memory); the
// driver, where the run ends, prints `message` and a line end on the console
// and returns `status`.
struct FatalError {
    std::string message; // the text without its line end
    int status;          // exit status
};

// Thrown by a cause of letter q: abandons the rest of the line; the per-line loop catches it.
struct LineAbandoned {};

// Every cause of an error letter, and the warnings of the gnu form.
enum class Cause : uint8_t {
    // .
    DotAsLabel,
    DotOtherArea,
    // a
    OperandsNotAccepted,
    FirstOperandNotA,
    JumpDisplacement,
    JrCondition,
    JumpRange,
    BitNumber,
    RstAddress,
    InterruptMode,
    RegisterInParentheses,
    IndexRegister,
    ZeroDivisor,
    IncbinPastEnd,
    IncbinShort,
    IncbinTooLong,
    // i
    IfTooDeep,
    ElseWithoutIf,
    SecondElse,
    EndifWithoutIf,
    IfOpenAtEnd,
    IfOpenAtExpansionEnd,
    IncludeTooDeep,
    IncludeCannotOpen,
    IncludeCannotRead,
    IncbinCannotRead,
    BlockOpenAtEnd,
    WrongCloser,
    StrayCloser,
    MexitOutside,
    ExpansionTooDeep,
    ExpansionLimit,
    // m
    DefinedTwice,
    DefinedTwiceLong,
    DefinedTwiceCase,
    TemporaryDefinedTwice,
    AssignedLabel,
    AreaOptionsDiffer,
    ModuleTwice,
    MacroNameTaken,
    MacroDefinedTwice,
    // o
    UnknownOperation,
    Hd64Needed,
    AreaOptionStatement,
    MacroBeforeDefinition,
    OrgNotAbsolute,
    // p
    ValueChanged,
    ValueChangedLater,
    TemporaryValueChanged,
    // q
    NameExpected,
    UnterminatedString,
    CharacterMissing,
    CloseParenExpected,
    QuoteExpected,
    ValueExpected,
    ShiftOperator,
    TemporaryLabelColon,
    TextDelimiterMissing,
    AreaOptionSeparator,
    RadixLetter,
    StatementExpected,
    ParameterName,
    ParameterTwice,
    ParameterSeparator,
    ParameterAfterComma,
    MacroNameMissing,
    IrpComma,
    LabelBeforeCloser,
    TooManyArguments,
    CommaExpected,
    ConditionExpected,
    // r
    SumOfRelocatables,
    ExternalDifference,
    TwoAreas,
    RelocatableValue,
    AssignedExternal,
    // u
    TemporaryUndefined,
    TemporaryLost,
    UndefinedSymbol,
    UnknownAreaOption,
    // warnings (gnu form only; no letter)
    ByteRange,
    DisplacementRange,
    AddressWrap,
};

// Where a cause's message points on its line.
enum class ColumnAt : uint8_t {
    Statement, // the statement (its label, or its first word)
    Operation, // the operation word
    Operand,   // the operand being read
    Word,      // the last name read
    Reading,   // the character where reading stopped
    None,      // no column
};

// One row of the cause table. The text holds the places of its details in
// order: {q} a quoted word, {s} text as it is, {d} a signed decimal number,
// {x} four hexadecimal digits, {c} the character found (quoted, or "the end
// of the line").
struct CauseRow {
    Cause cause;     // the row's own cause (the table is in enum order)
    char letter;     // the error letter; 'w' for a warning
    ColumnAt column; // where its message points
    const char *text;
};

// One detail of a message: a text or a number, shown as the text's place says.
struct Detail {
    Detail() = default;
    Detail(std::string_view t) : text(t) {}
    Detail(const char *t) : text(t) {}
    Detail(const std::string &t) : text(t) {}
    Detail(int n) : number(n) {}
    Detail(unsigned n) : number(static_cast<long>(n)) {}
    Detail(long n) : number(n) {}
    Detail(unsigned long n) : number(static_cast<long>(n)) {}
    std::string_view text; // the word or text (none for a number)
    long number = 0;       // the number
};

// The row of a cause.
const CauseRow &causeRow(Cause cause);
// The number of causes (the rows of the table).
size_t causeCount();

// Raises the cause's letter on the current line; in the gnu form the first
// raise of a letter also keeps its message. A cause of q throws LineAbandoned.
void reportError(Assembler &as, Cause cause);
void reportError(Assembler &as, Cause cause, const Detail &a, const Detail &b = {},
                 const Detail &c = {}, const Detail &d = {});
// As reportError, with the column of the message given (offset in lineBuffer).
void reportErrorAt(Assembler &as, int offset, Cause cause, Detail a = {}, Detail b = {},
                   Detail c = {}, Detail d = {});
// As reportError for a cause of q about the character `found` that reading
// stopped at (just read; 0: the end of the line). Only for causes of q: it
// always abandons the line.
[[noreturn]] void reportFound(Assembler &as, int found, Cause cause);
[[noreturn]] void reportFound(Assembler &as, int found, Cause cause, const Detail &a);
// A 16-bit value in four hexadecimal digits.
std::string hexValue(uint16_t value);
// "1 argument", "2 arguments": a count of macro arguments in words.
std::string argumentCount(size_t count);
// The start of the operand that holds offset `at` of the line: after the last
// comma outside parentheses between the first operand and `at`.
int operandHolding(const Assembler &as, int at);
// Which operand of an instruction a warning is about.
enum class OperandKind : uint8_t {
    Indexed, // the one with (ix) or (iy)
    Byte,    // a "#n" one, else a port "(n)", else the last one
};
// The start of that operand of the instruction on the line.
int operandOf(const Assembler &as, OperandKind kind);
// Gnu form, pass 2, after a line: warns (once per area) when the bytes the
// line emitted ran from FFFF round to 0000, or followed a line that ended
// there, with no jump of the location counter between.
void watchWrap(Assembler &as);
// Gnu form, pass 2: a warning at the offset in lineBuffer (-1: the operation word).
void reportWarning(Assembler &as, int offset, Cause cause, Detail a = {}, Detail b = {},
                   Detail c = {});
// Pass 2: shows the line's letters and " %04d" with lineNumber on the console
// (gnu form: printLineMessages; the line's warnings are shown when raised).
void printLineErrors(Assembler &as);
// The gnu form of printLineErrors for a line with letters: one message per
// letter with its notes.
void printLineMessages(Assembler &as);
// Raises cause on an error line of its own, part of no listed line (shown in
// pass 2 with the number of the last line read); in the gnu form its message
// points to `where` (the place where the unfinished thing began, or the line).
void reportOnLineOfItsOwn(Assembler &as, const Place &where, Cause cause, Detail a = {},
                          Detail b = {});
// Writes the console lines held back so far (they are written in large blocks).
void flushConsole(Assembler &as);

// Gnu form, pass 0: a name is defined twice (or is a label and assigned
// too), so pass 1 runs and records where each definition of such names is,
// for the notes of their messages in pass 2.
void wantDefinitionsRecorded(Assembler &as);
// Gnu form, passes 1 and 2, for a name defined twice: keeps its definition
// at the current statement; returns its number among the name's definitions
// in this pass. stored: the symbol's own spelling of the name (none for a
// temporary label).
size_t recordDefinition(Assembler &as, const DefinitionKey &key, std::string_view spelling,
                        const Name *stored);
// Error m for a name defined more than once: its message (why two spellings
// are one name, where they differ) and, in the gnu form, one note at each
// other definition of the pass before (`self` is this one's number there;
// SIZE_MAX when this is no definition). number: a temporary label's.
void reportDefinedTwice(Assembler &as, const DefinitionKey &key, size_t self,
                        std::string_view spelling, Detail number);
// Gnu form: a note at place after the message the last raise kept, if it kept one.
void noteLastMessage(Assembler &as, const Place &place, std::string_view text);
// A word as messages quote it: in single quotes, cut at 40 characters, escaped.
std::string quotedWord(std::string_view word);
// FILE:LINE of a place, as a message quotes it.
std::string placeText(const Assembler &as, const Place &place);

// Pass start: the definitions kept in the pass before become the ones the
// notes name, and the run of code past FFFF starts afresh.
void startMessagePass(Assembler &as);

// The place of the line being assembled, and of its offset in lineBuffer.
Place linePlace(const Assembler &as);
Place placeAt(const Assembler &as, int offset);
// Gnu form, pass 2, at the start of a line: keeps the location counter there.
void noteLineStart(Assembler &as);
// The directive that opens a block of the kind: ".macro", ".rept", ".irp", ".irpc".
const char *blockKindWord(BlockKind kind);
// The text of a fatal condition about a file in the form of the run.
std::string fileFault(const Assembler &as, const std::string &name, const char *classic,
                      const char *gnu, int error);
// The text of a fatal condition with no file in the form of the run.
std::string runFault(const Assembler &as, const std::string &classic, const std::string &gnu);

} // namespace talbrin
