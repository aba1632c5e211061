// Line assembler on the library: the list mode (and listed value) that each
// statement and directive leaves for the listing, and the state set by the
// directives whose effect shows in no object file (.title, .sbttl, .module,
// .radix, .page, conditionals, .include).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "diagnostics.h"
#include "line_assembler.h"
#include "line_source.h"
#include "run_program.h"
#include "tables.h"

namespace talbrin {
namespace {

// An Assembler at the start of pass 0, tables built.
std::unique_ptr<Assembler> passZero() {
    auto as = std::make_unique<Assembler>();
    initTables(*as);
    as->symbols.dot.area = &as->symbols.defaultArea;
    as->symbols.localScope = &as->symbols.dot;
    return as;
}

// Assembles each line of text (separated by '\n') as the driver would.
void assembleLines(Assembler &as, const std::string &text) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::snprintf(as.input.lineBuffer, sizeof as.input.lineBuffer, "%s",
                      text.substr(start, end - start).c_str());
        as.input.lineCursor = 0;
        as.errors.lineErrorCount = 0;
        as.errors.lineErrors[0] = '\0';
        try {
            assembleLine(as);
        } catch (const LineAbandoned &) {
        }
        start = end + 1;
    }
}

TEST(LineAssembler, ListModes) {
    struct Case {
        const char *lines; // the last line is the one checked
        int mode;
        int value; // listValue, -1: not checked
        const char *errors = "";
    };
    // clang-format off
    const Case cases[] = {
        {"", ListSource, 0},
        {"; only a comment", ListSource, 0},
        {"\t.blkb 5\nlab:", ListValue, 5},
        {"\t.blkb 5\nlab:\tnop", ListCode, 5},
        {"x = 5", ListValue, 5},
        {"x == 0x1234", ListValue, 0x1234},
        {"x = 5 nop", ListCode, -1},
        {"\t.byte 1", ListCode, 0},
        {"\t.db 1", ListCode, -1},
        {"\tdw 1", ListCode, -1},
        {"\t.word 1", ListCode, -1},
        {"\t.ascii /a/", ListCode, -1},
        {"\t.asciz /a/", ListCode, -1},
        {"\t.blkb 2", ListCode, -1},
        {"\t.blkw 2", ListCode, -1},
        {"\tds 2", ListCode, -1},
        {"\t.area D", ListSource, -1},
        {"\t.globl g", ListSource, -1},
        {"\tpublic g", ListSource, -1},
        {"\t.title T", ListSource, -1},
        {"\t.sbttl S", ListSource, -1},
        {"\t.page", ListNone, -1},
        {"\t.if 7", ListValue, 7},
        {"\t.if 0\n\t.else", ListSource, -1},
        {"\t.if 0\n\t.endif", ListSource, -1},
        {"\t.if 0\n\tnop", ListSource, -1},
        {"\t.if 0\nlab:\tnop", ListSource, -1},
        {"\t.if 0\n\t.if 5", ListValue, 5},
        {"\t.byte 1\n\t.even", ListSource, -1},
        {"\t.odd", ListSource, -1},
        {"\t.radix x", ListSource, -1},
        {"\t.module m", ListSource, -1},
        {"\t.area A(ABS)\n\t.org 4", ListSource, -1},
        {"\t.include /no such file/", ListSource, -1, "i"},
        {"\tbogus", ListCode, -1, "o"},
        {"\t. = 0x100", ListValue, 0x100, "."},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        auto as = passZero();
        assembleLines(*as, c.lines);
        EXPECT_EQ(as->listing.listMode, c.mode);
        if (c.value >= 0) {
            EXPECT_EQ(as->listing.listValue, c.value);
        }
        EXPECT_STREQ(as->errors.lineErrors, c.errors);
    }
}

