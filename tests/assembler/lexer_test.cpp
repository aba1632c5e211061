// Lexer on the library: the name reader, blanks, the end of the line, quoted
// text with its escapes, and the character classes.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "lexer.h"
#include "tables.h"
#include "talbrin_harness.h"

namespace talbrin {
namespace {

using talbrintest::freshTables;

// Puts text into lineBuffer with the cursor at its start.
void setLine(Assembler &as, const char *text) {
    std::snprintf(as.input.lineBuffer, sizeof as.input.lineBuffer, "%s", text);
    as.input.lineCursor = 0;
}

TEST(Lexer, StringCharacters) {
    auto as = freshTables();
    struct Case {
        const char *text;
        std::vector<int> values; // results of getStringChar('/') until the end mark
        const char *rest;        // what is left on the line
    };
    const Case cases[] = {
        {"\\101/x", {65}, "x"},
        {"\\7x/", {7, 'x'}, ""},
        {"\\q\\N\\8\\\\\\//", {'q', 'N', '8', '\\', '/'}, ""},
        {"\\b\\f\\n\\r\\t/", {8, 12, 10, 13, 9}, ""},
        {"\\377\\400\\0/", {255, 0, 0}, ""},
        {"\xE9\x80/", {0xE9, 0x80}, ""},
        {"ab/cd", {'a', 'b'}, "cd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        setLine(*as, c.text);
        std::vector<int> got;
        for (int v = getStringChar(*as, '/'); v != StringEnd; v = getStringChar(*as, '/'))
            got.push_back(v);
        EXPECT_EQ(got, c.values);
        EXPECT_STREQ(as->input.lineBuffer + as->input.lineCursor, c.rest);
    }
    setLine(*as, "a\\");
    EXPECT_EQ(getStringChar(*as, -1), 'a');
    EXPECT_EQ(getStringChar(*as, -1), 0); // a backslash at the end of the line
    EXPECT_THROW(getStringChar(*as, -1), LineAbandoned);
    EXPECT_STREQ(as->errors.lineErrors, "q");
}

TEST(Lexer, NamesBlanksAndClasses) {
    auto as = freshTables();
    Name name;
    setLine(*as, "  \tabcdefghijk+1");
    getIdentifier(*as, name, -1);
    EXPECT_EQ(nameText(name), "abcdefgh");
    EXPECT_EQ(getChar(*as), '+');
    setLine(*as, "\f x");
    EXPECT_THROW(getIdentifier(*as, name, -1), LineAbandoned);

    setLine(*as, "  ; comment");
    EXPECT_FALSE(moreOnLine(*as));
    EXPECT_EQ(nextSignificant(*as), 0);
    setLine(*as, "x");
    EXPECT_EQ(getChar(*as), 'x');
    EXPECT_EQ(getChar(*as), 0);
    EXPECT_EQ(getChar(*as), 0); // stays at the end
    ungetChar(*as, 0);
    EXPECT_EQ(as->input.lineCursor, 1);

    EXPECT_EQ(charClass('$'), ClassLetter);
    EXPECT_EQ(charClass('_'), ClassLetter);
    EXPECT_EQ(charClass('A'), ClassLetter | ClassHex);
    EXPECT_EQ(charClass('f'), ClassLetter | ClassHex);
    EXPECT_EQ(charClass('g'), ClassLetter);
    EXPECT_EQ(charClass('0'), ClassDigit | ClassHex);
    EXPECT_EQ(charClass('9'), ClassDigit | ClassHex);
    for (int c : {' ', '\t', '\f',   '!', '#', '(', ',', ':', ';', '=', '?', '@', '[',
                  '`', '~',  '\x7F', '^', '+', '-', '*', '/', '%', '&', '|', '<', '>'})
        EXPECT_EQ(charClass(c), 0) << c;
    for (int c = 128; c < 256; ++c)
        EXPECT_EQ(charClass(c), 0) << c;
}

} // namespace
} // namespace talbrin
