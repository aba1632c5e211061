// Output writer tests: line shapes with TAB and blank separators, line tags
// aligned to column 32, raw and rest-of-line output, remark lines, and the
// step store with its marks and its two fatal overflows.
#include <string>

#include <gtest/gtest.h>

#include "output_writer.h"
#include "translator_harness.h"

namespace {

using morveltest::thrownFatal;
using morveltest::TranslatorHarness;

TEST(OutputWriterTest, LineShapesWithBothSeparators) {
    TranslatorHarness tabs;
    morvel::emitOp2(tabs.c, "add", "a", "b");
    morvel::emitOp1(tabs.c, "inc", "hl");
    morvel::emitOp0(tabs.c, "nop");
    morvel::emitLabel(tabs.c, "loop1");
    morvel::emitNewline(tabs.c);
    EXPECT_EQ(tabs.output(), "\tadd\ta,b\r\n\tinc\thl\r\n\tnop\r\nloop1:\r\n\r\n");

    TranslatorHarness blanks;
    // Blank mode replaces both separators, the one before the operation and the one before the
    // operands. The comma between two operands has none in either mode.
    blanks.c.options.tabMode = false;
    morvel::emitOp2(blanks.c, "add", "a", "b");
    morvel::emitOp1(blanks.c, "inc", "hl");
    morvel::emitOp0(blanks.c, "nop");
    EXPECT_EQ(blanks.output(), " add a,b\r\n inc hl\r\n nop\r\n");
}

TEST(OutputWriterTest, NothingIsWrittenBeforeTheLineEnds) {
    TranslatorHarness h;
    morvel::emitSeparator(h.c);
    morvel::emitText(h.c, "ld");
    // Text gathers in a line buffer and reaches the stream only with endLine(), which also sets
    // the column back to 0.
    EXPECT_EQ(h.output(), "");
    // The TAB leads to column 8 and the two letters of ld to 10.
    EXPECT_EQ(morvel::outputColumn(h.c), 10u);
    morvel::endLine(h.c);
    EXPECT_EQ(h.output(), "\tld\r\n");
    EXPECT_EQ(morvel::outputColumn(h.c), 0u);
}

TEST(OutputWriterTest, DisplayColumns) {
    struct Row {
        const char *text;
        std::uint64_t column;
    };
    // A TAB moves to the next multiple of 8, so after seven letters it adds one column and after
    // eight letters it adds eight. A carriage return counts as one column and does not go back to
    // 0.
    const Row rows[] = {{"", 0},       {"abc", 3},         {"abc\t", 8},
                        {"\t", 8},     {"abcdefgh\t", 16}, {"abcdefg\t", 8},
                        {"\t\tx", 17}, {"a\r", 2}};
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::string(row.text)));
        TranslatorHarness h;
        morvel::emitText(h.c, row.text);
        EXPECT_EQ(morvel::outputColumn(h.c), row.column);
    }
}

TEST(OutputWriterTest, LineTagsStartAtColumn32) {
    TranslatorHarness h;
    h.c.options.lineTagMode = true;
    h.c.srcLineNo = 7;
    // TABs are added until column 32 is reached, and a line already there or beyond gets its tag
    // with no gap. In the operand lines below, TAB, operation and TAB put the operand at column
    // 16, so 14 characters end at 30 and 16 at 32.
    morvel::emitLabel(h.c, "__wh003");                    // column 8: three TABs
    morvel::emitOp2(h.c, "ld", "a", "b");                 // column 19: two TABs
    morvel::emitOp1(h.c, "ld", "hl,label_of_twenty_one"); // column 38: none
    morvel::emitOp1(h.c, "jp", "x_of_14_chars_");         // column 30: one TAB
    morvel::emitOp1(h.c, "jp", "x_of_sixteen_ch_");       // column 32 exactly: none
    morvel::emitNewline(h.c);                             // never tagged
    EXPECT_EQ(h.output(), "__wh003:\t\t\t;~prog.m(7)\r\n"
                          "\tld\ta,b\t\t;~prog.m(7)\r\n"
                          "\tld\thl,label_of_twenty_one;~prog.m(7)\r\n"
                          "\tjp\tx_of_14_chars_\t;~prog.m(7)\r\n"
                          "\tjp\tx_of_sixteen_ch_;~prog.m(7)\r\n"
                          "\r\n");
}

