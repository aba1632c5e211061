// Tokenizer tests: line reading (CR, Ctrl-Z, last line without LF), remark
// lines, token kinds and texts, number rewriting, comments, raw blocks, the
// lookahead, expectToken and the group readers with their error lines.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "run_program.h"

#include <gtest/gtest.h>

#include "group_readers.h"
#include "tokenizer.h"
#include "translator_harness.h"

namespace {

using morvel::TokenKind;
using morvel::tokenPair;
using morveltest::TranslatorHarness;

// Owns a copy of the text, so a list of these outlives the TokenText and the harness it was read
// from. The defaulted comparison lets EXPECT_EQ compare whole lists, kind and text together.
struct Tok {
    TokenKind kind;
    std::string text;
    bool operator==(const Tok &) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints failures through it. Kinds are
// shown in hex because a two-character kind packs two character codes: 0x3D2B reads as '=' (3D)
// over '+' (2B).
void PrintTo(const Tok &tok, std::ostream *os) {
    *os << "{0x" << std::hex << tok.kind << " \"" << tok.text << "\"}";
}

constexpr TokenKind Name = morvel::TokName;
constexpr TokenKind Number = morvel::TokNumber;
constexpr TokenKind Literal = morvel::TokLiteral;

// All tokens of source up to the end of input; a TokEnd before it is listed.
std::vector<Tok> tokensOf(TranslatorHarness &h) {
    // Takes the harness rather than a source, so a test can set options first and look at the
    // output afterwards.
    std::vector<Tok> tokens;
    morvel::TokenText text;
    for (;;) {
        TokenKind kind = morvel::getToken(h.c, text);
        // The kind alone does not mean the input is over: a raw block also gives TokEnd with more
        // source behind it. Only TokEnd together with srcAtEnd stops the loop; otherwise it is
        // stored like other tokens.
        if (kind == morvel::TokEnd && h.c.srcAtEnd)
            return tokens;
        // The text is copied because the next getToken call reuses the same TokenText.
        tokens.push_back({kind, std::string(text.view())});
    }
}

std::vector<Tok> tokensOf(std::string_view source) {
    TranslatorHarness h(source);
    return tokensOf(h);
}

// A number written with "$" or with x as its second character becomes digits plus "h": "$ff" gives
// 0 + ff + h, "7x10" drops the x and gives 710h, and a bare "$" gives 0h. A colon before a blank,
// a TAB or the line end has kind 0x3A3A, while "next:ld" keeps the plain ':'. The text is ":" in
// both cases, so only the kind tells them apart. A literal left open is closed at the line end.
TEST(TokenizerTest, TokenKindsAndTexts) {
    struct Row {
        const char *source;
        std::vector<Tok> expected;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"\tld a,$ff\n", {{Name, "ld"}, {Name, "a"}, {',', ","}, {Number, "0ffh"}}},
        {"a+=b\n", {{Name, "a"}, {0x3D2B, "+="}, {Name, "b"}}},
        {"a + = b\n", {{Name, "a"}, {'+', "+"}, {'=', "="}, {Name, "b"}}},
        {"next: ld a,b\n",
         {{Name, "next"}, {0x3A3A, ":"}, {Name, "ld"}, {Name, "a"}, {',', ","}, {Name, "b"}}},
        {"next:\tx\n", {{Name, "next"}, {0x3A3A, ":"}, {Name, "x"}}},
        {"next:\n", {{Name, "next"}, {0x3A3A, ":"}}},
        {"next:ld\n", {{Name, "next"}, {':', ":"}, {Name, "ld"}}},
        {"main::\n", {{Name, "main"}, {0x7C3A, "::"}}},
        {"db 'a;b'\n", {{Name, "db"}, {Literal, "'a;b'"}}},
        {"db \"it's\"\n", {{Name, "db"}, {Literal, "\"it's\""}}},
        {"db 'open\n", {{Name, "db"}, {Literal, "'open'"}}},
        {"0x1F 7x10 0X2a $1F $ 12 0FFh\n",
         {{Number, "01Fh"}, {Number, "710h"}, {Number, "02ah"}, {Number, "01Fh"}, {Number, "0h"},
          {Number, "12"}, {Number, "0FFh"}}},
        {"loop1 _x @y a1@_\n", {{Name, "loop1"}, {Name, "_x"}, {Name, "@y"}, {Name, "a1@_"}}},
        {"1abc\n", {{Number, "1abc"}}},
        {"a=b x>y !a &b ^c |d *e\n",
         {{Name, "a"}, {'=', "="}, {Name, "b"}, {Name, "x"}, {'>', ">"}, {Name, "y"}, {'!', "!"},
          {Name, "a"}, {'&', "&"}, {Name, "b"}, {'^', "^"}, {Name, "c"}, {'|', "|"},
          {Name, "d"}, {'*', "*"}, {Name, "e"}}},
        {"\xC3x\n", {{0xC3, "\xC3"}, {Name, "x"}}},
        {"ld a,b\nld c,d", // last line without LF is still read
         {{Name, "ld"}, {Name, "a"}, {',', ","}, {Name, "b"}, {Name, "ld"}, {Name, "c"},
          {',', ","}, {Name, "d"}}},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.source);
        EXPECT_EQ(tokensOf(row.source), row.expected);
    }
}

