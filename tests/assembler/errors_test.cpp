// Error letters: programs whose console lines (letters and line number, pass 2
// only) are compared whole, the q that abandons the rest of a line, and the
// exit status 2 whenever pass 2 showed a letter.
#include <gtest/gtest.h>

#include <string>

#include "talbrin_harness.h"

namespace {

using namespace talbrintest;

struct Case {
    const char *source;  // prog.ASM
    const char *console; // the whole standard error
};

const Case cases[] = {
    // no error: nothing on the console
    {"lab:\tnop\nx = 5 nop\n\t.byte x\n", ""},
    // a letter raised twice shows once; at most three letters, in order raised
    {"\t.word und+und\n", "u 0001\n"},
    {"lab:\nlab:\t.word und, lab+lab\tbogus\n", "m 0001\nmur 0002\n"},
    // a label that moved between pass 1 and pass 2 (defined twice)
    {"x:\t.byte 1\nx:\t.byte 2\n", "mp 0001\nm 0002\n"},
    // syntax: characters that cannot start a statement, n$ without its colon
    {"\f\tnop\n", "q 0001\n"},
    {"\xE9\n\t.byte 1\n", "q 0001\n"},
    {"1$ :\tnop\n", "q 0001\n"},
    {"\t.byte 1 2\n", "q 0001\n"},
    {"\t.ascii /abc\n", "q 0001\n"},
    {"\t.ascii\n", "q 0001\n"},
    {"\t.globl\n", "q 0001\n"},
    {"\t.radix 16\n", "q 0001\n"},
    {"\t.area 5\n", "q 0001\n"},
    {"\t.module\n", "q 0001\n"},
    // unknown words and .org outside an absolute area (its operand is then a statement)
    {"\tbogus 1,2\n\tmov a,b\n", "o 0001\no 0002\n"},
    {"\t.org 0x100\n", "oq 0001\n"},
    {"\tCON\n", "o 0001\n"},
    {"\tslp\n\t.hd64\n\tslp\n", "o 0001\n"},
    // the location counter
    {".:\tnop\n", ".m 0001\n"},
    {"\t. = 0x100\n", ". 0001\n"},
    {"\t.area D\nd:\t.area _CODE\n\t. = d\n", ". 0003\n"},
    // a symbol cannot hold a value relative to an external one: r, the offset stays
    {"\t.globl ext\nx = ext+2\n\t.byte x\n\t.if x-2\n\tbogus\n\t.endif\n", "r 0002\n"},
    // areas
    {"\t.area D(FOO, ABS)\n\t.org 2\n", "u 0001\n"},
    {"\t.area D(ABS)\n\t.area D(REL)\n\t.area D\n\t.area D(OVR,ABS)\n", "m 0002\n"},
    {"\t.area D(ABS;\n", "q 0001\n"},
    // a second .module
    {"\t.module one\n\t.module two\n", "m 0002\n"},
    // temporary labels: 128 and above can never be found again
    {"127$:\tnop\n\tjr 127$\n", ""},
    {"128$:\tnop\n\tjr 128$\n", "u 0001\nu 0002\n"},
    {"lab:\n1$:\nnext:\n\t.word 1$\n", "u 0004\n"},
    {"1$:\n1$:\n", "m 0001\nm 0002\n"},
    // conditionals: skipped lines raise nothing except the conditionals themselves
    {"\t.if 0\n\t.word und\n\tbogus\n1$ junk\n\t.if und\n\t.endif\n\t.else\n\t.endif\n",
     "u 0005\n"},
    {"\t.else\n\t.endif\n", "i 0001\ni 0002\n"},
    {"\t.if 1\n\t.else\n\t.else\n\t.endif\n", "i 0003\n"},
    {"\t.if 0\n\t.else\n\t.else\n\t.endif\n", "i 0003\n"},
    {"\t.if 1\n\t.if 1\n\t.if 1\n\t.if 1\n\t.if 1\n\t.if 1\n\t.if 1\n\t.if 1\n\t.if 1\n\t.if 1\n"
     "\t.if 1\n\t.endif\n\t.endif\n\t.endif\n\t.endif\n\t.endif\n\t.endif\n\t.endif\n"
     "\t.endif\n\t.endif\n\t.endif\n",
     "i 0011\n"},
    // an unterminated conditional: one line of its own after the last line
    {"\t.if 1\n\tnop\n\tnop\n", "i 0003\n"},
    {"\t.if 0\n\t.word und\n", "i 0002\n"},
    // include files that cannot be opened, or read (a directory)
    {"\t.include /nothere.asm/\n", "i 0001\n"},
    {"\t.include /./\n\tnop\n", "i 0001\n"},
};

TEST(Errors, ConsoleLines) {
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        Outcome run = assemble(c.source);
        EXPECT_EQ(run.err, c.console);
        EXPECT_EQ(run.status, *c.console ? 2 : 0);
        EXPECT_EQ(run.out, "\n");
    }
}

TEST(Errors, QAbandonsTheRestOfTheLine) {
    // Three letters recorded, then q: q is not shown but nothing more of the
    // line is assembled; the next line assembles normally.
    Outcome run = assemble("lab:\nlab:\t.word und, lab+lab, 1<2, 9\n\t.byte 5\n"
                           "x = 1 + (2\n\t.byte x\n");
    EXPECT_EQ(run.err, "m 0001\nmur 0002\nq 0004\nu 0005\n");
    EXPECT_EQ(codeLines(run.rel), "00 00 00 00 00 00 05 00");
}

TEST(Errors, ASecondElseLeavesLinesAssembledBelowLevelZero) {
    // After .if 0 / .else / .else the skip level is -1: the nested .if 1 /
    // .endif brings it back to -1, so .if 0 takes it to 0 and its nop is assembled.
    Outcome run = assemble("\t.if 0\n\t.else\n\t.else\n\t.if 1\n\t.endif\n"
                           "\t.if 0\n\tnop\n\t.endif\n\t.endif\n\tnop\n");
    EXPECT_EQ(run.err, "i 0003\n");
    EXPECT_EQ(codeLines(run.rel), "00 00 00 00");
}

TEST(Errors, ErrorsOfEarlierPassesAreNotShown) {
    // The forward references read 0 and raise u in pass 0 only.
    Outcome run = assemble("\t.word later, 1$\n1$:\nlater:\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(codeLines(run.rel), "00 00 04 00 04 00");
}

TEST(Errors, IncludeNestsSixDeep) {
    // A file that includes itself is read six times; the seventh .include fails.
    TempDir dir;
    writeFile(dir / "prog.ASM", "\t.include 'self.inc'\n\t.byte 9\n");
    writeFile(dir / "self.inc", "\t.byte 1\n\t.include 'self.inc'\n");
    Outcome run = runIn(dir, {"-o", "prog"});
    EXPECT_EQ(run.err, "i 0013\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(codeLines(run.rel), "00 00 01 01 01 01 01 01 09");
}

} // namespace
