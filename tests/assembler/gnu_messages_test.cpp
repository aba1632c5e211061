// The gnu message form: one source per cause of an error letter (and per
// warning) with its whole message line, the notes of expansions and of a name
// defined twice in golden form, and runs showing that the form changes the
// messages only: every output file and the status are those of the classic run.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "talbrin_harness.h"

namespace {

using namespace talbrintest;
using talbrin::Cause;

// The files every run below finds beside prog.ASM.
void writeCompanions(const TempDir &dir) {
    // Three bytes, no more: the .incbin rows of causeCases count on it. Offset 9 lies past the
    // end, and after offset 1 just 2 bytes are left, so a count of 5 is too many. Changing this
    // text changes the numbers in those messages.
    writeFile(dir / "data.bin", "abc");
    // 70000 bytes is over the 65536 that one .incbin emits, so the row for a file that is too long
    // is reached with offset 0.
    writeFile(dir / "big.bin", std::string(70000, 'x'));
    // The file includes itself, so reading it once leads to the nesting limit. The message then
    // names self.inc, not prog.ASM, because the failing .include stands in the innermost copy.
    writeFile(dir / "self.inc", "\t.include \"self.inc\"\n");
    // A directory can be opened but not read, which separates the "cannot read" message from the
    // "cannot open" one.
    std::filesystem::create_directory(dir / "dir");
}

// Assembles source as prog.ASM with the options, the companions beside it.
Outcome assembleWith(const std::string &source, std::vector<std::string> options) {
    // Each call works in a directory of its own, so two runs that are compared, classic and gnu,
    // cannot pick up each other's output files.
    TempDir dir;
    writeCompanions(dir);
    writeFile(dir / "prog.ASM", source);
    // The name goes last, behind whatever the caller passed. A source name among the options is
    // therefore read before prog, which FatalErrors uses to make a missing file come first. The
    // vector is taken by value, so the caller's list does not grow.
    options.push_back("prog");
    return runIn(dir, options);
}

// The lines of a text.
std::vector<std::string> linesOf(const std::string &text) {
    // Splits at LF and drops it. "a\n\nb" gives "a", "" and "b": a blank line in the middle is
    // kept, while a final LF adds no empty entry. An empty text gives an empty vector.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without LF runs to the end of the text. start then becomes size + 1, which
        // ends the loop.
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The row for one cause. The order of the rows is free because caseOf searches by cause, but the
// numbers in a message depend on the source. For "jr 300" at address 0 the displacement counts
// from the next instruction at 2, so it reads 300 - 2 = 298. Columns count from 1 and a TAB is one
// column, so in "\tjr 300" the operand stands at column 5.
struct CauseCase {
    Cause cause;
    const char *source;  // prog.ASM
    // It has to match from the file name to the closing letter, since the test compares complete
    // lines and does not search for a part.
    const char *message; // one whole line of standard error
};

// clang-format off
const CauseCase causeCases[] = {
    {Cause::DotAsLabel, ".:\tnop\n",
     "prog.ASM:1:1: error: '.' cannot be defined as a label [.]"},
    {Cause::DotOtherArea, "\t. = 0x100\n",
     "prog.ASM:1:2: error: '.' can only be set to an address in its own area [.]"},
    {Cause::OperandsNotAccepted, "\tld (bc),#1\n",
     "prog.ASM:1:5: error: 'ld' cannot take these operands: (bc),#1 [a]"},
    {Cause::FirstOperandNotA, "\tsub b,c\n",
     "prog.ASM:1:6: error: the first operand of 'sub' can only be a, not 'b' [a]"},
    {Cause::JumpDisplacement, "\tjp 5(ix)\n",
     "prog.ASM:1:5: error: 'jp' through a register takes (hl), (ix) or (iy) without a displacement [a]"},
    {Cause::JrCondition, "\tjr po,0\n",
     "prog.ASM:1:5: error: 'jr' takes only the conditions nz, z, nc and c, not 'po' [a]"},
    {Cause::JumpRange, "\tjr 300\n",
     "prog.ASM:1:5: error: relative jump out of range: displacement 298, allowed -128..127 [a]"},
    {Cause::BitNumber, "\tbit 9,a\n",
     "prog.ASM:1:6: error: bit number 9 out of range 0..7 [a]"},
    {Cause::RstAddress, "\trst 5\n",
     "prog.ASM:1:6: error: restart address 0005 is none of 0, 8, 10h, 18h, 20h, 28h, 30h, 38h [a]"},
    {Cause::InterruptMode, "\tim 3\n",
     "prog.ASM:1:5: error: interrupt mode 3 out of range 0..2 [a]"},
    {Cause::RegisterInParentheses, "\tld a,(i)\n",
     "prog.ASM:1:7: error: register 'i' cannot stand in parentheses [a]"},
    {Cause::IndexRegister, "\tld a,5(hl)\n",
     "prog.ASM:1:7: error: an index suffix takes (ix) or (iy), not 'hl' [a]"},
    {Cause::ZeroDivisor, "\t.byte 1/0\n",
     "prog.ASM:1:8: error: division by zero [a]"},
    {Cause::IncbinPastEnd, "\t.incbin \"data.bin\", 9\n",
     "prog.ASM:1:22: error: offset 9 lies past the end of 'data.bin' (3 bytes) [a]"},
    {Cause::IncbinShort, "\t.incbin \"data.bin\", 1, 5\n",
     "prog.ASM:1:25: error: count 5 is more than the 2 bytes of 'data.bin' after offset 1 [a]"},
    {Cause::IncbinTooLong, "\t.incbin \"big.bin\"\n",
     "prog.ASM:1:10: error: 'big.bin' holds more than 65536 bytes after offset 0; 65536 are emitted [a]"},
    {Cause::IfTooDeep, "\t.if 1\n\t.if 1\n\t.if 1\n\t.if 1\n\t.if 1\n\t.if 1\n\t.if 1\n\t.if 1\n\t.if 1\n\t.if 1\n\t.if 1\n\t.endif\n\t.endif\n\t.endif\n\t.endif\n\t.endif\n\t.endif\n\t.endif\n\t.endif\n\t.endif\n\t.endif\n",
     "prog.ASM:11:2: error: .if nesting deeper than 10 [i]"},
    {Cause::ElseWithoutIf, "\t.else\n",
     "prog.ASM:1:2: error: .else without .if [i]"},
    {Cause::SecondElse, "\t.if 1\n\t.else\n\t.else\n\t.endif\n",
     "prog.ASM:3:2: error: a second .else for one .if [i]"},
    {Cause::EndifWithoutIf, "\t.endif\n",
     "prog.ASM:1:2: error: .endif without .if [i]"},
    {Cause::IfOpenAtEnd, "\tnop\n\t.if 1\n\tnop\n",
     "prog.ASM:2:2: error: .if without .endif [i]"},
    {Cause::IfOpenAtExpansionEnd, "\t.rept 1\n\t.if 1\n\t.endr\n",
     "prog.ASM:2: error: .if without .endif in its expansion [i]"},
    {Cause::IncludeTooDeep, "\t.include \"self.inc\"\n",
     "self.inc:1:2: error: include files nested deeper than 6 [i]"},
    {Cause::IncludeCannotOpen, "\t.include \"ioo.inc\"\n",
     "prog.ASM:1:2: error: cannot open include file 'ioo.inc': No such file or directory [i]"},
    {Cause::IncludeCannotRead, "\t.include \"dir\"\n",
     "prog.ASM:1:2: error: cannot read include file 'dir': Is a directory [i]"},
    {Cause::IncbinCannotRead, "\t.incbin \"nothere.bin\"\n",
     "prog.ASM:1:2: error: cannot read binary file 'nothere.bin': No such file or directory [i]"},
    {Cause::BlockOpenAtEnd, "\tnop\n\t.macro print\n\tnop\n",
     "prog.ASM:2:2: error: .macro 'print' without .endm [i]"},
    {Cause::WrongCloser, "\t.rept 1\n\t.endm\n",
     "prog.ASM:2:2: error: .endm closes a .rept block [i]"},
    {Cause::StrayCloser, "\t.endr\n",
     "prog.ASM:1:2: error: .endr without .rept [i]"},
    {Cause::MexitOutside, "\t.mexit\n",
     "prog.ASM:1:2: error: .mexit outside a macro or repeat block [i]"},
    {Cause::ExpansionTooDeep, "\t.macro r\n\tr\n\t.endm\n\tr\n",
     "prog.ASM:2: error: expansions nested deeper than 64 [i]"},
    {Cause::ExpansionLimit, "\t.rept 1100\n\t.rept 1000\n; x\n\t.endr\n\t.endr\n",
     "prog.ASM:3: error: more than 1048576 expanded lines in one pass; every expansion ends here [i]"},
    {Cause::DefinedTwice, "loop:\tnop\nloop:\tnop\n",
     "prog.ASM:1:1: error: 'loop' is defined twice [m]"},
    {Cause::DefinedTwiceLong, "printNumbers:\nprintNumber:\n",
     "prog.ASM:1:1: error: 'printNumbers' and 'printNumber' are one name: names are significant to 8 characters [m]"},
    {Cause::DefinedTwiceCase, "Loop:\nloop:\n",
     "prog.ASM:1:1: error: 'Loop' and 'loop' are one name: names ignore case [m]"},
    {Cause::TemporaryDefinedTwice, "1$:\n1$:\n",
     "prog.ASM:1:1: error: temporary label 1$ is defined twice [m]"},
    {Cause::AssignedLabel, "x:\n\t.if z\n\tnop\n\t.endif\nlab:\n\t.if y\nx = 5\n\t.endif\nz = 1\ny = lab\n",
     "prog.ASM:7:1: error: 'x' is a label; '=' cannot assign it [m]"},
    {Cause::AreaOptionsDiffer, "\t.area D(ABS)\n\t.area D(REL)\n",
     "prog.ASM:2:8: error: area 'D' exists with other options [m]"},
    {Cause::ModuleTwice, "\t.module one\n\t.module two\n",
     "prog.ASM:2:2: error: .module given twice [m]"},
    {Cause::MacroNameTaken, "\t.macro nop\n\t.endm\n",
     "prog.ASM:1:9: error: 'nop' is an instruction or directive, not a macro name [m]"},
    {Cause::MacroDefinedTwice, "\t.macro m\n\t.endm\n\t.macro m\n\t.endm\n",
     "prog.ASM:3:9: error: macro 'm' is defined twice [m]"},
    {Cause::UnknownOperation, "\tdjnx 3\n",
     "prog.ASM:1:2: error: unknown instruction or directive 'djnx' [o]"},
    {Cause::Hd64Needed, "\tmlt bc\n",
     "prog.ASM:1:2: error: 'mlt' is an HD64180 instruction; it needs .hd64 first [o]"},
    {Cause::AreaOptionStatement, "\tCON\n",
     "prog.ASM:1:2: error: 'CON' is an area option, not a statement [o]"},
    {Cause::MacroBeforeDefinition, "\tputs\n\t.macro puts\n\t.endm\n",
     "prog.ASM:1:2: error: macro 'puts' is used before its definition (prog.ASM:2) [o]"},
    {Cause::OrgNotAbsolute, "\t.org 100h\n",
     "prog.ASM:1:2: error: .org outside an absolute area [o]"},
    {Cause::ValueChanged, "\t.if x\n\tnop\n\t.endif\nlab:\tnop\nx = 1-lab\n",
     "prog.ASM:4:1: error: value of 'lab' changed between passes: 0001 in pass 1, 0000 in pass 2 [p]"},
    {Cause::ValueChangedLater, "x:\t.byte 1\nx:\t.byte 2\n",
     "prog.ASM:1:1: error: the later definition of 'x' changed its value: 0001 there, 0000 here [p]"},
    {Cause::TemporaryValueChanged, "a:\t.if x\n\tnop\n\t.endif\n1$:\tnop\nx = 1-1$\n",
     "prog.ASM:4:1: error: value of temporary label 1$ changed between passes: 0001 in pass 1, 0000 in pass 2 [p]"},
    {Cause::NameExpected, "\t.globl 5\n",
     "prog.ASM:1:9: error: expected a name, found '5' [q]"},
    {Cause::UnterminatedString, "\t.ascii /abc\n",
     "prog.ASM:1:13: error: unterminated string [q]"},
    {Cause::CharacterMissing, "\t.byte '\n",
     "prog.ASM:1:9: error: character constant without its character [q]"},
    {Cause::CloseParenExpected, "\t.byte (1\n",
     "prog.ASM:1:10: error: expected ')', found the end of the line [q]"},
    {Cause::QuoteExpected, "\t.byte 'ab'\n",
     "prog.ASM:1:10: error: expected ''' after the character of a constant, found 'b' [q]"},
    {Cause::ValueExpected, "\t.byte )\n",
     "prog.ASM:1:8: error: expected a value, found ')' [q]"},
    {Cause::ShiftOperator, "\t.byte 1<2\n",
     "prog.ASM:1:10: error: a shift is written << or >>, found '2' [q]"},
    {Cause::TemporaryLabelColon, "1$ :\tnop\n",
     "prog.ASM:1:3: error: expected '$:' after the number of a temporary label, found ' ' [q]"},
    {Cause::TextDelimiterMissing, "\t.ascii\n",
     "prog.ASM:1:8: error: '.ascii' needs a text between delimiters [q]"},
    {Cause::AreaOptionSeparator, "\t.area D(ABS;\n",
     "prog.ASM:1:13: error: expected ',' or ')' after an area option, found ';' [q]"},
    {Cause::RadixLetter, "\t.radix 16\n",
     "prog.ASM:1:9: error: unknown radix '1': .radix takes b, o, q, @, d, h or x [q]"},
    {Cause::StatementExpected, "\t+\n",
     "prog.ASM:1:2: error: expected a label or an operation, found '+' [q]"},
    {Cause::ParameterName, "\t.macro m 5\n\t.endm\n",
     "prog.ASM:1:11: error: expected a parameter name, found '5' [q]"},
    {Cause::ParameterTwice, "\t.macro m a,A\n\t.endm\n",
     "prog.ASM:1:13: error: parameter 'A' is given twice [q]"},
    {Cause::ParameterSeparator, "\t.macro m a b\n\t.endm\n",
     "prog.ASM:1:13: error: expected ',' between parameters, found 'b' [q]"},
    {Cause::ParameterAfterComma, "\t.macro m a,\n\t.endm\n",
     "prog.ASM:1:13: error: expected a parameter name after ',' [q]"},
    {Cause::MacroNameMissing, "\t.macro\n\t.endm\n",
     "prog.ASM:1:8: error: .macro without a name, found the end of the line [q]"},
    {Cause::IrpComma, "\t.irp x\n\t.endr\n",
     "prog.ASM:1:8: error: expected ',' after the parameter of .irp, found the end of the line [q]"},
    {Cause::LabelBeforeCloser, "\t.rept 1\nx:\t.endr\n",
     "prog.ASM:2:1: error: a label cannot stand before .endr [q]"},
    {Cause::TooManyArguments, "\t.macro m a\n\t.endm\n\tm 1,2\n",
     "prog.ASM:3:6: error: macro 'm' takes 1 argument, 2 given [q]"},
    {Cause::CommaExpected, "\tld a b\n",
     "prog.ASM:1:7: error: expected ',' after the first operand, found 'b' [q]"},
    {Cause::ConditionExpected, "\tret xx\n",
     "prog.ASM:1:6: error: expected a condition after 'ret', found 'xx' [q]"},
    {Cause::SumOfRelocatables, "c:\t.word c+c\n",
     "prog.ASM:1:10: error: a sum of two relocatable values cannot be relocated [r]"},
    {Cause::ExternalDifference, "\t.globl e\n\t.word e-e\n",
     "prog.ASM:2:8: error: a difference with an external symbol cannot be relocated [r]"},
    {Cause::TwoAreas, "\t.area D\nd:\n\t.area _CODE\nc:\t.word d-c\n",
     "prog.ASM:4:10: error: an expression of two areas' addresses cannot be relocated [r]"},
    {Cause::RelocatableValue, "c:\t.byte c*2\n",
     "prog.ASM:1:10: error: relocatable value where an absolute one is needed [r]"},
    {Cause::AssignedExternal, "\t.globl ext\nx = ext+2\n",
     "prog.ASM:2:5: error: a symbol cannot hold a value relative to an external symbol; the offset is kept [r]"},
    {Cause::TemporaryUndefined, "\tjr 1$\n",
     "prog.ASM:1:5: error: temporary label 1$ is not defined in this scope (scopes end at each label) [u]"},
    {Cause::TemporaryLost, "128$:\tnop\n",
     "prog.ASM:1:1: error: temporary label 128$ was not found again in this pass [u]"},
    {Cause::UndefinedSymbol, "\t.word putdex\n",
     "prog.ASM:1:8: error: undefined symbol 'putdex' [u]"},
    {Cause::UnknownAreaOption, "\t.area D(CNO)\n",
     "prog.ASM:1:10: error: unknown area option 'CNO' [u]"},
    {Cause::ByteRange, "\t.byte 300\n",
     "prog.ASM:1:8: warning: value 300 (012C) does not fit in a byte; 2C is used"},
    {Cause::DisplacementRange, "\tld 200(ix),a\n",
     "prog.ASM:1:5: warning: index displacement 200 (00C8) does not fit -128..127; C8 is used"},
    {Cause::AddressWrap, "\t.area A(ABS)\n\t.org 0FFFFh\n\tnop\n\tnop\n",
     "prog.ASM:4:2: warning: code runs past FFFF and wraps to 0000"},
};
// clang-format on

const CauseCase *caseOf(Cause cause) {
    // The first row with the cause wins, so a second row for the same cause would not be run by
    // EveryCauseHasItsMessage, though OnlyTheMessagesChange would still assemble its source. The
    // pointer leads into the constant table and stays valid for the whole run.
    for (const CauseCase &c : causeCases)
        if (c.cause == cause)
            return &c;
    // Null tells the caller that the table has no row for this cause.
    return nullptr;
}

// Walks the causes the program knows, not the rows of the table, so a cause added to the
// enumeration without a row here makes the test fail instead of going unnoticed.
TEST(GnuMessages, EveryCauseHasItsMessage) {
    // The index is cast straight to the enumeration, which needs the causes to be numbered from 0
    // without gaps up to causeCount() - 1.
    for (size_t i = 0; i < talbrin::causeCount(); ++i) {
        auto cause = static_cast<Cause>(i);
        const CauseCase *c = caseOf(cause);
        // ASSERT and not EXPECT: c is used right below, so a null must end the test here. One
        // missing row therefore also hides the results of the causes after it.
        ASSERT_NE(c, nullptr) << "no source for cause " << i << ": "
                              << talbrin::causeRow(cause).text;
        SCOPED_TRACE(c->source);
        Outcome run = assembleWith(c->source, {"--error-format=gnu"});
        // The message may be one line among several. Two definitions of loop, for example, also
        // print notes and an error at the second definition, so the test looks for the line and
        // does not compare the whole text.
        std::vector<std::string> lines = linesOf(run.err);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c->message), lines.end()) << run.err;
        // An error ends with its letter, a warning has none.
        char letter = talbrin::causeRow(cause).letter;
        // The row of the cause, not the text of the message, decides which form is right. This
        // ties the letter in the cause table to the wording expected here.
        std::string message = c->message;
        // The letter w marks a warning in the cause table; it is not printed, so the check is for
        // the word in the message.
        if (letter == 'w') {
            EXPECT_NE(message.find(": warning: "), std::string::npos);
        } else {
            // For the letter m the tail is " [m]", four characters, and it must be the very end of
            // the message. The expected strings are much longer than that, so the subtraction
            // cannot go below zero.
            std::string tail = std::string(" [") + letter + "]";
            EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
        }
    }
}