// These pairs are joined only when their characters touch; "+ =" in the table above stays two
// tokens.
TEST(TokenizerTest, SixteenTwoCharacterOperators) {
    const char *pairs[] = {"!=", "&=", "()", "++", "+=", "+<", "--", "-=",
                           "-<", "<=", "<<", "==", ">=", ">>", "^=", "|="};
    for (const char *pair : pairs) {
        SCOPED_TRACE(pair);
        // Names stand directly against the operator on both sides, so taking one character too few
        // or too many would change a neighbouring token.
        std::string source = std::string("x") + pair + "y\n";
        std::vector<Tok> expected = {{Name, "x"}, {tokenPair(pair[0], pair[1]), pair}, {Name, "y"}};
        EXPECT_EQ(tokensOf(source), expected);
    }
    // The loop computes its expected kinds with tokenPair itself and would not notice swapped
    // bytes. This fixed value pins the order: the first character '+' (0x2B) is the low byte, the
    // second '=' (0x3D) the high byte.
    EXPECT_EQ(tokenPair('+', '='), 0x3D2B);
}

TEST(TokenizerTest, CommentsActAsWhiteSpaceAcrossLines) {
    struct Row {
        const char *source;
        std::vector<Tok> expected;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"ld a,b // note\ninc c\n",
         {{Name, "ld"}, {Name, "a"}, {',', ","}, {Name, "b"}, {Name, "inc"}, {Name, "c"}}},
        {"x (/ a comment\ny\n", {{Name, "x"}, {Name, "y"}}},
        {"x (* a comment */ y\n", {{Name, "x"}, {Name, "y"}}},
        {"x (* no close *) y\n", {{Name, "x"}}}, // only "*/" closes
        {"x /* one\ntwo */ nop\n", {{Name, "x"}, {Name, "nop"}}},
        {"x /* one */\nnop\n", {{Name, "x"}, {Name, "nop"}}},
        {"x /*/ still inside */ y\n", {{Name, "x"}, {Name, "y"}}},
        {"x /* open\nto the end\n", {{Name, "x"}}},
        {"x // last", {{Name, "x"}}},
        {"a / b\n", {{Name, "a"}, {'/', "/"}, {Name, "b"}}},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.source);
        EXPECT_EQ(tokensOf(row.source), row.expected);
    }
}

TEST(TokenizerTest, BlockCommentCountsAndRemarksBothLines) {
    TranslatorHarness h("/* one\ntwo */ nop\n");
    // Set before the first getToken, since the remark for a line is written in the course of
    // reading the source.
    h.c.options.remarkMode = true;
    morvel::TokenText text;
    EXPECT_EQ(morvel::getToken(h.c, text), Name);
    EXPECT_EQ(text, "nop");
    EXPECT_EQ(h.c.srcLineNo, 2u);
    EXPECT_EQ(h.output(), ";/* one\r\n;two */ nop\r\n");
}