// Every directive that can raise q sets its own list mode only once it has
// finished; abandoned by q, its line keeps the mode it had when q struck:
// ListCode on an assembled line, ListSource on a skipped one.
TEST(LineAssembler, DirectivesAbandonedByQKeepTheLineListMode) {
    struct Case {
        const char *lines; // the last line is the one checked
        int mode;
    };
    // clang-format off
    const Case cases[] = {
        {"\t.byte 1, (", ListCode},
        {"\t.word (", ListCode},
        {"\t.ascii", ListCode},
        {"\t.asciz /a", ListCode},
        {"\t.blkb (", ListCode},
        {"\t.blkw 1 + (", ListCode},
        {"\t.area", ListCode},
        {"\t.area D(ABS", ListCode},
        {"\t.area D(5)", ListCode},
        {"\t.globl a,", ListCode},
        {"\t.radix k", ListCode},
        {"\t.area A(ABS)\n\t.org (", ListCode},
        {"\t.module", ListCode},
        {"\t.if (", ListCode},
        {"lab:\t.if 1 + (", ListCode},
        {"\t.if 0\n\t.if (", ListSource},
        {"\t.if 1\n\t.else\n\t.if 2 * (", ListSource},
        {"\t.if 0\n\t.else\n\t.if (", ListCode},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        auto as = passZero();
        assembleLines(*as, c.lines);
        EXPECT_EQ(as->listing.listMode, c.mode);
        EXPECT_STREQ(as->errors.lineErrors, "q");
    }
}

TEST(LineAssembler, TextsModuleRadixAndPage) {
    auto as = passZero();
    assembleLines(*as, "\t.title  Text ; with comment\n\t.sbttl " + std::string(70, 's'));
    EXPECT_STREQ(as->listing.titleText, "Text ; with comment");
    EXPECT_EQ(std::string(as->listing.subtitleText), std::string(63, 's'));

    assembleLines(*as, "\t.module first\n\t.module Second9X");
    EXPECT_EQ(nameText(as->statements.moduleName),
              "Second9X"); // the last .module of pass 0 names it
    EXPECT_STREQ(as->errors.lineErrors, "m");

    const std::pair<const char *, int> radixes[] = {
        {"b", 2},  {"O", 8},  {"q", 8}, {"@", 8},    {"d", 10},
        {"H", 16}, {"x", 16}, {"", 10}, {"; c", 10},
    };
    for (const auto &[letter, radix] : radixes) {
        SCOPED_TRACE(letter);
        as->statements.radix = 3;
        assembleLines(*as, std::string("\t.radix ") + letter);
        EXPECT_EQ(as->statements.radix, radix);
        EXPECT_STREQ(as->errors.lineErrors, "");
    }

    as->listing.pageLines = 12;
    assembleLines(*as, "\t.if 0\n\t.page\n\t.endif");
    EXPECT_EQ(as->listing.pageLines, 60u); // .page acts even while skipping
    EXPECT_EQ(as->statements.skipLevel, 0);
}

TEST(LineAssembler, IncludeOpensTheFileAsWritten) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "part.inc", "\t.byte 1\n");
    auto as = passZero();
    as->listing.pageLines = 3;
    std::string path = (dir / "part.inc").string();
    ASSERT_GT(path.size(), 14u); // a name longer than 14 characters is taken whole
    assembleLines(*as, "\t.include '" + path + "'");
    EXPECT_EQ(as->listing.listMode, ListNone);
    EXPECT_EQ(as->listing.pageLines, 60u);
    EXPECT_STREQ(as->errors.lineErrors, "");
    ASSERT_TRUE(nextLine(*as)); // the included file's line comes next
    EXPECT_STREQ(as->input.lineBuffer, "\t.byte 1");
}

TEST(LineAssembler, ConditionalNesting) {
    struct Case {
        const char *lines;
        int ifDepth;
        int skipLevel;
    };
    // clang-format off
    const Case cases[] = {
        {"\t.if 0", 1, 1},
        {"\t.if 0\n\t.else", 1, 0},
        {"\t.if 1\n\t.else", 1, 1},
        {"\t.if 0\n\t.if 1\n\t.else", 2, 2}, // nothing inside a skipped .if is assembled
        {"\t.if 0\n\t.if 1\n\t.endif", 1, 1},
        {"\t.if 1\n\t.if 0\n\t.endif\n\t.endif", 0, 0},
        // a second .else (error i) leaves the level below zero; .endif restores it, and
        // a nested .else compares with it as it is
        {"\t.if 0\n\t.else\n\t.else\n\t.if 1\n\t.endif", 1, -1},
        {"\t.if 0\n\t.else\n\t.else\n\t.if 0\n\t.else", 2, -1},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        auto as = passZero();
        assembleLines(*as, c.lines);
        EXPECT_EQ(as->statements.ifDepth, c.ifDepth);
        EXPECT_EQ(as->statements.skipLevel, c.skipLevel);
        EXPECT_STREQ(as->errors.lineErrors, "");
    }
}

} // namespace
} // namespace talbrin
