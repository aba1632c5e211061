// Output writer tests: line shapes with TAB and blank separators, line tags
// aligned to column 32, raw and rest-of-line output, remark lines, and the
// step store with its marks and its two fatal overflows.
#include <string>

#include <gtest/gtest.h>

#include "diagnostics.h"
#include "output_writer.h"
#include "tokenizer.h"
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
    TranslatorHarness h("remark\nremark\n");
    h.c.options.lineTagMode = true;
    h.c.options.remarkMode = true;
    morvel::emitPlainLine(h.c, "\t", " org 100h");
    morvel::emitPlainLine(h.c, "\t.", "");
    morvel::emitPlainLine(h.c, "", "raw");
    morvel::nextSourceLine(h.c);
    morvel::writePending(h.c);
    h.c.options.tabMode = false;
    morvel::nextSourceLine(h.c);
    EXPECT_EQ(h.output(), "\t org 100h\r\n\t.\r\nraw\r\n;remark\r\n;2:\t\t\t\tremark\r\n");
}

// A remark read while a line is being built goes out before that line, also
// before a line captured for a step.
TEST(OutputWriterTest, RemarksGoBeforeTheLineBeingBuilt) {
    TranslatorHarness h("one\ntwo\n");
    h.c.options.remarkMode = true;
    morvel::emitText(h.c, "\tdb\t1 ");
    morvel::nextSourceLine(h.c);
    morvel::nextSourceLine(h.c);
    morvel::emitText(h.c, "2");
    EXPECT_EQ(h.output(), ";one\r\n;two\r\n");
    morvel::endLine(h.c);
    EXPECT_EQ(h.output(), ";one\r\n;two\r\n\tdb\t1 2\r\n");

    TranslatorHarness step("three\n");
    step.c.options.remarkMode = true;
    morvel::startStepCapture(step.c);
    morvel::emitText(step.c, "\tinc");
    morvel::nextSourceLine(step.c);
    morvel::endLine(step.c);
    morvel::stopStepCapture(step.c);
    morvel::flushStepLines(step.c, 0);
    EXPECT_EQ(step.output(), ";three\r\n\tinc\r\n");
}

// Messages and lines queued by the reader go out in the order they arose.
TEST(OutputWriterTest, QueuedLinesAndMessagesKeepTheirOrder) {
    TranslatorHarness h("\tx {*\nraw\n*}\n");
    h.c.options.remarkMode = true;
    morvel::TokenText token;
    morvel::getToken(h.c, token);                                   // x
    morvel::compileError(h.c, morvel::Cause::IllegalOperator, "{"); // on line 1
    morvel::getToken(h.c, token);                                   // the raw block: TokEnd
    morvel::emitText(h.c, "\tld\t");
    morvel::endLine(h.c);
    EXPECT_EQ(h.output(), ";\tx {*\r\n;raw\r\nraw\r\n;*}\r\n\tld\t\r\n");
    EXPECT_EQ(h.console(), "prog.m(1):*** Error Illegal Operator ({)***\n");
}

TEST(OutputWriterTest, StepLinesAreHeldUntilFlushed) {
    TranslatorHarness h("r\n");
    h.c.options.remarkMode = true;
    morvel::startStepCapture(h.c);
    morvel::emitOp1(h.c, "dec", "b");
    morvel::emitOp1(h.c, "inc", "c");
    std::size_t innerMark = h.c.stepCount; // as a for statement takes its mark
    morvel::emitOp0(h.c, "nop");
    morvel::nextSourceLine(h.c); // remarks bypass the store
    morvel::stopStepCapture(h.c);
    EXPECT_EQ(h.output(), ";r\r\n");

    morvel::flushStepLines(h.c, innerMark);
    EXPECT_EQ(h.output(), ";r\r\n\tnop\r\n");
    morvel::flushStepLines(h.c, innerMark); // nothing captured since this mark
    EXPECT_EQ(h.output(), ";r\r\n\tnop\r\n");

    morvel::startStepCapture(h.c);
    morvel::emitOp0(h.c, "halt"); // in the places the nop had
    morvel::stopStepCapture(h.c);
    morvel::flushStepLines(h.c, 0);
    EXPECT_EQ(h.output(), ";r\r\n\tnop\r\n\tdec\tb\r\n\tinc\tc\r\n\thalt\r\n");
}

TEST(OutputWriterTest, FlushedLinesInsideAnOuterStepAreCapturedAgain) {
    TranslatorHarness h;
    h.c.options.lineTagMode = true;
    h.c.srcLineNo = 3;
    morvel::startStepCapture(h.c);
    morvel::emitOp0(h.c, "outer");
    morvel::emitOp0(h.c, "inner");
    h.c.srcLineNo = 9; // the tags made at capture time stay
    morvel::flushStepLines(h.c, 1);
    EXPECT_EQ(h.output(), "");
    morvel::stopStepCapture(h.c);
    morvel::flushStepLines(h.c, 0);
    EXPECT_EQ(h.output(), "\touter\t\t\t;~prog.m(3)\r\n\tinner\t\t\t;~prog.m(3)\r\n");
}

// Each line takes its length and a NUL; a line that would take the store's
// last place is fatal.
TEST(OutputWriterTest, StepStoreKeepsItsLastPlaceFree) {
    for (std::size_t first : {4091u, 4092u}) { // with its CR LF
        SCOPED_TRACE(first);
        TranslatorHarness h;
        morvel::startStepCapture(h.c);
        morvel::emitText(h.c, std::string(first - 2, 'x'));
        morvel::emitNewline(h.c);
        if (first == 4091) {
            morvel::emitNewline(h.c); // 4092 + 3 places: 4095
            continue;
        }
        morvel::FatalError fatal = thrownFatal([&] { morvel::emitNewline(h.c); });
        EXPECT_EQ(fatal.message, "prog.m(0):*** Error  FATAL>  ( 'FOR' STACK OVERFLOW)***");
        EXPECT_EQ(fatal.status, 9);
        EXPECT_EQ(h.console(), ""); // the driver prints it where the run ends
    }
}

TEST(OutputWriterTest, StepLineTableHoldsThirtyTwoLines) {
    TranslatorHarness h;
    h.c.srcLineNo = 5;
    morvel::startStepCapture(h.c);
    for (int i = 0; i < 32; ++i)
        morvel::emitOp0(h.c, "nop");
    EXPECT_EQ(h.console(), "");
    morvel::FatalError fatal = thrownFatal([&] { morvel::emitOp0(h.c, "nop"); });
    EXPECT_EQ(fatal.message, "prog.m(5):*** Error  FATAL>  ( 'FOR' LINE TABLE OVERFLOW(32))***");
    EXPECT_EQ(fatal.status, 9);
    EXPECT_EQ(h.console(), "");
}

} // namespace