// What follows "{*" on its line is dropped, and copying starts with the next line. Only "*}" in
// column one closes the block, so the indented one is copied as text. Reading then resumes behind
// the closer, on the same line, which gives "nop".
TEST(TokenizerTest, RawBlockIsCopiedUntouched) {
    TranslatorHarness h("x {* rest ignored\n\tmov ax, 1 ; keep\n  *} not an end\n*} nop\n");
    h.c.options.lineTagMode = true; // raw lines never carry a tag
    // The block itself shows up as TokEnd with the text "{" while srcAtEnd is still false, which
    // is why tokensOf lists it.
    std::vector<Tok> expected = {{Name, "x"}, {morvel::TokEnd, "{"}, {Name, "nop"}};
    EXPECT_EQ(tokensOf(h), expected);
    EXPECT_EQ(h.output(), "\tmov ax, 1 ; keep\r\n  *} not an end\r\n");
}

// With no closing "*}" the lines up to the end are still copied, and here TokEnd does come with
// srcAtEnd set.
TEST(TokenizerTest, RawBlockEndsWithTheInput) {
    TranslatorHarness h("{*\nline\n");
    morvel::TokenText text;
    EXPECT_EQ(morvel::getToken(h.c, text), morvel::TokEnd);
    EXPECT_TRUE(h.c.srcAtEnd);
    EXPECT_EQ(h.output(), "line\r\n");
}

TEST(TokenizerTest, ReadsLinesWithCrAndCtrlZ) {
    struct Row {
        // A std::string and not a C string, because one row holds a NUL: its explicit length of 6
        // keeps the "b", LF, "c", LF behind it.
        std::string source;
        std::vector<std::string> lines;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"a\r\nb\n", {"a", "b"}},
        {"a\r\r\n", {"a\r"}},            // a second CR is stored
        {"a\rb\n", {"ab"}},              // a CR is dropped
        {"a\nlast", {"a", "last"}},      // last line without LF
        {"a\nlast\r", {"a", "last"}},
        {"a\n\x1a" "b\n", {"a"}},        // Ctrl-Z ends the input
        {"a\nb\x1az\n", {"a", "b"}},
        {std::string("a\0b\nc\n", 6), {"a", "c"}}, // a NUL ends the line's text
        {"\n\n", {"", ""}},
        {"", {}},
    };
    // clang-format on
    for (const Row &row : rows) {
        // PrintToString escapes CR, NUL and Ctrl-Z, which would be unreadable in a raw trace.
        SCOPED_TRACE(testing::PrintToString(row.source));
        TranslatorHarness h(row.source);
        std::vector<std::string> lines;
        while (morvel::readSourceLine(h.c) == 1)
            lines.emplace_back(h.c.srcText);
        EXPECT_EQ(lines, row.lines);
        // The counter goes up only for lines that were delivered: the failed read at the end, or
        // text behind Ctrl-Z, adds nothing.
        EXPECT_EQ(h.c.srcLineNo, row.lines.size());
        EXPECT_TRUE(h.c.srcAtEnd);
        // Reading again after the end must keep returning 0.
        EXPECT_EQ(morvel::readSourceLine(h.c), 0);
    }
}

// A source that cannot be read to its end is no source: nothing of it is read.
TEST(TokenizerTest, AReadErrorLeavesNoLines) {
    // The failure comes before the first byte, after complete lines, and in the middle of a line.
    for (std::string bytes : {"", "a\nb\n", "a\nb"}) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        TranslatorHarness h;
        std::FILE *failing = testsupport::failingAfter(bytes);
        ASSERT_NE(failing, nullptr);
        // loadSource reports failure as the system's message and success as an empty string, as
        // the clean file below shows.
        EXPECT_EQ(morvel::loadSource(h.c, failing), std::strerror(EIO));
        EXPECT_EQ(morvel::readSourceLine(h.c), 0);
        EXPECT_TRUE(h.c.srcAtEnd);
        // loadSource leaves the stream open; closing it is the caller's task on failure and on
        // success.
        std::fclose(failing);
    }
    std::FILE *clean = std::tmpfile();
    std::fputs("a\r\n", clean);
    // C requires a repositioning call between writing and reading the same stream; this one also
    // returns to the first byte.
    std::rewind(clean);
    TranslatorHarness h;
    EXPECT_EQ(morvel::loadSource(h.c, clean), "");
    EXPECT_EQ(morvel::readSourceLine(h.c), 1);
    EXPECT_EQ(h.c.srcText, "a");
    std::fclose(clean);
}