// Every source of the table, and the fixtures, give the same files and status
// in both forms; the classic console never holds a gnu message.
TEST(GnuMessages, OnlyTheMessagesChange) {
    // Small sources with a fault come from the table, longer ones from the golden and example
    // directories. They are gathered in one list so that the same comparison runs over both kinds.
    std::vector<std::string> sources;
    for (const CauseCase &c : causeCases)
        sources.push_back(c.source);
    // Just the text of the file is taken, and it is assembled as prog.ASM beside the companions.
    // An include file it asks for may be absent, so a run may show errors; the test wants both
    // forms to agree, not to succeed.
    for (const char *name : {"data.ASM", "demo.ASM", "feat.asm", "macros.asm", "numbering.ASM",
                             "radix.ASM", "reloc.ASM", "worked.asm"})
        sources.push_back(readTestData(std::string("assembler/golden/") + name));
    for (const char *name : {"board.ASM", "main.ASM", "monitor.ASM", "strings.ASM", "table.ASM"})
        sources.push_back(readTestData(std::string("../examples/talbrin/") + name));
    for (const std::string &source : sources) {
        // The trace is cut to 200 characters, enough to recognise a source without printing a
        // whole program on failure.
        SCOPED_TRACE(source.substr(0, 200));
        // The listing, REL and symbol files are all requested, since a file that was not written
        // could not show a difference.
        Outcome classic = assembleWith(source, {"-los"});
        Outcome gnu = assembleWith(source, {"-los", "--error-format=gnu"});
        EXPECT_EQ(gnu.status, classic.status);
        EXPECT_EQ(gnu.out, classic.out);
        EXPECT_EQ(gnu.rel, classic.rel);
        EXPECT_EQ(gnu.lst, classic.lst);
        EXPECT_EQ(gnu.sym, classic.sym);
        EXPECT_EQ(classic.err.find("error:"), std::string::npos);
        EXPECT_EQ(classic.err.find("warning:"), std::string::npos);
        // The gnu run is silent exactly when the classic one is silent and there was no warning.
        // For ".byte 300" the classic console is empty and the gnu one holds a warning, so both
        // sides are false and the check passes. A plain comparison of the two empty() results
        // would fail there, because warnings have no classic counterpart.
        EXPECT_EQ(gnu.err.empty(),
                  classic.err.empty() && gnu.err.find("warning:") == std::string::npos);
    }
}

