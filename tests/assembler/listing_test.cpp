// Listing file: the line frame in every radix and list mode, byte fields with
// their flag characters, continuation rows, page headers and page breaks.
// The state of each line is set by hand; the expected text is counted out
// column by column (columns from 1: errors 1-2, line number 27-31, source 33).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing.h"
#include "talbrin_harness.h"

namespace talbrin {
namespace {

using talbrintest::blanks;
using talbrintest::ListingState;
using talbrintest::pageHeader;

// One source line as the line assembler and the code output leave it.
struct LineState {
    unsigned number;
    uint8_t mode;
    uint16_t value;
    std::string source;
    std::vector<uint8_t> bytes = {};
    std::vector<uint16_t> marks = {}; // empty: all 0
    std::string errors = "";
};

void listOne(Assembler &as, const LineState &line) {
    as.lineNumber = line.number;
    as.listMode = line.mode;
    as.listValue = line.value;
    std::snprintf(as.lineBuffer, sizeof as.lineBuffer, "%s", line.source.c_str());
    as.lineByteCount = static_cast<int>(line.bytes.size());
    for (size_t i = 0; i < line.bytes.size(); ++i) {
        as.lineBytes[i] = line.bytes[i];
        as.lineMarks[i] = i < line.marks.size() ? line.marks[i] : 0;
    }
    std::memset(as.lineErrors, 0, sizeof as.lineErrors);
    std::memcpy(as.lineErrors, line.errors.data(), line.errors.size());
    as.lineErrorCount = static_cast<int>(line.errors.size());
    listLine(as);
}

// Lists the lines on a fresh page 1 and returns the listing without its header.
std::string listBody(int radix, int flagLevel, const std::vector<LineState> &lines) {
    ListingState state;
    state.as->options.listRadix = static_cast<Radix>(radix);
    state.as->options.flagLevel = static_cast<FlagLevel>(std::min(flagLevel, 2));
    for (const LineState &line : lines)
        listOne(*state.as, line);
    std::string text = state.listing();
    std::string header = pageHeader(1);
    EXPECT_EQ(text.substr(0, header.size()), header);
    return text.substr(std::min(header.size(), text.size()));
}

// The three instruction lines of the worked example: start:: at 0 in _CODE,
// ext external; jp start and call ext carry a relocatable word.
const std::vector<LineState> workedExample = {
    {3, ListCode, 0x0000, "start:: ld a,#1", {0x3E, 0x01}},
    {4, ListCode, 0x0002, "jp start", {0xC3, 0x00, 0x00}, {0, 0x8000, 0xC000}},
    {5, ListCode, 0x0005, "call ext", {0xCD, 0x00, 0x00}, {0, 0x8000, 0xC000}},
};

TEST(Listing, WorkedExampleInEachRadix) {
    struct Row {
        int radix;
        int flagLevel; // 0 none, 1 f, 2 ff
        std::string expected;
    };
    const Row rows[] = {
        // Hexadecimal: address in columns 4-7, six fields of 3 in columns 8-25.
        {0, 0,
         "   0000 3E 01" + blanks(17) + "3 start:: ld a,#1\n" + "   0002 C3 00 00" + blanks(14) +
             "4 jp start\n" + "   0005 CD 00 00" + blanks(14) + "5 call ext\n"},
        {0, 1,
         "   0000 3E 01" + blanks(17) + "3 start:: ld a,#1\n" + "   0002 C3`00`00" + blanks(14) +
             "4 jp start\n" + "   0005 CD`00`00" + blanks(14) + "5 call ext\n"},
        {0, 2,
         "   0000 3E 01" + blanks(17) + "3 start:: ld a,#1\n" + "   0002 C3r00s00" + blanks(14) +
             "4 jp start\n" + "   0005 CDr00s00" + blanks(14) + "5 call ext\n"},
        // Octal: address in columns 4-9, four fields of 4 in columns 10-25.
        {1, 0,
         "   000000 076 001" + blanks(13) + "3 start:: ld a,#1\n" + "   000002 303 000 000" +
             blanks(9) + "4 jp start\n" + "   000005 315 000 000" + blanks(9) + "5 call ext\n"},
        {1, 2,
         "   000000 076 001" + blanks(13) + "3 start:: ld a,#1\n" + "   000002 303r000s000" +
             blanks(9) + "4 jp start\n" + "   000005 315r000s000" + blanks(9) + "5 call ext\n"},
        // Decimal: columns 3-4 blank, address in columns 5-9.
        {2, 0,
         "    00000 062 001" + blanks(13) + "3 start:: ld a,#1\n" + "    00002 195 000 000" +
             blanks(9) + "4 jp start\n" + "    00005 205 000 000" + blanks(9) + "5 call ext\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("radix " + std::to_string(row.radix) + ", flags " +
                     std::to_string(row.flagLevel));
        EXPECT_EQ(listBody(row.radix, row.flagLevel, workedExample), row.expected);
    }
    // The first line in hexadecimal, field by field.
    std::string text = listBody(0, 0, workedExample);
    std::string first = text.substr(0, text.find('\n'));
    EXPECT_EQ(first.substr(0, 2), "  ");                   // columns 1-2
    EXPECT_EQ(first.substr(2, 5), " 0000");                // columns 3-7
    EXPECT_EQ(first.substr(7, 18), " 3E 01" + blanks(12)); // columns 8-25
    EXPECT_EQ(first.substr(25, 7), "     3 ");             // column 26, 27-31, 32
    EXPECT_EQ(first.substr(32), "start:: ld a,#1");        // from column 33
}

TEST(Listing, ContinuationRowsCarryOnlyBytes) {
    std::vector<uint8_t> nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(listBody(0, 0, {{6, ListCode, 0x0010, ".byte 1,2,3,4,5,6,7,8,9", nine}}),
              "   0010 01 02 03 04 05 06" + blanks(5) + "6 .byte 1,2,3,4,5,6,7,8,9\n" + blanks(8) +
                  "07 08 09\n");
    EXPECT_EQ(listBody(1, 0, {{6, ListCode, 0x0010, ".byte 1,2,3,4,5,6,7,8,9", nine}}),
              "   000020 001 002 003 004" + blanks(5) + "6 .byte 1,2,3,4,5,6,7,8,9\n" + blanks(10) +
                  "005 006 007 010\n" + blanks(10) + "011\n");
    EXPECT_EQ(listBody(2, 0, {{6, ListCode, 0x0010, ".byte 1,2,3,4,5,6,7,8,9", nine}}),
              "    00016 001 002 003 004" + blanks(5) + "6 .byte 1,2,3,4,5,6,7,8,9\n" + blanks(10) +
                  "005 006 007 008\n" + blanks(10) + "009\n");
}

TEST(Listing, RowWidthBoundaries) {
    struct Row {
        int radix;
        size_t count;
        std::string expected;
    };
    const Row rows[] = {
        // a full first row and no continuation
        {0, 6, "   0000 00 01 02 03 04 05" + blanks(5) + "1 b\n"},
        {1, 4, "   000000 000 001 002 003" + blanks(5) + "1 b\n"},
        {2, 4, "    00000 000 001 002 003" + blanks(5) + "1 b\n"},
        // one byte more: a continuation row with a single field
        {0, 7, "   0000 00 01 02 03 04 05" + blanks(5) + "1 b\n" + blanks(8) + "06\n"},
        {1, 5, "   000000 000 001 002 003" + blanks(5) + "1 b\n" + blanks(10) + "004\n"},
        {2, 5, "    00000 000 001 002 003" + blanks(5) + "1 b\n" + blanks(10) + "004\n"},
        // two full rows
        {0, 12,
         "   0000 00 01 02 03 04 05" + blanks(5) + "1 b\n" + blanks(8) + "06 07 08 09 0A 0B\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("radix " + std::to_string(row.radix) + ", " + std::to_string(row.count) +
                     " bytes");
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < row.count; ++i)
            bytes.push_back(static_cast<uint8_t>(i));
        EXPECT_EQ(listBody(row.radix, 0, {{1, ListCode, 0, "b", bytes}}), row.expected);
    }
}

TEST(Listing, AFullLineOf128BytesGivesTwentyOneContinuationRows) {
    constexpr int lineBytes = 128; // the most a line holds for the listing
    std::vector<uint8_t> bytes;
    for (int i = 0; i < lineBytes; ++i)
        bytes.push_back(static_cast<uint8_t>(i));
    std::string text = listBody(0, 0, {{1, ListCode, 0, ".ascii /.../", bytes}});
    std::string expected = "   0000 00 01 02 03 04 05" + blanks(5) + "1 .ascii /.../\n";
    for (int row = 1; row * 6 < lineBytes; ++row) {
        std::string line = blanks(7);
        for (int i = row * 6; i < std::min(row * 6 + 6, lineBytes); ++i) {
            char field[12];
            std::snprintf(field, sizeof field, " %02X", i);
            line += field;
        }
        expected += line + "\n";
    }
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.substr(text.size() - 15), "\n        7E 7F\n");
}

