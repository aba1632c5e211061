// Nesting tests: label numbers from the run-wide counter, label texts,
// break targets and the fatal stops of a full or empty stack.
#include <string>

#include <gtest/gtest.h>

#include "nesting.h"
#include "translator_harness.h"

namespace {

using morveltest::thrownFatal;
using morveltest::TranslatorHarness;

// Returns a reference, so pushNest() and formatLabel() write straight into the compiler's text for
// that code, and the checks read the same place.
std::string &label(morvel::Compiler &c, morvel::LabelCode code) {
    return c.labelTexts[code];
}

TEST(NestingTest, EachEntryTakesTheNextNumber) {
    TranslatorHarness h;
    morvel::Compiler &c = h.c;
    morvel::pushNest(c, label(c, morvel::LabelWh), morvel::NestWhile);
    EXPECT_EQ(label(c, morvel::LabelWh), "__wh000");
    morvel::pushNest(c, label(c, morvel::LabelEl), morvel::NestIf);
    EXPECT_EQ(label(c, morvel::LabelEl), "__el001");
    EXPECT_EQ(c.nestLevel, 2);
    // Levels count from 1 and index the stack directly: the while sits at 1 and the if at 2.
    EXPECT_EQ(c.nestStack[2].kind, morvel::NestIf);
    EXPECT_EQ(c.nestStack[2].labelNo, 1u);
    // Formatting takes the number of the innermost open entry and leaves the counter alone. That
    // is how the __el and __fi labels of one if share 001.
    morvel::formatLabel(c, label(c, morvel::LabelFi));
    EXPECT_EQ(label(c, morvel::LabelFi), "__fi001");
    morvel::popNest(c);
    morvel::formatLabel(c, label(c, morvel::LabelEw)); // the while's own number again
    EXPECT_EQ(label(c, morvel::LabelEw), "__ew000");
    morvel::popNest(c);
    EXPECT_EQ(c.nestLevel, 0);
    EXPECT_EQ(c.labelCounter, 2u); // never reset
}

TEST(NestingTest, LabelNumbersHaveThreeDigitsAtLeast) {
    struct Row {
        std::uint64_t number;
        const char *expected;
    };
    // Three is the least width, filled with zeros, not a limit: 1000 and 123456 are written in
    // full.
    const Row rows[] = {{0, "__do000"},   {7, "__do007"},     {12, "__do012"},
                        {999, "__do999"}, {1000, "__do1000"}, {123456, "__do123456"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.number);
        TranslatorHarness h;
        h.c.labelCounter = row.number;
        morvel::pushNest(h.c, label(h.c, morvel::LabelDo), morvel::NestDo);
        EXPECT_EQ(label(h.c, morvel::LabelDo), row.expected);
        morvel::popNest(h.c);
        // Setting the counter back puts a short number into a slot that has just held a longer
        // one; after __do123456 no old digits may remain behind __do005.
        h.c.labelCounter = 5;
        morvel::pushNest(h.c, label(h.c, morvel::LabelDo), morvel::NestDo);
        EXPECT_EQ(label(h.c, morvel::LabelDo), "__do005"); // a long number is overwritten whole
    }
}

TEST(NestingTest, StepMarkIsTheStepCountAtPush) {
    TranslatorHarness h;
    // The entry records how many step lines are already held, so lines captured after the push can
    // be told from the 3 before it.
    h.c.stepCount = 3;
    morvel::pushNest(h.c, label(h.c, morvel::LabelFo), morvel::NestFor);
    EXPECT_EQ(h.c.nestStack[1].stepMark, 3u);
}

TEST(NestingTest, BreakTargetIsTheInnermostLoopOrSwitch) {
    using morvel::NestKind;
    struct Row {
        std::vector<NestKind> open; // outermost first, numbered from 0
        const char *expected;
    };
    // An if, an else and a case are passed over on the way out. In the second row the for has
    // number 0, the switch 1 and the case 2, so the break goes to __sw001.
    const std::vector<Row> rows = {
        {{morvel::NestWhile, morvel::NestIf}, "__ew000"},
        {{morvel::NestFor, morvel::NestSwitch, morvel::NestCase}, "__sw001"},
        {{morvel::NestDo, morvel::NestElse, morvel::NestIf}, "__od000"},
        {{morvel::NestWhile, morvel::NestFor, morvel::NestIf, morvel::NestCase}, "__of001"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expected);
        TranslatorHarness h;
        // All entries write their label into the same slot, since its text plays no part here: the
        // target is built from the kind and number on the stack.
        for (NestKind kind : row.open)
            morvel::pushNest(h.c, label(h.c, morvel::LabelEl), kind);
        morvel::findBreakTarget(h.c);
        EXPECT_EQ(h.c.breakText, row.expected);
        EXPECT_EQ(h.console(), "");
    }
}

TEST(NestingTest, MisplacedBreakKeepsThePreviousText) {
    TranslatorHarness h("ld a,b\n");
    morvel::readSourceLine(h.c);
    h.c.srcPos = 2;
    morvel::findBreakTarget(h.c);
    // Nothing is open, so the error leaves the text the compiler started with.
    EXPECT_EQ(h.c.breakText, "__??000");
    // The while sets the target to __ew000 and is closed again. The if that follows is no break
    // target, so the second error leaves that old text in place.
    morvel::pushNest(h.c, label(h.c, morvel::LabelWh), morvel::NestWhile);
    morvel::findBreakTarget(h.c);
    morvel::popNest(h.c);
    morvel::pushNest(h.c, label(h.c, morvel::LabelEl), morvel::NestIf);
    morvel::findBreakTarget(h.c);
    EXPECT_EQ(h.c.breakText, "__ew000");
    EXPECT_EQ(h.console(), "prog.m(1):*** Error Misplaced (break;)***\n"
                           "prog.m(1):*** Error Misplaced (break;)***\n");
    EXPECT_EQ(h.c.errorCount, 2u);
}

TEST(NestingTest, SeventeenthEntryIsFatal) {
    TranslatorHarness h;
    // No line is read in this test, so the number shown in the message is set by hand.
    h.c.srcLineNo = 17;
    for (int i = 0; i < 16; ++i)
        morvel::pushNest(h.c, label(h.c, morvel::LabelWh), morvel::NestWhile);
    EXPECT_EQ(h.console(), "");
    morvel::FatalError fatal =
        thrownFatal([&] { morvel::pushNest(h.c, label(h.c, morvel::LabelWh), morvel::NestWhile); });
    EXPECT_EQ(fatal.message, "prog.m(17):*** Error  FATAL>  (NESTING LEVEL OVERFLOW(16))***");
    EXPECT_EQ(fatal.status, 9);
    EXPECT_EQ(h.console(), "");
    // The limit is checked before the level changes, so the refused push leaves it at 16.
    EXPECT_EQ(h.c.nestLevel, 16);
}

TEST(NestingTest, PopAtLevelZeroIsFatal) {
    TranslatorHarness h;
    // Set by hand, as no source is read; the message must show it even though no nest entry was
    // ever made.
    h.c.srcLineNo = 4;
    morvel::FatalError fatal = thrownFatal([&] { morvel::popNest(h.c); });
    EXPECT_EQ(fatal.message, "prog.m(4):*** Error  FATAL>  (NESTING LEVEL UNDERFLOW)***");
    EXPECT_EQ(fatal.status, 9);
    EXPECT_EQ(h.console(), "");
}

} // namespace
