// Diagnostics tests: the error line format in both forms, what an error of
// the source does to the line being read, and the fatal error that carries
// its line up to the driver.
#include <string>

#include <gtest/gtest.h>

#include "diagnostics.h"
#include "tokenizer.h"
#include "translator_harness.h"

namespace {

using morvel::Cause;
using morveltest::thrownFatal;
using morveltest::TranslatorHarness;

TEST(DiagnosticsTest, ErrorLinesNameTheFileAndTheLine) {
    TranslatorHarness h("\n\n\tx y\n");
    h.c.translatedName = "sub/prog.m";
    for (int i = 0; i < 3; ++i)
        morvel::readSourceLine(h.c);
    morvel::compileError(h.c, Cause::IllegalOperator, "y");
    morvel::compileError(h.c, Cause::MissingToken, "");
    EXPECT_EQ(h.console(), "sub/prog.m(3):*** Error Illegal Operator (y)***\n"
                           "sub/prog.m(3):*** Error Missing  ()***\n");
    EXPECT_EQ(h.c.errorCount, 2u);
}

TEST(DiagnosticsTest, ASourceErrorDropsTheRestOfTheLineButKeepsTheLookahead) {
    TranslatorHarness h("a b c\nd\n");
    morvel::TokenText text;
    morvel::peekToken(h.c);
    std::size_t pos = h.c.srcPos;
    morvel::compileError(h.c, Cause::MissingToken, ")"); // reports only
    EXPECT_EQ(h.c.srcPos, pos);
    morvel::sourceError(h.c, Cause::MissingToken, ")");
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
        thrownFatal([&] { morvel::fatalError(h.c, Cause::NestingUnderflow); });
    EXPECT_EQ(fatal.message, "prog.m(1):*** Error  FATAL>  (NESTING LEVEL UNDERFLOW)***");
    EXPECT_EQ(fatal.status, 9);
    EXPECT_EQ(h.console(), "");
    EXPECT_EQ(h.c.errorCount, 1u);
}

// The gnu form: the file and line, a column only for an item on that line,
// quoted words cut at 40 characters and escaped.
TEST(DiagnosticsTest, GnuLines) {
    using morvel::ErrorFormat;
    using morvel::Report;
    struct Row {
        Report report;
        std::string line;
    };
    const std::string long50(50, 'w');
    const Row rows[] = {
        {{Cause::IllegalOperator, "v.m", 3, 13, "}", {}}, "v.m:3:13: error: illegal operator '}'"},
        {{Cause::MissingToken, "v.m", 3, 0, ")", {}}, "v.m:3: error: missing ')'"},
        {{Cause::IllegalCondition, "v.m", 1, 5, long50, {}},
         "v.m:1:5: error: illegal condition '" + std::string(40, 'w') + "...'"},
        {{Cause::IllegalCondition, "d\x1b.m", 1, 5, "a\tb\x80", {}},
         "d\\x1B.m:1:5: error: illegal condition 'a\\x09b\\x80'"},
        {{Cause::CannotOpenSource, "x.m", 0, 0, {}, "No such file or directory"},
         "x.m: error: cannot open: No such file or directory"},
        {{Cause::OutOfMemory, {}, 0, 0, {}, {}}, "morvel: fatal error: out of memory"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(morvel::messageLine(ErrorFormat::Gnu, row.report), row.line);
    }
}

} // namespace