TEST(Listing, ByteAndAddressDigitsInEachRadix) {
    std::vector<uint8_t> bytes = {0x00, 0x7F, 0x80, 0xFF};
    EXPECT_EQ(listBody(0, 0, {{9, ListCode, 0xFFFF, "x", bytes}}),
              "   FFFF 00 7F 80 FF" + blanks(11) + "9 x\n");
    EXPECT_EQ(listBody(1, 0, {{9, ListCode, 0xFFFF, "x", bytes}}),
              "   177777 000 177 200 377" + blanks(5) + "9 x\n");
    EXPECT_EQ(listBody(2, 0, {{9, ListCode, 0xFFFF, "x", bytes}}),
              "    65535 000 127 128 255" + blanks(5) + "9 x\n");
}

TEST(Listing, SourceOnlyLines) {
    // 26 blanks (two error columns and 24), the line number, a blank, the text.
    EXPECT_EQ(listBody(0, 0, {{1, ListSource, 0x1234, "; comment"}}), blanks(30) + "1 ; comment\n");
    EXPECT_EQ(listBody(1, 0, {{1, ListSource, 0x1234, "; comment"}}), blanks(30) + "1 ; comment\n");
    EXPECT_EQ(listBody(2, 0, {{1, ListSource, 0x1234, "; comment"}}), blanks(30) + "1 ; comment\n");
    // An empty line keeps the blank after the line number.
    EXPECT_EQ(listBody(0, 0, {{2, ListSource, 0, ""}}), blanks(30) + "2 \n");
    // Line numbers of more than five digits widen the frame.
    EXPECT_EQ(listBody(0, 0, {{123456, ListSource, 0, "nop"}}), blanks(26) + "123456 nop\n");
}