// Values that do not fit, and code past FFFF: warnings in the gnu form, and
// not a byte, letter, listing line or status changed by them.
TEST(GnuMessages, WarningsChangeNothingElse) {
    // The second line probes both edges of a byte: 255 and -128 pass, 300 and -129 do not, and
    // 0FF80h passes because it is -128 in 16 bits. out0 stands before .hd64 on purpose and tst
    // after it. The .org puts the .word at FFFE and FFFF, so the first nop is the first byte past
    // the end. The undefined ext at the end gives an error after the wrap.
    const char *source = "\t.area A(ABS)\n"
                         "\t.byte 300, -129, 255, -128, 0FF80h\n"
                         "\tld a,#256\n"
                         "\tld 200(ix),#1000\n"
                         "\tld -129(iy),a\n"
                         "\tin a,(300)\n"
                         "\tout0 (1000),a\n"
                         "\t.hd64\n"
                         "\ttst 400\n"
                         "\t.org 0FFFEh\n"
                         "\t.word 1\n"
                         "\tnop\n"
                         "\tnop\n"
                         "\tld a,#ext\n";
    // Nothing but the message form differs between the two runs, so a difference in what follows
    // can come from nowhere else.
    Outcome classic = assembleWith(source, {"-los"});
    Outcome gnu = assembleWith(source, {"-los", "--error-format=gnu"});
    // Two lines hold real errors, so the equal status is that of a failed run; that a warning
    // alone leaves the status as it was is covered by the warning rows in OnlyTheMessagesChange.
    EXPECT_EQ(gnu.status, classic.status);
    EXPECT_EQ(gnu.rel, classic.rel);
    EXPECT_EQ(gnu.lst, classic.lst);
    EXPECT_EQ(gnu.sym, classic.sym);
    EXPECT_EQ(classic.err, "oq 0007\nu 0014\n");
    EXPECT_EQ(gnu.err,
              "prog.ASM:2:8: warning: value 300 (012C) does not fit in a byte; 2C is used\n"
              "prog.ASM:2:13: warning: value -129 (FF7F) does not fit in a byte; 7F is used\n"
              "prog.ASM:3:7: warning: value 256 (0100) does not fit in a byte; 00 is used\n"
              "prog.ASM:4:5: warning: index displacement 200 (00C8) does not fit -128..127; C8 is "
              "used\n"
              "prog.ASM:4:13: warning: value 1000 (03E8) does not fit in a byte; E8 is used\n"
              "prog.ASM:5:5: warning: index displacement -129 (FF7F) does not fit -128..127; 7F is "
              "used\n"
              "prog.ASM:6:7: warning: value 300 (012C) does not fit in a byte; 2C is used\n"
              "prog.ASM:7:2: error: 'out0' is an HD64180 instruction; it needs .hd64 first [o]\n"
              "prog.ASM:7:7: error: expected a label or an operation, found '(' [q]\n"
              "prog.ASM:9:6: warning: value 400 (0190) does not fit in a byte; 90 is used\n"
              "prog.ASM:12:2: warning: code runs past FFFF and wraps to 0000\n"
              "prog.ASM:14:8: error: undefined symbol 'ext' [u]\n");
}