TEST(OutputWriterTest, LineTagsWithBlankSeparatorsFollowTheText) {
    TranslatorHarness h;
    h.c.options.lineTagMode = true;
    h.c.options.tabMode = false;
    h.c.srcLineNo = 7;
    morvel::emitOp2(h.c, "ld", "a", "b");
    // The tag takes the line number at the moment the line ends, so a change between two lines
    // shows up in the second.
    h.c.srcLineNo = 1234;
    morvel::emitLabel(h.c, "x");
    EXPECT_EQ(h.output(), " ld a,b;~prog.m(7)\r\nx:;~prog.m(1234)\r\n");
}

TEST(OutputWriterTest, PlainLinesAndRemarksAreNeverTagged) {
    TranslatorHarness h;
    h.c.options.lineTagMode = true;
    // The two texts are joined as given, without a separator of the current mode between them.
    morvel::emitPlainLine(h.c, "\t", " org 100h");
    morvel::emitPlainLine(h.c, "\t.", "");
    morvel::emitPlainLine(h.c, "", "raw");
    morvel::writeRemarkLine(h.c, 12, "remark");
    h.c.options.tabMode = false;
    // The line number is part of a remark only in blank mode, where four TABs follow it; the same
    // call above left it out.
    morvel::writeRemarkLine(h.c, 12, "remark");
    EXPECT_EQ(h.output(), "\t org 100h\r\n\t.\r\nraw\r\n;remark\r\n;12:\t\t\t\tremark\r\n");
}

// A remark read while a line is being built goes out before that line: to a
// stream at once, and before a line captured for a step as well.
TEST(OutputWriterTest, RemarksGoBeforeTheLineBeingBuilt) {
    TranslatorHarness h;
    morvel::emitText(h.c, "\tdb\t1 ");
    // The remark goes to the stream past the line buffer, so the half-built db line is neither
    // ended nor lost and goes on after the second remark.
    morvel::writeRemarkLine(h.c, 1, "one");
    EXPECT_EQ(h.output(), ";one\r\n");
    morvel::writeRemarkLine(h.c, 2, "two");
    morvel::emitText(h.c, "2");
    morvel::endLine(h.c);
    EXPECT_EQ(h.output(), ";one\r\n;two\r\n\tdb\t1 2\r\n");

    TranslatorHarness step;
    step.c.stepCapture = true;
    morvel::emitText(step.c, "\tinc");
    // The captured line waits in the store until the flush, while the remark is written at once
    // and so comes first here too.
    morvel::writeRemarkLine(step.c, 3, "three");
    morvel::endLine(step.c);
    step.c.stepCapture = false;
    morvel::flushStepLines(step.c, 0);
    EXPECT_EQ(step.output(), ";three\r\n\tinc\r\n");
}