TEST(Listing, ValueLines) {
    EXPECT_EQ(listBody(0, 0, {{7, ListValue, 0x1234, "x = 0x1234"}}),
              "   1234" + blanks(23) + "7 x = 0x1234\n");
    EXPECT_EQ(listBody(1, 0, {{7, ListValue, 0x1234, "x = 0x1234"}}),
              "   011064" + blanks(21) + "7 x = 0x1234\n");
    EXPECT_EQ(listBody(2, 0, {{7, ListValue, 0x1234, "x = 0x1234"}}),
              "    04660" + blanks(21) + "7 x = 0x1234\n");
    // A value line shows no bytes, even when the line emitted some.
    EXPECT_EQ(listBody(0, 0, {{8, ListValue, 0x0003, "lab:", {0xAA}}}),
              "   0003" + blanks(23) + "8 lab:\n");
}

TEST(Listing, ReserveLineShowsAnEmptyByteField) {
    EXPECT_EQ(listBody(0, 0, {{9, ListCode, 0x0010, ".blkb 10"}}),
              "   0010" + blanks(23) + "9 .blkb 10\n");
    EXPECT_EQ(listBody(1, 0, {{9, ListCode, 0x0010, ".blkb 10"}}),
              "   000020" + blanks(21) + "9 .blkb 10\n");
}

TEST(Listing, ErrorColumns) {
    EXPECT_EQ(listBody(0, 0, {{4, ListSource, 0, "x", {}, {}, "u"}}), "u" + blanks(29) + "4 x\n");
    // Three letters: only the first two are shown.
    EXPECT_EQ(listBody(0, 0, {{4, ListCode, 0x0002, "jp zz", {0xC3, 0, 0}, {}, "uar"}}),
              "ua 0002 C3 00 00" + blanks(14) + "4 jp zz\n");
    EXPECT_EQ(listBody(0, 0, {{4, ListValue, 0x0000, ".if zz", {}, {}, "uq"}}),
              "uq 0000" + blanks(23) + "4 .if zz\n");
}

TEST(Listing, MarkCharacters) {
    struct Row {
        uint16_t mark;
        const char *byLevel; // flag character with no f, f, ff
    };
    const Row rows[] = {
        {0x0000, "   "}, // absolute byte
        {0x8000, " `r"}, // low byte of a relocatable word
        {0xC000, " `s"}, // high byte of a relocatable word
        {0x8009, " `r"}, // relocatable byte
        {0x800D, " `p"}, // pc-relative byte
        {0x000D, "   "}, // mode bits without MarkRelocatable
    };
    for (const Row &row : rows) {
        for (int level = 0; level < 3; ++level) {
            SCOPED_TRACE("mark " + std::to_string(row.mark) + ", level " + std::to_string(level));
            std::string flag(1, row.byLevel[level]);
            EXPECT_EQ(listBody(0, level, {{1, ListCode, 0, "x", {0x3E}, {row.mark}}}),
                      "   0000" + flag + "3E" + blanks(15) + "     1 x\n");
        }
    }
}

