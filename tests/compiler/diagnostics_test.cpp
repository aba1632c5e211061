// Diagnostics tests: the error line format, what an error of the source does
// to the line being read, and the fatal error that carries its line up to the driver.
#include <string>

#include <gtest/gtest.h>

#include "diagnostics.h"
#include "tokenizer.h"
#include "translator_harness.h"

namespace {

using morveltest::thrownFatal;
using morveltest::TranslatorHarness;

TEST(DiagnosticsTest, ErrorLinesNameTheFileAndTheLine) {
    TranslatorHarness h("\n\n\tx y\n");
    h.c.translatedName = "sub/prog.m";
    for (int i = 0; i < 3; ++i)
        morvel::readSourceLine(h.c);
    morvel::compileError(h.c, "Illegal Operator", "y");
    morvel::compileError(h.c, "", "");
    EXPECT_EQ(h.console(), "sub/prog.m(3):*** Error Illegal Operator (y)***\n"
                           "sub/prog.m(3):*** Error  ()***\n");
    EXPECT_EQ(h.c.errorCount, 2u);
}

TEST(DiagnosticsTest, ASourceErrorDropsTheRestOfTheLineButKeepsTheLookahead) {
    TranslatorHarness h("a b c\nd\n");
    std::string text;
    morvel::peekToken(h.c);
    std::size_t pos = h.c.srcPos;
    morvel::compileError(h.c, "Missing ", ")"); // reports only
    EXPECT_EQ(h.c.srcPos, pos);
    morvel::sourceError(h.c, "Missing ", ")");
    EXPECT_EQ(h.console(), "prog.m(1):*** Error Missing  ())***\n"
                           "prog.m(1):*** Error Missing  ())***\n");
    EXPECT_EQ(h.c.srcPos, h.c.srcText.size());
    EXPECT_EQ(h.c.errorCount, 2u);
    EXPECT_EQ(morvel::getToken(h.c, text), morvel::TokName);
    EXPECT_EQ(text, "a");
    EXPECT_EQ(morvel::getToken(h.c, text), morvel::TokName);
    EXPECT_EQ(text, "d");
}

TEST(DiagnosticsTest, FatalErrorCarriesItsLineAndStatus9) {
    TranslatorHarness h("a b\n");
    morvel::readSourceLine(h.c);
    morvel::FatalError fatal =
        thrownFatal([&] { morvel::fatalError(h.c, "NESTING LEVEL UNDERFLOW"); });
    EXPECT_EQ(fatal.message, "prog.m(1):*** Error  FATAL>  (NESTING LEVEL UNDERFLOW)***");
    EXPECT_EQ(fatal.status, 9);
    EXPECT_EQ(h.console(), "");
    EXPECT_EQ(h.c.errorCount, 1u);
}

} // namespace