TEST(OutputWriterTest, StepLinesAreHeldUntilFlushed) {
    TranslatorHarness h;
    h.c.stepCapture = true;
    morvel::emitOp1(h.c, "dec", "b");
    morvel::emitOp1(h.c, "inc", "c");
    // The mark is 2, the number of lines held so far, so flushing from it releases only the nop
    // that follows.
    std::size_t innerMark = h.c.stepCount;
    morvel::emitOp0(h.c, "nop");
    morvel::writeRemarkLine(h.c, 1, "r"); // remarks bypass the store
    h.c.stepCapture = false;
    EXPECT_EQ(h.output(), ";r\r\n");
    EXPECT_EQ(h.c.stepCount, 3u);
    // The table holds the place in the store where each line starts. Entry 2 is the start of nop,
    // and flushing from mark 2 must set the fill back to exactly there, so that later lines reuse
    // the room.
    std::size_t fillBeforeInner = h.c.stepLines[2];

    morvel::flushStepLines(h.c, innerMark);
    EXPECT_EQ(h.output(), ";r\r\n\tnop\r\n");
    EXPECT_EQ(h.c.stepCount, 2u);
    EXPECT_EQ(h.c.stepFill, fillBeforeInner);

    std::size_t fill = h.c.stepFill;
    morvel::flushStepLines(h.c, 2); // nothing captured since this mark
    EXPECT_EQ(h.c.stepFill, fill);
    EXPECT_EQ(h.c.stepCount, 2u);

    morvel::flushStepLines(h.c, 0);
    EXPECT_EQ(h.output(), ";r\r\n\tnop\r\n\tdec\tb\r\n\tinc\tc\r\n");
    EXPECT_EQ(h.c.stepCount, 0u);
    EXPECT_EQ(h.c.stepFill, 0u);
}

TEST(OutputWriterTest, FlushedLinesInsideAnOuterStepAreCapturedAgain) {
    TranslatorHarness h;
    h.c.options.lineTagMode = true;
    h.c.srcLineNo = 3;
    h.c.stepCapture = true;
    morvel::emitOp0(h.c, "outer");
    morvel::emitOp0(h.c, "inner");
    h.c.srcLineNo = 9; // the tags made at capture time stay
    // Capture is still on, so the inner line leaves the store and goes straight back in: the count
    // stays 2 and nothing is written until the outer flush.
    morvel::flushStepLines(h.c, 1);
    EXPECT_EQ(h.output(), "");
    EXPECT_EQ(h.c.stepCount, 2u);
    h.c.stepCapture = false;
    morvel::flushStepLines(h.c, 0);
    EXPECT_EQ(h.output(), "\touter\t\t\t;~prog.m(3)\r\n\tinner\t\t\t;~prog.m(3)\r\n");
}

TEST(OutputWriterTest, StepStoreKeepsItsLastPlaceFree) {
    TranslatorHarness h;
    // Each line takes one place more than its length, so 4094 characters bring the fill to 4095.
    // Only the last place is left, and even an empty line, which needs one, is refused.
    morvel::captureStepLine(h.c, std::string(4094, 'x')); // fills places 0..4094
    EXPECT_EQ(h.c.stepFill, 4095u);
    morvel::FatalError fatal = thrownFatal([&] { morvel::captureStepLine(h.c, ""); });
    EXPECT_EQ(fatal.message, "prog.m(0):*** Error  FATAL>  ( 'FOR' STACK OVERFLOW)***");
    EXPECT_EQ(fatal.status, 9);
    EXPECT_EQ(h.console(), ""); // the driver prints it where the run ends
    // The error is counted when it is thrown, not when it is printed.
    EXPECT_EQ(h.c.errorCount, 1u);
}

TEST(OutputWriterTest, StepLineTableHoldsThirtyTwoLines) {
    TranslatorHarness h;
    h.c.srcLineNo = 5;
    h.c.stepCapture = true;
    // Exactly 32 lines fit without a message; the limit is on lines, and short ones like these
    // reach it long before the store is full. The next one is fatal.
    for (int i = 0; i < 32; ++i)
        morvel::emitOp0(h.c, "nop");
    EXPECT_EQ(h.c.stepCount, 32u);
    EXPECT_EQ(h.console(), "");
    morvel::FatalError fatal = thrownFatal([&] { morvel::emitOp0(h.c, "nop"); });
    EXPECT_EQ(fatal.message, "prog.m(5):*** Error  FATAL>  ( 'FOR' LINE TABLE OVERFLOW(32))***");
    EXPECT_EQ(fatal.status, 9);
    EXPECT_EQ(h.console(), "");
}

} // namespace