// Expansions: the body line where the fault stands, then one note per open
// expansion, innermost first, at its invocation or its .rept line.
TEST(GnuMessages, ExpansionNotes) {
    TempDir dir;
    writeFile(dir / "defs.inc", "\t.macro print n\n"
                                "\tld a,#\\n\n"
                                "\tcall cout\n"
                                "\t.endm\n"
                                "\t.macro inner w\n"
                                "\tjp \\w\n"
                                "\t.endm\n");
    // The parenthesis is left open, so the error falls at column 10, one past the nine characters
    // of the line. Though read during an expansion, this is a line of a file and keeps its column,
    // unlike a line of a macro body.
    writeFile(dir / "body.inc", "\tnop\n\tld c,(hl\n");
    writeFile(dir / "prog.ASM", "\t.include \"defs.inc\"\n"
                                "\t.macro outer v\n"
                                "\tinner \\v\n"
                                "\t.endm\n"
                                "\t.macro loadit\n"
                                "\t.include \"body.inc\"\n"
                                "\t.endm\n"
                                "\t.rept 2\n"
                                "\tprint 1\n"
                                "\t.endr\n"
                                "  outer nowhere\n"
                                "\tloadit\n");
    Outcome run = runIn(dir, {"--error-format=gnu", "prog"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "defs.inc:3: error: undefined symbol 'cout' [u]\n"
                       "prog.ASM:9: note: in expansion of macro 'print'\n"
                       "prog.ASM:8:2: note: in repetition 1 of .rept\n"
                       "defs.inc:3: error: undefined symbol 'cout' [u]\n"
                       "prog.ASM:9: note: in expansion of macro 'print'\n"
                       "prog.ASM:8:2: note: in repetition 2 of .rept\n"
                       "defs.inc:6: error: undefined symbol 'nowhere' [u]\n"
                       "prog.ASM:3: note: in expansion of macro 'inner'\n"
                       "prog.ASM:11:3: note: in expansion of macro 'outer'\n"
                       "body.inc:2:10: error: expected ')', found the end of the line [q]\n"
                       "prog.ASM:12:2: note: in expansion of macro 'loadit'\n");
}

// Temporary labels defined twice (the p of the earlier one after its m and
// notes), the repetitions of .irp and .irpc, and a .rept inside a macro: its
// opening line is a body line, so its note has no column.
TEST(GnuMessages, RepetitionAndTemporaryLabelNotes) {
    // The first 1$ lies at 0 and the second at 1, behind a nop, which gives the "0001 there, 0000
    // here" of the p message. bc is a register pair push accepts, so .irp fails in repetition 2
    // only. The .irpc body builds the names qa and qb, both undefined.
    Outcome run = assembleWith("a:\n1$:\tnop\n1$:\tnop\n"
                               "\t.irp r, bc, zz\n\tpush \\r\n\t.endr\n"
                               "\t.irpc c, ab\n\t.byte q\\c\n\t.endr\n"
                               "\t.macro m\n\t.rept 1\n\t.byte und\n\t.endr\n\t.endm\n\tm\n",
                               {"--error-format=gnu"});
    // The operand zz is reported twice: push rejects it, and the rest of the line is then read as
    // a statement, where zz is an unknown operation. Both errors carry the same repetition note.
    EXPECT_EQ(run.err,
              "prog.ASM:2:1: error: temporary label 1$ is defined twice [m]\n"
              "prog.ASM:3:1: note: temporary label 1$ is also defined here\n"
              "prog.ASM:2:1: error: the later definition of '1$' changed its value: 0001 there, "
              "0000 here [p]\n"
              "prog.ASM:3:1: error: temporary label 1$ is defined twice [m]\n"
              "prog.ASM:2:1: note: temporary label 1$ is also defined here\n"
              "prog.ASM:5: error: 'push' cannot take these operands: zz [a]\n"
              "prog.ASM:4:2: note: in repetition 2 of .irp\n"
              "prog.ASM:5: error: unknown instruction or directive 'zz' [o]\n"
              "prog.ASM:4:2: note: in repetition 2 of .irp\n"
              "prog.ASM:8: error: undefined symbol 'qa' [u]\n"
              "prog.ASM:7:2: note: in repetition 1 of .irpc\n"
              "prog.ASM:8: error: undefined symbol 'qb' [u]\n"
              "prog.ASM:7:2: note: in repetition 2 of .irpc\n"
              "prog.ASM:12: error: undefined symbol 'und' [u]\n"
              "prog.ASM:11: note: in repetition 1 of .rept\n"
              "prog.ASM:15:2: note: in expansion of macro 'm'\n");
    // The classic form keeps the letters in the order they were raised.
    EXPECT_EQ(assembleWith("a:\n1$:\tnop\n1$:\tnop\n", {}).err, "pm 0002\nm 0003\n");
}

// A name defined more than twice: a note at each other definition, in source
// order, at most 16, then the count of the rest; the p at an earlier
// definition follows the m and its notes.
TEST(GnuMessages, NameDefinedTwiceNotes) {
    TempDir dir;
    // The two blanks set the label at column 3, so its note cannot be mistaken for one that falls
    // back to column 1.
    writeFile(dir / "two.inc", "  loop:\n");
    writeFile(dir / "prog.ASM", "Loop:\tnop\n\t.include \"two.inc\"\nloop:\tnop\n");
    Outcome run = runIn(dir, {"--error-format=gnu", "prog"});
    EXPECT_EQ(run.err,
              "prog.ASM:1:1: error: 'Loop' and 'loop' are one name: names ignore case [m]\n"
              "two.inc:1:3: note: 'loop' is also defined here\n"
              "prog.ASM:3:1: note: 'loop' is also defined here\n"
              "prog.ASM:1:1: error: the later definition of 'Loop' changed its value: 0001 there, "
              "0000 here [p]\n"
              "two.inc:1:3: error: 'loop' and 'Loop' are one name: names ignore case [m]\n"
              "prog.ASM:1:1: note: 'Loop' is also defined here\n"
              "prog.ASM:3:1: note: 'loop' is also defined here\n"
              "prog.ASM:3:1: error: 'loop' and 'Loop' are one name: names ignore case [m]\n"
              "prog.ASM:1:1: note: 'Loop' is also defined here\n"
              "two.inc:1:3: note: 'loop' is also defined here\n");

    std::string many;
    // The labels emit no code, so all twenty have the value 0 and no p message mixes with the m
    // ones. The names are spelled alike, so the plain "is defined twice" wording is used.
    for (int i = 0; i < 20; ++i)
        many += "dup:\n";
    run = assembleWith(many, {"--error-format=gnu"});
    std::vector<std::string> lines = linesOf(run.err);
    ASSERT_GE(lines.size(), 18u);
    EXPECT_EQ(lines[0], "prog.ASM:1:1: error: 'dup' is defined twice [m]");
    EXPECT_EQ(lines[1], "prog.ASM:2:1: note: 'dup' is also defined here");
    EXPECT_EQ(lines[16], "prog.ASM:17:1: note: 'dup' is also defined here");
    // The count belongs to no single definition, so it is placed at the definition the error is
    // about.
    EXPECT_EQ(lines[17], "prog.ASM:1:1: note: 3 more definitions");
    EXPECT_EQ(lines[18], "prog.ASM:2:1: error: 'dup' is defined twice [m]");
    EXPECT_EQ(lines[19], "prog.ASM:1:1: note: 'dup' is also defined here");
}

// Lines count per file, a long line is one physical line with its columns
// counted from its start, and CR LF files count as LF files.
TEST(GnuMessages, PhysicalLinesAndColumns) {
    TempDir dir;
    // The CR must not become part of the name: the message has to show bad1 alone, in column 7 as
    // in an LF file.
    writeFile(dir / "a.inc", "\tnop\r\n\tnop\r\n\tld a,bad1\r\n");
    // 127 characters, then the second piece of the line: columns run on.
    std::string longLine = "\tnop" + std::string(123, ' ') + "ld a,bad2\n";
    // TAB, nop and 123 blanks make 127 characters, so ld begins at column 128 and bad2 five
    // further on, at 133. The next line must be reported as 4; counting the second piece as a line
    // would make it 5.
    writeFile(dir / "prog.ASM", "\tnop\n\t.include \"a.inc\"\n" + longLine + "\tld a,bad3\n");
    writeFile(dir / "next.ASM", "\n\tld a,bad4\n");
    Outcome run = runIn(dir, {"--error-format=gnu", "prog", "next"});
    EXPECT_EQ(run.err, "a.inc:3:7: error: undefined symbol 'bad1' [u]\n"
                       "prog.ASM:3:133: error: undefined symbol 'bad2' [u]\n"
                       "prog.ASM:4:7: error: undefined symbol 'bad3' [u]\n"
                       "next.ASM:2:7: error: undefined symbol 'bad4' [u]\n");
}

// A file found through -I is named as the path opened.
TEST(GnuMessages, IncludeFoundThroughAnIncludeDirectory) {
    TempDir dir;
    std::filesystem::create_directory(dir / "lib");
    // The file is not beside prog.ASM, so the search has to go on to the -I directory. The message
    // must then give lib/io.inc, a path that leads to the file from the directory of the run, and
    // not the bare name in the .include.
    writeFile(dir / "lib" / "io.inc", "\tld a,nope\n");
    writeFile(dir / "prog.ASM", "\t.include \"io.inc\"\n");
    Outcome run = runIn(dir, {"--error-format=gnu", "-I", "lib", "prog"});
    EXPECT_EQ(run.err, "lib/io.inc:1:7: error: undefined symbol 'nope' [u]\n");
}

// Fatal conditions of files and the run.
TEST(GnuMessages, FatalErrors) {
    // nothere is read before the appended prog, so the run stops at the missing file and ends with
    // status 1, not the 2 of a program with errors.
    Outcome run = assembleWith("", {"--error-format=gnu", "nothere"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "nothere.ASM: fatal error: cannot open: No such file or directory\n");
    // The same condition without the option: the classic text gives no system reason.
    run = assembleWith("", {"nothere"});
    EXPECT_EQ(run.err, "nothere.ASM: cannot open.\n");
    TempDir folder;
    // A directory with the name of a source can be opened, so the failure comes at the first read
    // and takes the other message.
    std::filesystem::create_directory(folder / "src.ASM");
    run = runIn(folder, {"--error-format=gnu", "src"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "src.ASM: fatal error: cannot read: Is a directory\n");
    // Six sources are the limit, and the helper adds one more prog to the list. No file is at
    // fault, so the message starts with the name of the program.
    run = assembleWith("\tnop\n", {"--error-format=gnu", "-o", "prog", "prog", "prog", "prog",
                                   "prog", "prog", "prog"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "talbrin: error: too many input files: 'prog' would be the seventh\n");
    // A listing that cannot be written: the one of /dev/full.
    TempDir dir;
    writeFile(dir / "prog.ASM", "\tnop\n");
    // On Linux /dev/full can be opened, but writing to it fails as on a full disk. The link
    // therefore tests a failed write, not a failed open, and needs no special rights or file
    // system.
    std::filesystem::create_symlink("/dev/full", dir / "prog.LST");
    run = runIn(dir, {"--error-format=gnu", "-l", "prog"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "prog.LST: fatal error: cannot write\n");
}

} // namespace

namespace {

// ---- Random programs with one fault ------------------------------------

// One file of a random program: its name and lines (written with LF or CR LF).
struct RandomFile {
    // The name is used three ways: to write the file, in the .include lines or on the command
    // line, and in the expected message.
    std::string name;
    // One entry is one physical line without its line end, so right after a push_back the size is
    // the number of the new line, counted from 1. The expected places rest on this.
    std::vector<std::string> lines;
    // Chosen per file, so one program can mix both kinds. It must not change a line number or a
    // column.
    bool crlf = false;
};

// A line that assembles without a message: the second piece of the long one
// is a statement of its own.
std::string fillerLine(std::mt19937 &rng) {
    // The whole standard error is compared later, so a filler that raised a message or warning
    // would break that comparison. A filler must also be a single physical line, or the numbers
    // recorded behind it would be wrong.
    switch (rng() % 7) {
    case 0:
        return "\tnop";
    case 1:
        return "  ld a,#5 ; five";
    case 2:
        return "";
    case 3:
        return "; a comment";
    case 4:
        return "\t.byte 1, 2";
    case 5:
        // TAB, nop and 123 blanks fill the first 127 characters, so the second nop falls into the
        // next piece, yet the whole still counts as one line.
        return "\tnop" + std::string(123, ' ') + "nop";
    default:
        return " \t inc b";
    }
}

// Blanks and TABs before the faulty statement: its column follows from them.
std::string randomIndent(std::mt19937 &rng) {
    // One to four characters, never none. A TAB counts as one column like a blank, so the
    // statement begins at indent.size() + 1.
    std::string indent;
    for (unsigned n = 1 + rng() % 4; n > 0; --n)
        indent += rng() % 2 ? '\t' : ' ';
    return indent;
}

// Adds none to four lines at the end. Lines are appended and never inserted, so numbers recorded
// earlier stay right.
void addFillers(std::mt19937 &rng, RandomFile &file) {
    for (unsigned n = rng() % 5; n > 0; --n)
        file.lines.push_back(fillerLine(rng));
}

// The files of one random program with its fault, and the message expected.
struct RandomProgram {
    std::vector<RandomFile> files; // the sources first, then the include files
    // files[i] is a source when i is below this number and an include file otherwise; the test
    // uses this to pick the command-line arguments.
    size_t sources = 0;            // how many are command-line sources
    std::string expected;          // the whole standard error
};

// A column of 0 means that none is printed, as for a line of a macro body. Lines and columns count
// from 1, so 0 is free for this.
std::string placeOf(const RandomFile &file, size_t line, size_t column) {
    std::string place = file.name + ":" + std::to_string(line);
    if (column > 0)
        place += ":" + std::to_string(column);
    return place;
}

// Up to three sources and a chain of up to three include files, a macro
// defined in the first source and invoked here and there; the fault is a
// reference to an undefined symbol in a file line (possibly in the second
// piece of a long line), or in the body of the macro, invoked once.
RandomProgram randomProgram(std::mt19937 &rng) {
    // Sets the expected text while it builds the files, so each place is taken at the moment its
    // line is appended. The program must hold exactly one fault, reached once, because the test
    // compares the complete output with one message.
    RandomProgram p;
    p.sources = 1 + rng() % 3;
    // None to three include files in a single chain, well below the nesting limit of six, so the
    // limit cannot add a message of its own.
    size_t includes = rng() % 4;
    for (size_t i = 0; i < p.sources; ++i)
        p.files.push_back({"s" + std::to_string(i + 1) + ".ASM", {}, rng() % 2 == 0});
    for (size_t i = 0; i < includes; ++i)
        p.files.push_back({"i" + std::to_string(i + 1) + ".inc", {}, rng() % 2 == 0});
    // About one program in three has its fault in the macro body; faultFile is then drawn but not
    // used.
    bool faultInMacro = rng() % 3 == 0;
    size_t faultFile = rng() % p.files.size();
    // The macro, at the top of the first source.
    RandomFile &first = p.files[0];
    // The definition has to come before any use, or the invocation itself would be an error. The
    // top of the first source is read before the rest of it, the later sources and the include
    // files. The reference first points into p.files, so no file may be added from here on.
    first.lines.push_back("\t.macro mac");
    first.lines.push_back("\tnop");
    size_t bodyLine = 0;
    if (faultInMacro) {
        first.lines.push_back(randomIndent(rng) + "ld a,bad");
        bodyLine = first.lines.size();
    }
    first.lines.push_back("\t.endm");
    // Each file: fillers, perhaps an invocation, the fault where it stands,
    // and the include of the next include file: the chain starts in a random
    // source, so every include file is read.
    size_t chainStart = rng() % p.sources;
    // The faulty macro may be expanded just once, since a second expansion would print the error
    // again with another note.
    bool invoked = false;
    size_t invokedFile = 0, invokedLine = 0, invokedColumn = 0;
    for (size_t i = 0; i < p.files.size(); ++i) {
        RandomFile &file = p.files[i];
        addFillers(rng, file);
        // With the fault in the macro, the first lucky draw invokes it and the last file forces
        // the invocation if none did before; without one the fault would never show. With a
        // harmless macro each file decides for itself, as its expansions print nothing.
        bool invokeHere =
            faultInMacro ? !invoked && (rng() % 2 == 0 || i + 1 == p.files.size()) : rng() % 2 == 0;
        if (invokeHere) {
            std::string indent = randomIndent(rng);
            file.lines.push_back(indent + "mac");
            if (faultInMacro) {
                invoked = true;
                invokedFile = i;
                // The line was just appended, so the size is its number. With an indent of two
                // characters mac stands at column 3.
                invokedLine = file.lines.size();
                invokedColumn = indent.size() + 1;
            }
        }
        addFillers(rng, file);
        // True for one file at most, so expected is set once, and never when the fault is in the
        // macro.
        if (!faultInMacro && i == faultFile) {
            std::string indent = randomIndent(rng);
            std::string line = indent + "ld a,bad";
            // "ld a," has five characters, so bad begins six columns after the indent: with an
            // indent of 2 that is column 8.
            size_t column = indent.size() + 6;
            // One time in three the fault moves to the second piece of a long line. The piece
            // starts after 127 characters, so bad is at column 133, and the random indent is
            // dropped.
            if (rng() % 3 == 0) {
                line = "\tnop" + std::string(123, ' ') + "ld a,bad";
                column = 127 + 6;
            }
            file.lines.push_back(line);
            // Must follow the push_back directly: size() is the number of the faulty line only
            // until the next line is added.
            p.expected =
                placeOf(file, file.lines.size(), column) + ": error: undefined symbol 'bad' [u]\n";
        }
        addFillers(rng, file);
        // One source starts the chain and each include file but the last goes on with it. With 2
        // sources, 3 include files and chainStart 1, file 1 includes 2, 2 includes 3, 3 includes
        // 4, and 4 ends it. Each include file is thus read exactly once, so a fault in it is
        // reported once.
        bool chainNext =
            includes > 0 && (i == chainStart || (i >= p.sources && i + 1 < p.files.size()));
        if (chainNext) {
            // The starting source jumps to the first include file, which lies at index p.sources;
            // an include file simply takes the next one.
            size_t next = i == chainStart ? p.sources : i + 1;
            file.lines.push_back("\t.include \"" + p.files[next].name + "\"");
        }
        addFillers(rng, file);
    }
    // The error is placed at the body line in the first source, without a column, and the note at
    // the invocation, with one. The invocation may stand in a different file, even an include
    // file.
    if (faultInMacro)
        p.expected = placeOf(p.files[0], bodyLine, 0) + ": error: undefined symbol 'bad' [u]\n" +
                     placeOf(p.files[invokedFile], invokedLine, invokedColumn) +
                     ": note: in expansion of macro 'mac'\n";
    return p;
}

// Checks the positions against places worked out by the generator, over mixes of sources, include
// files, line ends and long lines that the fixed cases above do not combine.
TEST(GnuMessages, RandomProgramsFindTheirFault) {
    // The fixed seed gives the same programs on each run, so a failing round can be repeated.
    // Adding or removing a draw in the generator changes the programs that follow it.
    std::mt19937 rng(20270105);
    for (int round = 0; round < 300; ++round) {
        RandomProgram p = randomProgram(rng);
        TempDir dir;
        std::vector<std::string> args{"--error-format=gnu"};
        for (size_t i = 0; i < p.files.size(); ++i) {
            std::string text;
            // The line end is added here and not in the generator, so the lines and the expected
            // columns are the same for LF and CR LF files.
            for (const std::string &line : p.files[i].lines)
                text += line + (p.files[i].crlf ? "\r\n" : "\n");
            writeFile(dir / p.files[i].name, text);
            // Sources go on the command line in the order of p.files, which puts s1.ASM with the
            // macro first. Include files are just written and are reached through the chain.
            if (i < p.sources)
                args.push_back(p.files[i].name);
        }
        // There is no prog.ASM here; the outputs go by the first source, so its base name is
        // passed.
        Outcome run = runIn(dir, args, "s1");
        // The round number is enough to find the program again, as the seed is fixed.
        SCOPED_TRACE("round " + std::to_string(round));
        // The complete text is compared, so an extra message from a filler, a macro or an include
        // file fails the round just as a wrong place does.
        EXPECT_EQ(run.err, p.expected);
        // Every program holds one undefined symbol, so status 2 is expected throughout.
        EXPECT_EQ(run.status, 2);
    }
}

} // namespace