TEST(TokenizerTest, RestOfLineTakesTheLineFromTheCursor) {
    TranslatorHarness h("# org 100h\n");
    ASSERT_EQ(morvel::readSourceLine(h.c), 1);
    // Steps over the "#", as if the directive mark had been read.
    h.c.srcPos = 1;
    EXPECT_EQ(morvel::restOfLine(h.c), " org 100h");
    // The cursor is left at the end of the line, so a second call has nothing more to return.
    EXPECT_EQ(h.c.srcPos, h.c.srcText.size());
    EXPECT_EQ(morvel::restOfLine(h.c), "");
}

TEST(TokenizerTest, NameInColumnOne) {
    struct Row {
        const char *line;
        bool expected;
    };
    // Letters, "_", "@" and "~" count as the start of a name. Blanks, digits, "?", bytes from 0x80
    // up and an empty line do not.
    const Row rows[] = {{"@x\n", true},   {"ld\n", true},    {"_a\n", true},  {"~\n", true},
                        {" ld\n", false}, {"\tld\n", false}, {"1x\n", false}, {"\x80x\n", false},
                        {"\n", false},    {"?x\n", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        TranslatorHarness h(row.line);
        ASSERT_EQ(morvel::nextSourceLine(h.c), 1);
        EXPECT_EQ(h.c.nameInColumnOne, row.expected);
    }
}

TEST(TokenizerTest, RemarkLinesInBothTabModes) {
    std::string source(11, '\n');
    source += "\tinc a\n";
    TranslatorHarness tabs(source);
    tabs.c.options.remarkMode = true;
    // The body is empty because nextSourceLine itself produces the remark.
    while (morvel::nextSourceLine(tabs.c) == 1) {
    }
    std::string expected;
    for (int i = 0; i < 11; ++i)
        expected += ";\r\n";
    EXPECT_EQ(tabs.output(), expected + ";\tinc a\r\n");

    TranslatorHarness blanks(source);
    blanks.c.options.remarkMode = true;
    blanks.c.options.tabMode = false;
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(morvel::nextSourceLine(blanks.c), 1);
    std::string out = blanks.output();
    std::string last = ";12:\t\t\t\t\tinc a\r\n";
    // Guards the subtraction below: with a shorter output the unsigned difference would wrap and
    // substr would throw.
    ASSERT_GE(out.size(), last.size());
    EXPECT_EQ(out.substr(out.size() - last.size()), last);
    EXPECT_EQ(out.substr(0, 9), ";1:\t\t\t\t\r\n");
}

TEST(TokenizerTest, LookaheadAndExpectToken) {
    TranslatorHarness h("a b\n)\n");
    morvel::TokenText text;
    // Repeated peeks must return the same token, and the getToken after them must still deliver
    // it.
    EXPECT_EQ(morvel::peekToken(h.c).kind, Name);
    EXPECT_EQ(morvel::peekToken(h.c).text, "a");
    EXPECT_EQ(morvel::peekToken(h.c).kind, Name);
    EXPECT_EQ(morvel::getToken(h.c, text), Name);
    EXPECT_EQ(text, "a");
    morvel::expectToken(h.c, "b");
    EXPECT_EQ(h.console(), "");
    morvel::expectToken(h.c, "(");
    EXPECT_EQ(h.console(), "prog.m(2):*** Error Missing  (()***\n");
    EXPECT_EQ(h.c.errorCount, 1u);
    EXPECT_EQ(morvel::getToken(h.c, text), morvel::TokEnd); // the ")" was consumed
}

// Reader under test, by name.
enum class Reader { Bracket, Group, Inner, Operand, First };

// Maps a table row to its reader, so that one loop can drive all five with the same checks.
TokenKind readWith(Reader reader, morvel::Compiler &c, morvel::TokenText &text) {
    switch (reader) {
    case Reader::Bracket:
        return morvel::readBracketGroup(c, text);
    case Reader::Group:
        return morvel::readGroup(c, text);
    case Reader::Inner:
        return morvel::readInnerGroup(c, text);
    case Reader::Operand:
        return morvel::readOperand(c, text);
    case Reader::First:
        return morvel::readFirstOperand(c, text);
    }
    // Not reached for the listed readers, but the function needs a return value after the switch.
    return morvel::TokEnd;
}

// Blanks after an opening bracket are dropped, while one before the closing bracket stays: "( hl
// )" becomes "(hl )". A blank behind "]" belongs to the text, as in "[bx] ". Inner strips one
// outer pair, so "((a))" gives "(a)". Operand joins a name or number with a following "[...]" and
// returns Name, but leaves a literal alone. First does the same and also removes the outer
// parentheses.
TEST(TokenizerTest, GroupReaders) {
    constexpr TokenKind Group = morvel::TokGroup;
    struct Row {
        Reader reader;
        const char *source;
        // "()" keeps its operator kind and is not a group.
        TokenKind kind;
        std::string text;
        std::string rest; // next token after the reader
    };
    // clang-format off
    const std::vector<Row> rows = {
        {Reader::Bracket, "[bx] ,ax\n", Group, "[bx] ", ","},
        {Reader::Bracket, "[ bx ]\n", Group, "[bx ]", ""},
        {Reader::Bracket, "x [y]\n", Name, "x", "["},
        {Reader::Group, "( hl )\n", Group, "(hl )", ""},
        {Reader::Group, "((a) b),c\n", Group, "((a) b)", ","},
        {Reader::Group, "(x [i] )\n", Group, "(x [i] )", ""},
        {Reader::Group, "() x\n", tokenPair('(', ')'), "()", "x"},
        {Reader::Group, "[a] b\n", Group, "[a] ", "b"},
        {Reader::Inner, "(hl)\n", Group, "hl", ""},
        {Reader::Inner, "( a + b ) c\n", Group, "a + b ", "c"},
        {Reader::Inner, "((a))\n", Group, "(a)", ""},
        {Reader::Inner, "5\n", Number, "5", ""},
        {Reader::Operand, "es:[bx],a\n", Name, "es:[bx]", ","},
        {Reader::Operand, "table[bx] ,a\n", Name, "table[bx] ", ","},
        {Reader::Operand, "5[ix]\n", Name, "5[ix]", ""},
        {Reader::Operand, "(hl),a\n", Name, "(hl)", ","},
        {Reader::Operand, "next: x\n", Name, "next", ":"},
        {Reader::Operand, "a::\n", Name, "a", "::"},
        {Reader::Operand, "'q'[x]\n", Literal, "'q'", "["},
        {Reader::Operand, ";\n", ';', ";", ""},
        {Reader::First, "(hl),a\n", Name, "hl", ","},
        {Reader::First, "(ix+5)\n", Name, "ix+5", ""},
        {Reader::First, "tab[bx]\n", Name, "tab[bx]", ""},
        {Reader::First, "a,b\n", Name, "a", ","},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.source);
        TranslatorHarness h(row.source);
        morvel::TokenText text;
        // Old content shows that each reader replaces the text instead of appending to it.
        text.append("old");
        EXPECT_EQ(readWith(row.reader, h.c, text), row.kind);
        EXPECT_EQ(text, row.text);
        morvel::TokenText next;
        // Reading on proves that the reader consumed its operand and nothing behind it. At the end
        // of input the text is empty, which matches a rest of "".
        morvel::getToken(h.c, next);
        EXPECT_EQ(next, row.rest);
        EXPECT_EQ(h.console(), "");
    }
}