TEST(Listing, ByteRowsInEachRadixWithFlags) {
    // The first row is padded to its full width; a continuation row ends after its last byte.
    const std::vector<uint8_t> bytes = {0x3E, 0x01, 2, 3, 4, 5, 6, 7};
    const std::vector<uint16_t> marks = {0, 0x8009, 0, 0, 0, 0, 0, 0};
    struct Row {
        int radix;
        size_t count;
        std::string expected;
    };
    const Row rows[] = {
        {0, 2, "   0000 3Er01" + blanks(12) + "     1 x\n"},
        {0, 8, "   0000 3Er01 02 03 04 05     1 x\n" + blanks(7) + " 06 07\n"},
        {0, 0, "   0000" + blanks(18) + "     1 x\n"},
        {1, 1, "   000000 076" + blanks(12) + "     1 x\n"},
        {2, 6, "    00000 062r001 002 003     1 x\n" + blanks(9) + " 004 005\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expected);
        std::vector<uint8_t> shown(bytes.begin(), bytes.begin() + static_cast<long>(row.count));
        EXPECT_EQ(listBody(row.radix, 2, {{1, ListCode, 0, "x", shown, marks}}), row.expected);
    }
}

TEST(Listing, NothingListedWithoutModeFileOrPassTwo) {
    // Neither line is listed nor begins a page: the first listed line is on page 1.
    ListingState state;
    listOne(*state.as, {1, ListNone, 0, ".page"});
    state.as->pass = 1;
    listOne(*state.as, {2, ListCode, 0, "nop", {0}});
    state.as->pass = 2;
    listOne(*state.as, {3, ListSource, 0, "; x"});
    EXPECT_EQ(state.listing(), pageHeader(1) + blanks(30) + "3 ; x\n");

    ListingState noFile; // without a listing file nothing is written anywhere
    noFile.as->listFile.reset();
    listOne(*noFile.as, {1, ListCode, 0, "nop", {0}});
    EXPECT_EQ(noFile.symbols(), "");
}

TEST(Listing, HeaderCarriesTitleAndSubtitle) {
    ListingState state;
    std::snprintf(state.as->titleText, sizeof state.as->titleText, "Monitor program");
    std::snprintf(state.as->subtitleText, sizeof state.as->subtitleText, "Serial driver");
    listOne(*state.as, {1, ListSource, 0, "; x"});
    EXPECT_EQ(state.listing(),
              "\fTalbrin Assembler V01.50  (Zilog Z80 / Hitachi HD64180), page 1.\n"
              "Monitor program\n"
              "Serial driver\n"
              "\n" +
                  blanks(30) + "1 ; x\n");
}

TEST(Listing, TheFiftySeventhLineStartsANewPage) {
    ListingState state;
    std::snprintf(state.as->titleText, sizeof state.as->titleText, "T");
    std::snprintf(state.as->subtitleText, sizeof state.as->subtitleText, "S");
    std::string expected = pageHeader(1, "T", "S");
    for (unsigned n = 1; n <= 58; ++n) {
        if (n == 57)
            expected += pageHeader(2, "T", "S");
        listOne(*state.as, {n, ListSource, 0, "; line"});
        std::string number = std::to_string(n);
        expected += blanks(31 - number.size()) + number + " ; line\n";
    }
    EXPECT_EQ(state.listing(), expected);
}

TEST(Listing, ContinuationRowsCountTowardsThePage) {
    ListingState state;
    std::string expected = pageHeader(1);
    for (unsigned n = 1; n <= 55; ++n) {
        listOne(*state.as, {n, ListSource, 0, ""});
        std::string number = std::to_string(n);
        expected += blanks(31 - number.size()) + number + " \n";
    }
    // Line 56 of the page is the first row; its continuation row is the 57th.
    listOne(*state.as, {56, ListCode, 0x0100, ".byte 1,2,3,4,5,6,7", {1, 2, 3, 4, 5, 6, 7}});
    expected += "   0100 01 02 03 04 05 06" + blanks(4) + "56 .byte 1,2,3,4,5,6,7\n";
    expected += pageHeader(2) + blanks(8) + "07\n";
    EXPECT_EQ(state.listing(), expected);
}

TEST(Listing, PageLinesSetToSixtyStartsANewPage) {
    ListingState state;
    listOne(*state.as, {1, ListSource, 0, "a"});
    state.as->pageLines = 60; // as .page, .include and the end of an include file do
    listOne(*state.as, {3, ListSource, 0, "b"});
    EXPECT_EQ(state.listing(),
              pageHeader(1) + blanks(30) + "1 a\n" + pageHeader(2) + blanks(30) + "3 b\n");
}

TEST(Listing, PageCheckCountsLines) {
    // The 60th line counted on a page starts the next; so does any count past it.
    ListingState state;
    state.as->pageLines = 59;
    pageCheck(*state.as, *state.as->listFile);
    pageCheck(*state.as, *state.as->listFile);
    state.as->pageLines = 75;
    pageCheck(*state.as, *state.as->listFile);
    EXPECT_EQ(state.listing(), pageHeader(1) + pageHeader(2));
}

TEST(Listing, LongestSourceLineIsListedWhole) {
    std::string source(127, 'x'); // the longest line a source line gives
    EXPECT_EQ(listBody(0, 0, {{1, ListSource, 0, source}}), blanks(30) + "1 " + source + "\n");
}

} // namespace
} // namespace talbrin
