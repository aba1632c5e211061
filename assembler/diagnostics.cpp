// Error letters: recorded per line in every pass, shown only in pass 2: as
// one console line "letters NNNN" (classic form), or as one message per
// letter "FILE:LINE:COLUMN: error: TEXT [L]" with its notes (gnu form). The
// console lines are held in consoleText and written in large blocks: a source
// may have an error on every line. A cause of q throws LineAbandoned, which
// the per-line loop of the driver catches.
#include "diagnostics.h"

#include <array>
#include <cstring>
#include <ostream>

#include "lexer.h"
#include "line_source.h"
#include "numbers.h"

namespace talbrin {

namespace {

// The size is tested after a line's text has been added, so the buffer can pass this limit by the
// messages of one line before it is written.
constexpr size_t ConsoleBlock = 1 << 16; // console text held back at most
constexpr size_t QuoteLimit = 40;        // characters of a quoted word shown
constexpr size_t TextLimit = 240;        // bytes of a message's text

using C = Cause;
using K = ColumnAt;

// cause, letter, where its message points, text
constexpr CauseRow causeTable[] = {
    {C::DotAsLabel, '.', K::Statement, "'.' cannot be defined as a label"},
    {C::DotOtherArea, '.', K::Statement, "'.' can only be set to an address in its own area"},
    {C::OperandsNotAccepted, 'a', K::Operand, "{q} cannot take these operands: {s}"},
    {C::FirstOperandNotA, 'a', K::Operand, "the first operand of {q} can only be a, not {q}"},
    {C::JumpDisplacement, 'a', K::Operand,
     "'jp' through a register takes (hl), (ix) or (iy) without a displacement"},
    {C::JrCondition, 'a', K::Operand, "'jr' takes only the conditions nz, z, nc and c, not {q}"},
    {C::JumpRange, 'a', K::Operand,
     "relative jump out of range: displacement {d}, allowed -128..127"},
    {C::BitNumber, 'a', K::Operand, "bit number {d} out of range 0..7"},
    {C::RstAddress, 'a', K::Operand,
     "restart address {x} is none of 0, 8, 10h, 18h, 20h, 28h, 30h, 38h"},
    {C::InterruptMode, 'a', K::Operand, "interrupt mode {d} out of range 0..2"},
    {C::RegisterInParentheses, 'a', K::Operand, "register {q} cannot stand in parentheses"},
    {C::IndexRegister, 'a', K::Operand, "an index suffix takes (ix) or (iy), not {q}"},
    {C::ZeroDivisor, 'a', K::Operand, "division by zero"},
    {C::IncbinPastEnd, 'a', K::Operand, "offset {d} lies past the end of {q} ({d} bytes)"},
    {C::IncbinShort, 'a', K::Operand,
     "count {d} is more than the {d} bytes of {q} after offset {d}"},
    {C::IncbinTooLong, 'a', K::Operand,
     "{q} holds more than 65536 bytes after offset {d}; 65536 are emitted"},
    {C::IfTooDeep, 'i', K::Operation, ".if nesting deeper than 10"},
    {C::ElseWithoutIf, 'i', K::Operation, ".else without .if"},
    {C::SecondElse, 'i', K::Operation, "a second .else for one .if"},
    {C::EndifWithoutIf, 'i', K::Operation, ".endif without .if"},
    {C::IfOpenAtEnd, 'i', K::None, ".if without .endif"},
    {C::IfOpenAtExpansionEnd, 'i', K::None, ".if without .endif in its expansion"},
    {C::IncludeTooDeep, 'i', K::Operation, "include files nested deeper than 6"},
    {C::IncludeCannotOpen, 'i', K::Operation, "cannot open include file {q}: {s}"},
    {C::IncludeCannotRead, 'i', K::Operation, "cannot read include file {q}: {s}"},
    {C::IncbinCannotRead, 'i', K::Operation, "cannot read binary file {q}: {s}"},
    {C::BlockOpenAtEnd, 'i', K::None, "{s} without {s}"},
    {C::WrongCloser, 'i', K::Operation, "{s} closes a {s} block"},
    {C::StrayCloser, 'i', K::Operation, "{s} without {s}"},
    {C::MexitOutside, 'i', K::Operation, ".mexit outside a macro or repeat block"},
    {C::ExpansionTooDeep, 'i', K::Operation, "expansions nested deeper than 64"},
    {C::ExpansionLimit, 'i', K::None,
     "more than 1048576 expanded lines in one pass; every expansion ends here"},
    {C::DefinedTwice, 'm', K::Statement, "{q} is defined twice"},
    {C::DefinedTwiceLong, 'm', K::Statement,
     "{q} and {q} are one name: names are significant to 8 characters"},
    {C::DefinedTwiceCase, 'm', K::Statement, "{q} and {q} are one name: names ignore case"},
    {C::TemporaryDefinedTwice, 'm', K::Statement, "temporary label {d}$ is defined twice"},
    {C::AssignedLabel, 'm', K::Statement, "{q} is a label; '=' cannot assign it"},
    {C::AreaOptionsDiffer, 'm', K::Operand, "area {q} exists with other options"},
    {C::ModuleTwice, 'm', K::Operation, ".module given twice"},
    {C::MacroNameTaken, 'm', K::Word, "{q} is an instruction or directive, not a macro name"},
    {C::MacroDefinedTwice, 'm', K::Word, "macro {q} is defined twice"},
    {C::UnknownOperation, 'o', K::Operation, "unknown instruction or directive {q}"},
    {C::Hd64Needed, 'o', K::Operation, "{q} is an HD64180 instruction; it needs .hd64 first"},
    {C::AreaOptionStatement, 'o', K::Operation, "{q} is an area option, not a statement"},
    {C::MacroBeforeDefinition, 'o', K::Operation, "macro {q} is used before its definition ({s})"},
    {C::OrgNotAbsolute, 'o', K::Operation, ".org outside an absolute area"},
    {C::ValueChanged, 'p', K::Statement,
     "value of {q} changed between passes: {s} in pass 1, {s} in pass 2"},
    {C::ValueChangedLater, 'p', K::Statement,
     "the later definition of {q} changed its value: {s} there, {s} here"},
    {C::TemporaryValueChanged, 'p', K::Statement,
     "value of temporary label {d}$ changed between passes: {s} in pass 1, {s} in pass 2"},
    {C::NameExpected, 'q', K::Reading, "expected a name, found {c}"},
    {C::UnterminatedString, 'q', K::Reading, "unterminated string"},
    {C::CharacterMissing, 'q', K::Reading, "character constant without its character"},
    {C::CloseParenExpected, 'q', K::Reading, "expected ')', found {c}"},
    {C::QuoteExpected, 'q', K::Reading,
     "expected ''' after the character of a constant, found {c}"},
    {C::ValueExpected, 'q', K::Reading, "expected a value, found {c}"},
    {C::ShiftOperator, 'q', K::Reading, "a shift is written << or >>, found {c}"},
    {C::TemporaryLabelColon, 'q', K::Reading,
     "expected '$:' after the number of a temporary label, found {c}"},
    {C::TextDelimiterMissing, 'q', K::Reading, "{q} needs a text between delimiters"},
    {C::AreaOptionSeparator, 'q', K::Reading,
     "expected ',' or ')' after an area option, found {c}"},
    {C::RadixLetter, 'q', K::Reading, "unknown radix {c}: .radix takes b, o, q, @, d, h or x"},
    {C::StatementExpected, 'q', K::Reading, "expected a label or an operation, found {c}"},
    {C::ParameterName, 'q', K::Reading, "expected a parameter name, found {c}"},
    {C::ParameterTwice, 'q', K::Word, "parameter {q} is given twice"},
    {C::ParameterSeparator, 'q', K::Reading, "expected ',' between parameters, found {c}"},
    {C::ParameterAfterComma, 'q', K::Reading, "expected a parameter name after ','"},
    {C::MacroNameMissing, 'q', K::Reading, ".macro without a name, found {c}"},
    {C::IrpComma, 'q', K::Reading, "expected ',' after the parameter of {s}, found {c}"},
    {C::LabelBeforeCloser, 'q', K::Statement, "a label cannot stand before {s}"},
    {C::TooManyArguments, 'q', K::Operand, "macro {q} takes {s}, {d} given"},
    {C::CommaExpected, 'q', K::Reading, "expected ',' after the first operand, found {c}"},
    {C::ConditionExpected, 'q', K::Operand, "expected a condition after 'ret', found {q}"},
    {C::SumOfRelocatables, 'r', K::Operand, "a sum of two relocatable values cannot be relocated"},
    {C::ExternalDifference, 'r', K::Operand,
     "a difference with an external symbol cannot be relocated"},
    {C::TwoAreas, 'r', K::Operand, "an expression of two areas' addresses cannot be relocated"},
    {C::RelocatableValue, 'r', K::Operand, "relocatable value where an absolute one is needed"},
    {C::AssignedExternal, 'r', K::Operand,
     "a symbol cannot hold a value relative to an external symbol; the offset is kept"},
    {C::TemporaryUndefined, 'u', K::Operand,
     "temporary label {d}$ is not defined in this scope (scopes end at each label)"},
    {C::TemporaryLost, 'u', K::Statement, "temporary label {d}$ was not found again in this pass"},
    {C::UndefinedSymbol, 'u', K::Word, "undefined symbol {q}"},
    {C::UnknownAreaOption, 'u', K::Word, "unknown area option {q}"},
    {C::ByteRange, 'w', K::Operand, "value {d} ({x}) does not fit in a byte; {s} is used"},
    {C::DisplacementRange, 'w', K::Operand,
     "index displacement {d} ({x}) does not fit -128..127; {s} is used"},
    {C::AddressWrap, 'w', K::Operand, "code runs past FFFF and wraps to 0000"},
};

// causeRow finds a row by using the cause's number as an index, so a row out of place would give
// one cause the letter and text of another. This check runs at compile time and turns such a slip
// into a build error.
constexpr bool tableInOrder() {
    size_t i = 0;
    for (const CauseRow &row : causeTable)
        if (static_cast<size_t>(row.cause) != i++)
            return false;
    // The count is tested against AddressWrap, which must stay the last cause of the enumeration
    // for this test to show a missing or surplus row.
    return i == static_cast<size_t>(Cause::AddressWrap) + 1;
}
static_assert(tableInOrder(), "one row per cause, in the order of the enumeration");

const char hexDigits[] = "0123456789ABCDEF";

// Appends text with every byte outside blank..tilde as \xNN.
void appendEscaped(std::string &out, std::string_view text) {
    // The byte is made unsigned before it is compared and split, since a plain char may be
    // negative and would then index hexDigits below its start. Byte E9 takes digits 14 and 9 and
    // comes out as \xE9.
    for (char ch : text) {
        auto b = static_cast<uint8_t>(ch);
        if (b >= ' ' && b <= '~') {
            out += ch;
        } else {
            out += "\\x";
            out += hexDigits[b >> 4];
            out += hexDigits[b & 15];
        }
    }
}

// Appends a word in single quotes, cut at 40 characters with "...", escaped.
void appendQuoted(std::string &out, std::string_view word) {
    out += '\'';
    // The word is cut before it is escaped, so the limit counts characters of the source. Forty
    // unprintable bytes still come out as 160 characters.
    appendEscaped(out, word.substr(0, QuoteLimit));
    if (word.size() > QuoteLimit)
        out += "...";
    out += '\'';
}

void appendHex4(std::string &out, long n) {
    // The cast keeps the low 16 bits, so a negative number appears as the word it stands for: -200
    // becomes FF38. The loop then takes four digits from the highest down, leading zeros included.
    auto v = static_cast<uint16_t>(n);
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hexDigits[(v >> shift) & 15];
}

// The offset of the character where reading stopped, when the site does not
// say: the one at the read position.
int readingOffset(const Assembler &as) {
    return as.input.lineCursor;
}

// The character at offset as a message shows it.
void appendFound(std::string &out, const Assembler &as, int offset) {
    // A terminator at the offset means that reading ran out of line, which a quoted character
    // could not express, so it is put in words.
    char ch = as.input.lineBuffer[offset];
    if (ch == '\0')
        out += "the end of the line";
    else
        appendQuoted(out, std::string_view(&ch, 1));
}

// The text of a cause with its details put in, at most TextLimit bytes.
std::string formatText(const Assembler &as, const CauseRow &row, int offset,
                       const std::array<Detail, 4> &details) {
    // The row's text is copied, and each {letter} in it is replaced. All but {c} take the next
    // detail in order, so a caller must pass its details in the order of the text. IncbinShort
    // with 10, 4, "a.bin" and 100 gives "count 10 is more than the 4 bytes of 'a.bin' after offset
    // 100".
    std::string out;
    size_t next = 0;
    for (const char *p = row.text; *p; ++p) {
        // Only a brace, one character and a closing brace form a place to fill; other braces are
        // copied as they stand. Testing p[1] for the terminator before looking at p[2] keeps the
        // read inside the string.
        if (*p != '{' || p[1] == '\0' || p[2] != '}') {
            out += *p;
            continue;
        }
        char kind = p[1];
        p += 2;
        // The found character comes from the line itself and uses up no detail, so {c} can stand
        // anywhere among the other places without shifting them.
        if (kind == 'c') {
            appendFound(out, as, offset);
            continue;
        }
        // Once all four details are used, the last one is repeated, so a text with too many places
        // cannot index past the array.
        const Detail &detail = details[next < details.size() ? next++ : details.size() - 1];
        switch (kind) {
        case 'q':
            appendQuoted(out, detail.text);
            break;
        case 'd':
            out += std::to_string(detail.number);
            break;
        case 'x':
            appendHex4(out, detail.number);
            break;
        default:
            appendEscaped(out, detail.text);
            break;
        }
    }
    // The cut may fall inside a quoted word or an escape. keepMessage adds the bracketed letter
    // afterwards, so that letter survives the cut.
    if (out.size() > TextLimit)
        out.resize(TextLimit);
    return out;
}

// FILE:LINE[:COLUMN]: of a place (or "talbrin:" with no file).
void appendPlace(std::string &out, const Assembler &as, const Place &place) {
    // A negative file number means that the place belongs to no source file, so there is no name
    // to look up in fileNames.
    if (place.file < 0) {
        out += "talbrin:";
        return;
    }
    appendEscaped(out, as.input.fileNames[static_cast<size_t>(place.file)]);
    out += ':';
    out += std::to_string(place.line);
    // Columns count from 1, and 0 stands for an unknown column, which is left out together with
    // its colon.
    if (place.column > 0) {
        out += ':';
        out += std::to_string(place.column);
    }
    out += ':';
}

void appendMessage(std::string &out, const Assembler &as, const Place &place, const char *severity,
                   std::string_view text) {
    appendPlace(out, as, place);
    out += ' ';
    out += severity;
    out += ": ";
    out += text;
    out += '\n';
}

// The notes of the expansions open around the line, innermost first: at
// the invocation or opening line, with its column when it is a file's line.
void appendExpansionNotes(std::string &out, const Assembler &as) {
    const std::vector<ExpansionStep> &steps = currentLineOrigin(as).expansions;
    // The steps are stored from the outermost in, so the walk goes backwards. The test comes
    // before the decrement takes effect in the body, which lets an unsigned index stop at 0 and
    // makes an empty list give no notes.
    for (size_t d = steps.size(); d-- > 0;) {
        const ExpansionStep &step = steps[d];
        std::string text;
        if (step.kind == BlockKind::Macro) {
            text = "in expansion of macro ";
            appendQuoted(text, nameText(step.macroName));
        } else {
            text = "in repetition " + std::to_string(step.repetition) + " of ";
            text += blockKindWord(step.kind);
        }
        // An opening line that itself came out of an expansion gets column 0, because its text is
        // not the text of the file's line and a column would point at the wrong place.
        Place opener{static_cast<int>(step.opener.file), step.opener.line,
                     step.openerExpanded ? 0 : static_cast<int>(step.openerColumn)};
        appendMessage(out, as, opener, "note", text);
    }
}

// An offset moved over blanks to the word that follows them.
int skipBlankOffset(const Assembler &as, int offset) {
    // A negative offset passes through unchanged, so callers can still tell "no column"
    // afterwards. The upper bound keeps the index inside the line buffer.
    while (offset >= 0 && offset < LineBufferSize - 1 &&
           (as.input.lineBuffer[offset] == ' ' || as.input.lineBuffer[offset] == '\t'))
        ++offset;
    return offset;
}

// Turns the table's kind of position into an offset in the line buffer. Operand depends on how far
// the line has been read: it is the operand that holds the read position at the moment of the
// report. ColumnAt::None ends in the default and gives -1.
int columnOffset(const Assembler &as, ColumnAt column) {
    const MessageState &ms = as.messages;
    switch (column) {
    case ColumnAt::Statement:
        return ms.statementStart;
    case ColumnAt::Operation:
        return ms.operationStart;
    case ColumnAt::Operand:
        return operandHolding(as, as.input.lineCursor);
    case ColumnAt::Word:
        return lastNameStart(as);
    case ColumnAt::Reading:
        return readingOffset(as);
    default:
        return -1;
    }
}

// The message of a letter with its notes; `where`, when it names a file, is
// the place the message points to instead of the line (it has no notes then).
void keepMessage(Assembler &as, int slot, int offset, Cause cause,
                 const std::array<Detail, 4> &details, const Place *where) {
    // An offset given by the caller wins over the table's position; -1 asks for the table's.
    const CauseRow &row = causeRow(cause);
    if (offset < 0)
        offset = columnOffset(as, row.column);
    // A Reading cause points at the very character that stopped the reading, which may be a blank.
    // Moving over blanks would then show a different character, both in the column and in {c}.
    if (row.column != ColumnAt::Reading)
        offset = skipBlankOffset(as, offset);
    Place place = row.column == ColumnAt::None ? linePlace(as) : placeAt(as, offset);
    bool elsewhere = where != nullptr && where->file >= 0;
    if (elsewhere)
        place = *where;
    // formatText may read the line at this offset for {c}, so "no offset" is replaced by 0 to keep
    // the index valid. The place was worked out before and is not affected.
    std::string text = formatText(as, row, offset < 0 ? 0 : offset, details);
    text += " [";
    text += row.letter;
    text += ']';
    std::string &out = as.messages.lineTexts[static_cast<size_t>(slot)];
    out.clear();
    appendMessage(out, as, place, "error", text);
    if (!elsewhere)
        appendExpansionNotes(out, as);
}

// Every error ends here. A letter is kept once per line, so the first cause with that letter
// decides the message and later ones are dropped. Letters are recorded in every pass, but a text
// is built only for the gnu form in pass 2.
void record(Assembler &as, int offset, Cause cause, const std::array<Detail, 4> &details,
            const Place *where = nullptr) {
    char letter = causeRow(cause).letter;
    bool known =
        std::memchr(as.errors.lineErrors, letter, static_cast<size_t>(as.errors.lineErrorCount));
    // The slot is reset before anything is decided. If this error is dropped, notes added right
    // after it find -1 and are left out, instead of being attached to an earlier message of the
    // line.
    as.messages.keptSlot = -1;
    if (!known && as.errors.lineErrorCount < MaxLineErrors) {
        if (as.messages.gnu && as.pass == 2) {
            // The message is stored before the count goes up, so the text in slot i belongs to
            // letter i. printLineMessages relies on this pairing.
            keepMessage(as, as.errors.lineErrorCount, offset, cause, details, where);
            as.messages.keptSlot = as.errors.lineErrorCount;
        }
        as.errors.lineErrors[as.errors.lineErrorCount++] = letter;
        // The terminator follows the letter just added, so lineErrors needs room for MaxLineErrors
        // letters and one character more.
        as.errors.lineErrors[as.errors.lineErrorCount] = '\0';
    }
    // The throw does not depend on whether the letter was kept. Even a second q on a line, or a q
    // when all slots are full, must abandon the line, since callers count on not getting control
    // back.
    if (letter == 'q')
        throw LineAbandoned{};
}

} // namespace

// There is no range check: the index is valid for every cause of the enumeration because the
// table's order and length are checked at compile time.
const CauseRow &causeRow(Cause cause) {
    return causeTable[static_cast<size_t>(cause)];
}

size_t causeCount() {
    return std::size(causeTable);
}

void reportError(Assembler &as, Cause cause) {
    record(as, -1, cause, {});
}

void reportError(Assembler &as, Cause cause, const Detail &a, const Detail &b, const Detail &c,
                 const Detail &d) {
    record(as, -1, cause, {a, b, c, d});
}

// The offset counts from the start of the line buffer, not from the file's line; placeAt turns it
// into a column. A negative offset falls back on the position in the cause's row.
void reportErrorAt(Assembler &as, int offset, Cause cause, Detail a, Detail b, Detail c, Detail d) {
    record(as, offset, cause, {a, b, c, d});
}

void reportFound(Assembler &as, int found, Cause cause) {
    reportFound(as, found, cause, Detail{});
}

// The caller has already read the offending character, so the read position is one past it: with
// the cursor at 7 the message points at offset 6. A found value of 0 means the end of the line,
// and the cursor is used as it stands. The function never returns, whatever the letter of the
// cause.
void reportFound(Assembler &as, int found, Cause cause, const Detail &a) {
    int offset =
        found != 0 && as.input.lineCursor > 0 ? as.input.lineCursor - 1 : as.input.lineCursor;
    record(as, offset, cause, {a, Detail{}, Detail{}, Detail{}});
    throw LineAbandoned{}; // a cause of q has thrown already
}

// Finds the start of the operand that contains offset at, by moving start past each comma outside
// parentheses. For the operands "a,(ix+5)" at offsets 0 to 7, at = 8 gives 2. A comma standing at
// the offset itself is not yet counted, so the answer is then still the operand before it.
int operandHolding(const Assembler &as, int at) {
    int start = operandsStart(as);
    int depth = 0;
    for (int i = start; i < at && as.input.lineBuffer[i] != '\0'; ++i) {
        char ch = as.input.lineBuffer[i];
        if (ch == '(') {
            ++depth;
        } else if (ch == ')' && depth > 0) {
            --depth;
        } else if (ch == '\'' && as.input.lineBuffer[i + 1] != '\0') {
            ++i; // a character constant's character
        } else if (ch == ',' && depth == 0) {
            start = i + 1;
        }
    }
    return skipBlankOffset(as, start);
}

// Looks for the operand a warning is about, among those read so far. Indexed takes the first one
// with (ix or (iy. Byte takes the first that begins with '#', else the first that begins with a
// parenthesis, else the last: "add a,300" gives 300 and "out (300),a" gives (300). Without
// operands the result is -1, which reportWarning replaces by the operation's start.
int operandOf(const Assembler &as, OperandKind kind) {
    int port = -1, last = -1;
    int end = as.input.lineCursor;
    for (int start = operandsStart(as); start < end;) {
        start = skipBlankOffset(as, start);
        int next = start;
        int depth = 0;
        bool indexed = false;
        for (; next < end && as.input.lineBuffer[next] != '\0'; ++next) {
            char ch = as.input.lineBuffer[next];
            if (ch == '(') {
                ++depth;
                // Setting bit 20h turns a capital letter into its small one, so (IX and (ix are
                // recognized alike.
                char r = static_cast<char>(as.input.lineBuffer[next + 1] | 0x20);
                char x = static_cast<char>(as.input.lineBuffer[next + 2] | 0x20);
                indexed = indexed || (r == 'i' && (x == 'x' || x == 'y'));
            } else if (ch == ')' && depth > 0) {
                --depth;
            } else if (ch == ',' && depth == 0) {
                break;
            }
        }
        if (kind == OperandKind::Indexed ? indexed : as.input.lineBuffer[start] == '#')
            return start;
        if (as.input.lineBuffer[start] == '(' && port < 0)
            port = start;
        last = start;
        // Steps over the comma that ended this operand. If the scan stopped at the read position
        // instead, start passes end and the loop finishes.
        start = next + 1;
    }
    return port >= 0 ? port : last;
}

// Compares the location counter with the value noteLineStart saved before the line. A line from
// FFFE that emits 4 bytes ends at 0002: the sum 10002 is above 10000, so it warns.
void watchWrap(Assembler &as) {
    MessageState &ms = as.messages;
    if (!ms.dotWrapped && as.symbols.dot.value >= ms.lineDot)
        return; // the common line: the location counter did not run round
    // After a jump or a change of area the difference between the two values says nothing about
    // bytes emitted, so a pending wrap is forgotten too.
    if (ms.dotJumped || as.symbols.dot.area != ms.lineArea) {
        ms.dotWrapped = false;
        return;
    }
    unsigned advanced = static_cast<uint16_t>(as.symbols.dot.value - ms.lineDot);
    // A line that emits nothing leaves dotWrapped as it is, so a counter that has just reached
    // 0000 is still remembered when the next byte comes.
    if (advanced == 0)
        return;
    // Filling the last byte, FFFF, is no wrap yet. From FFFE with 2 bytes the sum is exactly
    // 10000: no warning, but dotWrapped is set, and the next line that emits a byte warns.
    bool wraps = ms.dotWrapped || ms.lineDot + advanced > 0x10000;
    ms.dotWrapped = ms.lineDot + advanced == 0x10000;
    if (!wraps)
        return;
    // One warning per area is enough, as every later line of it could otherwise repeat it.
    // startMessagePass empties the list, so an area entered in an earlier pass can still warn in
    // pass 2.
    for (const Area *area : ms.wrapWarned)
        if (area == as.symbols.dot.area)
            return;
    ms.wrapWarned.push_back(as.symbols.dot.area);
    reportWarning(as, -1, Cause::AddressWrap);
}

std::string hexValue(uint16_t value) {
    std::string out;
    appendHex4(out, value);
    return out;
}

std::string argumentCount(size_t count) {
    return std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

// A warning takes no letter and no slot and does not count as an error line; its text goes
// straight to the console buffer. Unlike errors, several warnings of one kind can therefore appear
// for the same line.
void reportWarning(Assembler &as, int offset, Cause cause, Detail a, Detail b, Detail c) {
    if (!as.messages.gnu || as.pass != 2)
        return;
    const CauseRow &row = causeRow(cause);
    // Without an offset a warning points at the operation, not at the position named in the
    // cause's row.
    if (offset < 0)
        offset = as.messages.operationStart;
    offset = skipBlankOffset(as, offset);
    std::string text = formatText(as, row, offset, {a, b, c, Detail{}});
    // The warnings of a line come before its letters: those are shown at its end.
    if (!as.console)
        return;
    appendMessage(as.errors.consoleText, as, placeAt(as, offset), "warning", text);
    appendExpansionNotes(as.errors.consoleText, as);
    if (as.errors.consoleText.size() >= ConsoleBlock)
        flushConsole(as);
}

void printLineErrors(Assembler &as) {
    if (as.errors.lineErrorCount == 0)
        return;
    if (as.messages.gnu)
        return printLineMessages(as);
    ++as.errors.errorLinesShown;
    if (!as.console)
        return;
    as.errors.consoleText.append(as.errors.lineErrors,
                                 static_cast<size_t>(as.errors.lineErrorCount));
    as.errors.consoleText += ' ';
    appendNumber(as.errors.consoleText, as.input.lineNumber, 10, 4, '0');
    as.errors.consoleText += '\n';
    if (as.errors.consoleText.size() >= ConsoleBlock)
        flushConsole(as);
}

// Expects the texts that keepMessage stored, one for each letter of the line, each already holding
// its notes and line ends.
void printLineMessages(Assembler &as) {
    ++as.errors.errorLinesShown;
    if (!as.console)
        return;
    // In recording order, but the p of a name defined twice follows its m.
    std::array<size_t, MaxLineErrors> order{0, 1, 2};
    // The order array names each slot once. If MaxLineErrors grew, the elements not listed in its
    // initializer would be 0 and would show the first text again.
    const char *letters = as.errors.lineErrors;
    auto count = static_cast<size_t>(as.errors.lineErrorCount);
    const void *m = std::memchr(letters, 'm', count);
    const void *p = std::memchr(letters, 'p', count);
    // Both pointers lie in lineErrors, so comparing them compares the order of recording. For the
    // letters p, a, m the slots are then shown as 2, 1, 0.
    if (m && p && p < m)
        std::swap(order[static_cast<size_t>(static_cast<const char *>(p) - letters)],
                  order[static_cast<size_t>(static_cast<const char *>(m) - letters)]);
    for (size_t i = 0; i < count; ++i)
        as.errors.consoleText += as.messages.lineTexts[order[i]];
    if (as.errors.consoleText.size() >= ConsoleBlock)
        flushConsole(as);
}

// The letters of the current line are dropped first; otherwise a letter already there would
// swallow this error. Call it only when the line's own errors have been printed. A place without a
// file falls back on the position in the cause's row, and a cause of q would throw before anything
// is printed.
void reportOnLineOfItsOwn(Assembler &as, const Place &where, Cause cause, Detail a, Detail b) {
    as.errors.lineErrorCount = 0;
    as.errors.lineErrors[0] = '\0';
    record(as, -1, cause, {a, b, Detail{}, Detail{}}, &where);
    if (as.pass == 2)
        printLineErrors(as);
}

// Text shorter than a block stays in the buffer until this is called, so a run must end with a
// call or lose its last messages. The buffer is emptied even when there is no console.
void flushConsole(Assembler &as) {
    if (as.console && !as.errors.consoleText.empty())
        as.console->write(as.errors.consoleText.data(),
                          static_cast<std::streamsize>(as.errors.consoleText.size()));
    as.errors.consoleText.clear();
}

// Only the gnu form has notes that point to other definitions, so the classic form never raises
// the flag here.
void wantDefinitionsRecorded(Assembler &as) {
    if (as.messages.gnu && as.pass == 0)
        as.fixPassNeeded = true;
}

// In pass 2 the result is the number of this definition among those with the same key, counted
// from 0, as reportDefinedTwice expects in self. In other passes the definition is only logged and
// the result is 0.
size_t recordDefinition(Assembler &as, const DefinitionKey &key, std::string_view spelling,
                        const Name *stored) {
    MessageState &ms = as.messages;
    // A key not met before starts at 0, so the third definition of a name gets 2. This matches the
    // index in the recorded list as long as both passes meet the definitions in the same order.
    if (as.pass == 2)
        return ms.definitionsSeen[key]++;
    Definition definition{placeAt(as, ms.statementStart), 0};
    // A spelling equal to the stored name need not be kept. The character after a shorter spelling
    // must be the terminator, or "lo" would pass for a stored "loop".
    bool same = stored == nullptr ||
                (spelling.size() <= NameLength &&
                 std::equal(spelling.begin(), spelling.end(), stored->begin()) &&
                 (spelling.size() == NameLength || (*stored)[spelling.size()] == '\0'));
    if (!same) {
        // Index 0 means "spelled as stored", so the first element is a filler that no definition
        // refers to.
        if (ms.spellings.empty())
            ms.spellings.emplace_back();
        definition.spelling = static_cast<uint32_t>(ms.spellings.size());
        // One character more than a message shows is kept, so that appendQuoted still sees that
        // the word is too long and adds "...".
        ms.spellings.emplace_back(spelling.substr(0, QuoteLimit + 1));
    }
    ms.definitionLog.emplace_back(key, definition);
    return 0;
}

namespace {

// The spelling of a name at one of its definitions.
std::string_view spellingOf(const Assembler &as, const DefinitionKey &key,
                            const Definition &definition) {
    if (definition.spelling != 0)
        return as.messages.spellings[definition.spelling];
    // A key with a number belongs to a temporary label, which has no name. The test must come
    // before the cast, since the owner is treated as a Symbol only for named keys.
    if (key.number >= 0)
        return "";
    return nameText(static_cast<const Symbol *>(key.owner)->name);
}

// Keeps the definitions pass 1 recorded (only names defined twice have
// them) by name: the first DefinitionsKept of each and their count.
void keepRecordedDefinitions(Assembler &as) {
    MessageState &ms = as.messages;
    // The numbers handed out in pass 2 start again from 0 together with the new lists, so they
    // index the definitions stored here.
    ms.definitionsBefore.clear();
    ms.definitionsSeen.clear();
    for (auto &[key, definition] : ms.definitionLog) {
        NameDefinitions &kept = ms.definitionsBefore[key];
        if (kept.first.size() < DefinitionsKept)
            kept.first.push_back(definition);
        // The count goes on after the list is full, so a note can still tell how many definitions
        // were left out.
        ++kept.count;
    }
    ms.definitionLog.clear();
    // clear keeps the vector's memory; this asks for it to be given back, as a source with many
    // repeated names can make the log long.
    ms.definitionLog.shrink_to_fit();
}

} // namespace

namespace {

// Why two spellings of one name are one name: names are cut at 8 characters,
// or differ in case only; none when they are the same.
Cause spellingCause(std::string_view a, std::string_view b) {
    if (a == b)
        return Cause::DefinedTwice;
    // Both spellings must belong to one symbol: then, if one is longer than 8 characters, the
    // other has at least 8, and substr does not throw. "counter_a" and "counter_b" differ after
    // the eighth character and give DefinedTwiceLong. "Counter_a" and "counter_a" have equal tails
    // and give DefinedTwiceCase.
    if (a.size() > NameLength || b.size() > NameLength)
        if (a.substr(NameLength) != b.substr(NameLength) || a.size() != b.size())
            return Cause::DefinedTwiceLong;
    return Cause::DefinedTwiceCase;
}

// One less than the number kept, because the definition on the current line may be among those
// kept and gets no note of its own.
constexpr size_t MaxDefinitionNotes = DefinitionsKept - 1;

} // namespace

// A self of SIZE_MAX means that the line is an assignment to a label and not one of the recorded
// definitions. The cause is chosen first, then reported, and only then are notes added to the
// stored message, since reportError is what decides the slot.
void reportDefinedTwice(Assembler &as, const DefinitionKey &key, size_t self,
                        std::string_view spelling, Detail number) {
    MessageState &ms = as.messages;
    bool temporary = key.number >= 0;
    Cause plain = temporary          ? Cause::TemporaryDefinedTwice
                  : self == SIZE_MAX ? Cause::AssignedLabel
                                     : Cause::DefinedTwice;
    const NameDefinitions *others = nullptr;
    if (ms.gnu && as.pass == 2) {
        auto found = ms.definitionsBefore.find(key);
        if (found != ms.definitionsBefore.end())
            others = &found->second;
    }
    Cause cause = plain;
    std::string_view other;
    // The spellings compared are those of the definitions the notes can
    // name: a name defined a million times costs no more per definition than
    // one defined twice.
    if (others && !temporary && plain == Cause::DefinedTwice)
        for (size_t i = 0; i < others->first.size() && cause == plain; ++i)
            if (i != self) {
                other = spellingOf(as, key, others->first[i]);
                // The search ends at the first definition spelled differently. If all are spelled
                // alike, the plain cause stays and the other spelling is not used.
                cause = spellingCause(spelling, other);
            }
    if (cause == plain)
        reportError(as, plain, temporary ? number : Detail(spelling));
    else
        reportError(as, cause, spelling, other);
    // Without recorded definitions there is nothing to point at, and without a slot the message
    // was dropped, so notes would have no error above them.
    if (others == nullptr || ms.keptSlot < 0)
        return;
    std::string &out = ms.lineTexts[static_cast<size_t>(ms.keptSlot)];
    size_t shown = 0;
    // The current definition is taken off the count only if it is one of those recorded: 5
    // definitions with self 1 leave 4 others, while SIZE_MAX takes nothing off.
    size_t total = others->count - (self < others->count ? 1 : 0); // the others
    for (size_t i = 0; i < others->first.size(); ++i) {
        if (i == self)
            continue;
        // The count is compared before it goes up, so exactly MaxDefinitionNotes notes are
        // written. This matters when self is not among the kept definitions and none of them is
        // skipped.
        if (shown++ == MaxDefinitionNotes)
            break;
        std::string text =
            temporary ? "temporary label " + std::to_string(number.number) + "$" : std::string();
        if (!temporary)
            appendQuoted(text, spellingOf(as, key, others->first[i]));
        text += self == SIZE_MAX ? " is defined as a label here" : " is also defined here";
        appendMessage(out, as, others->first[i].place, "note", text);
    }
    if (total > MaxDefinitionNotes)
        appendMessage(out, as, placeAt(as, ms.statementStart), "note",
                      std::to_string(total - MaxDefinitionNotes) + " more definitions");
}

// Must directly follow the report it belongs to, since the next recorded error changes keptSlot.
// If that report was dropped or the place has no file, the note is silently left out.
void noteLastMessage(Assembler &as, const Place &place, std::string_view text) {
    if (as.messages.keptSlot >= 0 && place.file >= 0)
        appendMessage(as.messages.lineTexts[static_cast<size_t>(as.messages.keptSlot)], as, place,
                      "note", text);
}

void startMessagePass(Assembler &as) {
    MessageState &ms = as.messages;
    if (!ms.gnu)
        return;
    // The log still holds the definitions of the pass just ended and must be sorted by name before
    // it is cleared below. The sorted definitions refer to spellings by index, which is why the
    // spellings are cleared only at the start of the other passes.
    if (as.pass == 2)
        keepRecordedDefinitions(as); // their spellings stay
    else
        ms.spellings.clear();
    ms.definitionLog.clear();
    // The macros of the last pass become those known "before", and the list for the new pass
    // starts empty. The explicit clear is needed because a container that was moved from has no
    // specified contents.
    ms.macrosDefinedBefore = std::move(ms.macrosDefined);
    ms.macrosDefined.clear();
    ms.wrapWarned.clear();
    ms.dotWrapped = false;
}

std::string quotedWord(std::string_view word) {
    std::string out;
    appendQuoted(out, word);
    return out;
}

// Column 0 keeps the column out, and the final colon is removed so that the place can stand inside
// a sentence, as in "a.asm:12". Without a file the result is "talbrin".
std::string placeText(const Assembler &as, const Place &place) {
    std::string out;
    appendPlace(out, as, Place{place.file, place.line, 0});
    out.pop_back(); // its colon
    return out;
}

Place linePlace(const Assembler &as) {
    const FileLocation &text = currentLineOrigin(as).text;
    return Place{static_cast<int>(text.file), text.line, 0};
}

Place placeAt(const Assembler &as, int offset) {
    const LineOrigin &origin = currentLineOrigin(as);
    Place place{static_cast<int>(origin.text.file), origin.text.line, 0};
    // An expanded line gets no column, since its text differs from that of the file's line.
    // Otherwise pieceStart is added, because the buffer may hold only a later piece of the line:
    // piece start 20 and offset 4 give column 25, counted from 1.
    if (!origin.expanded && offset >= 0)
        place.column = static_cast<int>(origin.pieceStart) + offset + 1;
    return place;
}

// Must run before the line emits anything, as watchWrap measures the advance from these values. It
// also clears the jump mark that flushCode may have set on the line before.
void noteLineStart(Assembler &as) {
    MessageState &ms = as.messages;
    ms.lineDot = as.symbols.dot.value;
    ms.lineArea = as.symbols.dot.area;
    ms.dotJumped = false;
}

const char *blockKindWord(BlockKind kind) {
    switch (kind) {
    case BlockKind::Macro:
        return ".macro";
    case BlockKind::Rept:
        return ".rept";
    case BlockKind::Irp:
        return ".irp";
    default:
        return ".irpc";
    }
}

// The name is escaped but not cut, so a long path stays usable. An error of 0 means that the
// system gave no reason, and strerror is then left out because its text for 0 reports no failure.
std::string fileFault(const Assembler &as, const std::string &name, const char *classic,
                      const char *gnu, int error) {
    if (!as.messages.gnu)
        return name + classic;
    std::string out;
    appendEscaped(out, name);
    out += ": fatal error: ";
    out += gnu;
    if (error != 0) {
        out += ": ";
        out += std::strerror(error);
    }
    return out;
}

// For faults that belong to no file, so the gnu form begins with the program's name where
// fileFault puts the file's.
std::string runFault(const Assembler &as, const std::string &classic, const std::string &gnu) {
    return as.messages.gnu ? "talbrin: fatal error: " + gnu : classic;
}

} // namespace talbrin