TEST(TokenizerTest, GroupsMustEndOnTheirLine) {
    struct Row {
        Reader reader;
        const char *source;
        std::string console;
    };
    // For nested groups the innermost level reports first: "([a" complains about "]" and then
    // about ")".
    const std::vector<Row> rows = {
        {Reader::Group, "(a b\n)\n", "prog.m(1):*** Error  Missing  ())***\n"},
        {Reader::Inner, "(a\n", "prog.m(1):*** Error  Missing  ())***\n"},
        {Reader::Bracket, "[a\n]\n", "prog.m(1):*** Error  Missing  (])***\n"},
        // every open level reports, as each level's reader finds the line end
        {Reader::Group, "((a\n",
         "prog.m(1):*** Error  Missing  ())***\nprog.m(1):*** Error  Missing  ())***\n"},
        {Reader::Group, "([a\n",
         "prog.m(1):*** Error  Missing  (])***\nprog.m(1):*** Error  Missing  ())***\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.source);
        TranslatorHarness h(row.source);
        morvel::TokenText text;
        EXPECT_EQ(readWith(row.reader, h.c, text), morvel::TokEnd);
        EXPECT_EQ(h.console(), row.console);
        EXPECT_EQ(h.c.srcLineNo, 1u);
    }
}

// The source is held for the whole file, so texts read before a new line
// (a group that a comment carries on to the next line, a lookahead) stay.
TEST(TokenizerTest, TextsStayWhenTheLineChanges) {
    // The line end lies inside a comment, so it does not end the group; the whole comment counts
    // as a single blank.
    TranslatorHarness group("(a /*\r\n */ b)\r\n");
    morvel::TokenText text;
    EXPECT_EQ(morvel::readGroup(group.c, text), morvel::TokGroup);
    EXPECT_EQ(text, "(a b)");

    TranslatorHarness lookahead("a\r\nb\r\n");
    EXPECT_EQ(morvel::peekToken(lookahead.c).text, "a");
    // Moves to the second line while "a" is still held in the lookahead. The next getToken must
    // deliver that "a" first, and only then "b" from the new line.
    EXPECT_EQ(morvel::nextSourceLine(lookahead.c), 1); // as a statement at the line end does
    EXPECT_EQ(morvel::getToken(lookahead.c, text), Name);
    EXPECT_EQ(text, "a");
    EXPECT_EQ(morvel::getToken(lookahead.c, text), Name);
    EXPECT_EQ(text, "b");
}

// A text taken from the lookahead keeps what it read when the lookahead's
// own storage is used again (a rewritten number is a copy, not a view).
TEST(TokenizerTest, ATextTakenFromTheLookaheadStays) {
    // The characters behind "$" are not checked for being hex digits, so "$ret" is rewritten to 0
    // + ret + h.
    TranslatorHarness h("$ret x\n");
    morvel::peekToken(h.c);
    morvel::TokenText text;
    EXPECT_EQ(morvel::readOperand(h.c, text), Number);
    // This second peek overwrites the lookahead while text still holds the number taken from it.
    EXPECT_EQ(morvel::peekToken(h.c).text, "x");
    EXPECT_EQ(text, "0reth");
}

TEST(TokenizerTest, DeeplyNestedGroupNeedsNoDeepStack) {
    // One nested call per "(" would need 100,000 stack frames. The expected text has 200,001
    // characters.
    constexpr std::size_t depth = 100000;
    std::string group = std::string(depth, '(') + "a" + std::string(depth, ')');
    TranslatorHarness h(group + ",b\n");
    morvel::TokenText text;
    EXPECT_EQ(morvel::readGroup(h.c, text), morvel::TokGroup);
    EXPECT_EQ(text, group);
    EXPECT_EQ(morvel::getToken(h.c, text), ',');
}

TEST(TokenizerTest, LongLineKeepsEveryCharacter) {
    // Together with the literal of 3,002 characters, quotes included, this makes a line of 8,003
    // characters, none of which may be cut off.
    std::string name(5000, 'n');
    std::vector<Tok> expected = {{Name, name}, {Literal, "'" + std::string(3000, 'q') + "'"}};
    EXPECT_EQ(tokensOf(name + " '" + std::string(3000, 'q') + "'\n"), expected);
}

} // namespace
