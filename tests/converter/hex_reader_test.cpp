// Unit tests of the input side: hexadecimal digits, pairs and words, the
// "%x" scan, readLine's lines (whole, with only their start kept), read failures,
// and the record checks of parseRecord.
#include "hex_reader.h"

#include "run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace quillon {
namespace {

// A read-only FILE holding bytes (tmpfile, so that empty input works too).
std::FILE *fileWith(const std::string &bytes) {
    std::FILE *file = std::tmpfile();
    // The gtest ASSERT_ macros return without a value, so they cannot stand in a function that
    // returns a pointer; EXPECT_ is used here instead.
    EXPECT_NE(file, nullptr);
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    // After the write the position stands at the end. Without going back, a reader would find end
    // of file at once, and C requires a repositioning between writing and reading the same stream.
    std::rewind(file);
    return file;
}

// Every line readLine gives for bytes, with the line number each one starts on.
struct ReadLines {
    // The two vectors run in parallel: numbers[i] belongs to lines[i].
    std::vector<std::string> lines;
    std::vector<int> numbers;
};
ReadLines readAllLines(const std::string &bytes) {
    InputReader reader(fileWith(bytes));
    ReadLines result;
    InputLine line;
    while (reader.readLine(line)) {
        result.lines.push_back(line.text);
        // The number is asked for after the read, so it is that of the line just returned, not of
        // the next one.
        result.numbers.push_back(reader.lineNumber());
    }
    return result;
}

// A record line as readLine gives it: all of text kept, the rest blank or not.
InputLine recordLine(const std::string &text, bool restBlank = true) {
    // With restBlank false the length is one more than the kept text, standing for a single
    // cut-off character that is not blank: ":00000001FF " keeps 12 characters and has length 13.
    return InputLine{text, text.size() + (restBlank ? 0 : 1), restBlank};
}

TEST(HexDigit, AcceptsExactlyTheHexadecimalDigits) {
    const std::string digits = "0123456789ABCDEFabcdef";
    // Parallel to digits: index 10 is 'A' and index 16 is 'a', and both give 10.
    const int values[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                          11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    // All 256 byte values are tried. Where char is signed, those from 128 on reach hexDigit as
    // negative numbers. NUL expects -1 too, because find does not see the string's terminator.
    for (int c = 0; c < 256; ++c) {
        auto position = digits.find(static_cast<char>(c));
        int expected = position == std::string::npos ? -1 : values[position];
        EXPECT_EQ(hexDigit(static_cast<char>(c)), expected) << "character " << c;
    }
}

TEST(HexByte, ReadsTwoDigitsAndNeverPastTheEnd) {
    struct Row {
        std::string text;
        std::size_t pos;
        int expected;
    };
    // A blank or a sign makes the pair invalid, though "%x" would take both. The last three rows
    // start on the final digit, at the end and well past it; each must give -1 without reading
    // outside the text.
    const Row rows[] = {
        {"00", 0, 0x00}, {"FF", 0, 0xFF}, {"ff", 0, 0xFF}, {"aB", 0, 0xAB}, {"x7F", 1, 0x7F},
        {"G0", 0, -1},   {"0G", 0, -1},   {" 1", 0, -1},   {"+1", 0, -1},   {"0", 0, -1},
        {"", 0, -1},     {"12", 1, -1},   {"12", 2, -1},   {"12", 9, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("\"" + row.text + "\" at " + std::to_string(row.pos));
        EXPECT_EQ(hexByte(row.text, row.pos), row.expected);
    }
}

TEST(HexWord, ReadsFourDigitsHighPairFirst) {
    struct Row {
        std::string text;
        std::size_t pos;
        int expected;
    };
    // One bad pair spoils the word, whether it is the low one (12G4) or the high one (G234). The
    // expected value is an int so that 0xFFFF stays distinct from -1.
    const Row rows[] = {
        {"1234", 0, 0x1234}, {"abcd", 0, 0xABCD}, {":0001", 1, 0x0001}, {"FFFF", 0, 0xFFFF},
        {"123", 0, -1},      {"12G4", 0, -1},     {"G234", 0, -1},      {"1234", 1, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("\"" + row.text + "\" at " + std::to_string(row.pos));
        EXPECT_EQ(hexWord(row.text, row.pos), row.expected);
    }
}

TEST(ScanHex, ReadsLikePercentXAndKeepsSixteenBits) {
    struct Row {
        std::string text;
        std::uint16_t expected;
    };
    // Unlike hexWord, bad input gives 0 here and not -1, so a caller cannot tell it from a written
    // zero. For "-1" the negated value is all ones, of which the low 16 bits are 0xFFFF.
    const Row rows[] = {
        {"; 1A2B START", 0x1A2B}, // stops at the blank before the name
        {"; beef", 0xBEEF},       // lower case
        {"; 12345", 0x2345},      // more than 16 bits: the low 16 stay
        {";  0x1F x", 0x001F},    // "%x" skips blanks and takes a 0x prefix
        {"; -1", 0xFFFF},         // and a sign
        {"; G1", 0x0000},         // no digit at all
        {";", 0x0000},            // the column lies past the end
        {"", 0x0000},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        // Column 2 counts from zero, so the scan starts just after the "; ".
        EXPECT_EQ(scanHex(row.text, 2), row.expected);
    }
}

TEST(ReadLine, ReadsWholeLines) {
    const std::string x255(255, 'x');
    struct Row {
        const char *what;
        std::string input;
        std::vector<std::string> lines;
    };
    // In the NUL row the explicit lengths keep the literals from ending at the NUL. In the last
    // row 520 x and the y make 521 kept characters and the z is cut; if the CR counted, the y
    // would be lost as well.
    const Row rows[] = {
        {"lines end at LF", "ab\ncd\n", {"ab", "cd"}},
        {"last line without LF is read", "ab\ncd", {"ab", "cd"}},
        {"empty input", "", {}},
        {"empty lines", "\n\n", {"", ""}},
        {"CR LF reads as LF", "ab\r\ncd\r\n", {"ab", "cd"}},
        {"CR dropped anywhere", "a\rb\r\r\n\rc\n", {"ab", "c"}},
        {"only CRs after the last LF make no line", "ab\n\r\r", {"ab"}},
        {"NUL is an ordinary character", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
        {"255 characters then LF", x255 + "\n", {x255}},
        {"256 characters", x255 + "y\n:0\n", {x255 + "y", ":0"}},
        {"long last line without LF", x255 + x255 + "zz", {x255 + x255 + "zz"}},
        {"dropped CRs do not count",
         std::string(520, 'x') + "\ryz\n",
         {std::string(520, 'x') + "y"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(readAllLines(row.input).lines, row.lines);
    }
}

TEST(ReadLine, NumbersLinesByLineFeeds) {
    // The empty line and the 300-character line each count once, and the final q has a number
    // although no line feed ends it.
    ReadLines read = readAllLines("a\n\nb\n" + std::string(300, 'x') + "\nq");
    EXPECT_EQ(read.numbers, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(ReadLine, KeepsTheStartOfALineAndChecksTheRest) {
    const std::string x521(521, 'x');
    struct Row {
        const char *what;
        std::string input;
        std::string text;
        std::uint64_t length;
        bool restBlank;
        std::uint64_t restFault = 0; // where the first character other than a blank or TAB is
    };
    const Row rows[] = {
        {"521 characters are kept whole", x521 + "\n", x521, 521, true},
        {"blanks and TABs after them", x521 + " \t \n", x521, 524, true},
        {"a character after them", x521 + "  y \n", x521, 525, false, 523},
        {"CRs are not characters of the line", x521 + "\r \r\r\n", x521, 522, true},
        {"a megabyte", x521 + std::string(1 << 20, ' ') + "z\n", x521, 521 + (1 << 20) + 1, false,
         521 + (1 << 20)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        InputReader reader(fileWith(row.input + "next\n"));
        InputLine line;
        ASSERT_TRUE(reader.readLine(line));
        EXPECT_EQ(line.text, row.text);
        EXPECT_EQ(line.length, row.length);
        EXPECT_EQ(line.restBlank, row.restBlank);
        EXPECT_EQ(line.restFault, row.restFault);
        EXPECT_LT(line.text.capacity(), 4096u); // the rest of the line was never stored
        ASSERT_TRUE(reader.readLine(line));
        EXPECT_EQ(line.text, "next");
        EXPECT_TRUE(line.restBlank);
    }
}

TEST(InputReader, EveryReadIsCheckedForErrors) {
    // The read that brought the end record also failed: that ends the input as a
    // failure, not as its end, even though the conversion would need no further read.
    for (const std::string &before : {std::string(), std::string(":00000001FF\n")}) {
        // Both ways of reading are tried, since a false from readLine and a 0 from readBlock also
        // mean a normal end of input. Only failed() tells the two apart.
        for (bool lines : {true, false}) {
            SCOPED_TRACE(before + (lines ? "lines" : "blocks"));
            std::string bytes = before;
            std::FILE *failing = testsupport::failingAfter(bytes);
            ASSERT_NE(failing, nullptr);
            InputReader reader(failing);
            InputLine line;
            std::uint8_t block[64];
            if (lines)
                EXPECT_FALSE(reader.readLine(line));
            else
                EXPECT_EQ(reader.readBlock(block, sizeof block), 0u);
            EXPECT_TRUE(reader.failed());
        }
    }
    // The end of a file is no failure.
    InputReader reader(fileWith(":00000001FF"));
    InputLine line;
    EXPECT_TRUE(reader.readLine(line));
    EXPECT_FALSE(reader.readLine(line));
    EXPECT_FALSE(reader.failed());
}

TEST(ReadLine, LinesAcrossTheReadBuffer) {
    // 20000 lines of 9 characters: 200000 bytes, several buffer refills.
    std::string input;
    for (int i = 0; i < 20000; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "L%08d\n", i);
        input += line;
    }
    ReadLines read = readAllLines(input);
    // ASSERT, because the loop below indexes the vector and must not run on a shorter one.
    ASSERT_EQ(read.lines.size(), 20000u);
    // Steps of 997 compare 21 lines, up to 19940. The last line is not among them and is checked
    // on its own.
    for (int i = 0; i < 20000; i += 997) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "L%08d", i);
        EXPECT_EQ(read.lines[i], expected);
    }
    EXPECT_EQ(read.lines.back(), "L00019999");
}

TEST(ReadBlock, GivesTheBytesAfterTheLastLine) {
    // The explicit length of 9 keeps the NUL and what follows it. readBlock must go on right
    // behind the line feed where readLine stopped, and hand over the CR that readLine would have
    // dropped.
    InputReader reader(fileWith(std::string("one\n\r\0two", 9)));
    InputLine line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line.text, "one");
    std::uint8_t block[16];
    std::size_t got = reader.readBlock(block, sizeof block);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(block), got), std::string("\r\0two", 5));
    // A block larger than what is left comes back short; only the next call gives 0, the sign of
    // the end.
    EXPECT_EQ(reader.readBlock(block, sizeof block), 0u);
}

TEST(ReadBlock, CopiesEveryByte) {
    std::string all;
    for (int i = 0; i < 70000; ++i)
        all.push_back(static_cast<char>(i * 7));
    InputReader reader(fileWith(all));
    std::string copied;
    std::uint8_t block[5000];
    // Only the got bytes are appended, since a short block still holds older bytes behind them. As
    // 7 is odd, the input runs through all 256 byte values.
    while (std::size_t got = reader.readBlock(block, sizeof block))
        copied.append(reinterpret_cast<char *>(block), got);
    EXPECT_EQ(copied, all);
}

TEST(ParseRecord, DecodesTheFields) {
    HexRecord record;
    ASSERT_EQ(parseRecord(recordLine(":0301F00041424346"), record), std::nullopt);
    EXPECT_EQ(record.count, 3);
    EXPECT_EQ(record.address, 0x01F0);
    EXPECT_EQ(record.type, 0);
    EXPECT_EQ(record.data[0], 0x41);
    EXPECT_EQ(record.data[1], 0x42);
    EXPECT_EQ(record.data[2], 0x43);

    ASSERT_EQ(parseRecord(recordLine(":00000001FF"), record), std::nullopt);
    EXPECT_EQ(record.count, 0);
    EXPECT_EQ(record.address, 0x0000);
    EXPECT_EQ(record.type, 1);

    // lower case everywhere; blanks and TABs after the checksum
    ASSERT_EQ(parseRecord(recordLine(":0200fa00abcd8c \t "), record), std::nullopt);
    EXPECT_EQ(record.address, 0x00FA);
    EXPECT_EQ(record.data[0], 0xAB);
    EXPECT_EQ(record.data[1], 0xCD);
}

TEST(ParseRecord, NamesTheFirstFaultAndItsColumn) {
    struct Row {
        std::string line;
        Cause cause;
        std::uint64_t column;
    };
    const Row rows[] = {
        {":", Cause::countField, 2},
        {":0", Cause::countField, 2},
        {":G2000000112233", Cause::countField, 2},
        {":00", Cause::tooShort, 4},
        {":00000001F", Cause::tooShort, 11},    // checksum cut to one digit
        {":020000001122", Cause::tooShort, 14}, // no checksum
        {":10000000", Cause::tooShort, 10},
        {":0200X0001122CB", Cause::addressField, 4},
        {":020000G01122CB", Cause::typeField, 8},
        {":020000001G22CB", Cause::dataField, 10},
        {":0200000011 2CB", Cause::dataField, 12},
        {":020000001122CG", Cause::checksumField, 14},
        {":020000001122CC", Cause::checksum, 14}, // CB would be right
        {":00000001FE", Cause::checksum, 10},
        {":00000001FE x", Cause::checksum, 10}, // the checksum is checked first
        {":00000001FFx", Cause::trailingText, 12},
        {":00000001FF \t;", Cause::trailingText, 14},
        {std::string(":00000001FF\0", 12), Cause::trailingText, 12},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        HexRecord record;
        std::optional<RecordFault> fault = parseRecord(recordLine(row.line), record);
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->cause, row.cause);
        EXPECT_EQ(fault->column, row.column);
    }
}

TEST(ParseRecord, FindsTextBeyondTheKeptStartOfTheLine) {
    // A thousand blanks, then a character: the record line is longer than
    // what is kept of it, and the fault's column counts the whole line.
    InputReader reader(fileWith(":00000001FF" + std::string(1000, ' ') + "x\n"));
    InputLine line;
    ASSERT_TRUE(reader.readLine(line));
    HexRecord record;
    std::optional<RecordFault> fault = parseRecord(line, record);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->cause, Cause::trailingText);
    EXPECT_EQ(fault->column, 1012u);
}

} // namespace
} // namespace quillon
