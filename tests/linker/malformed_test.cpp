// Malformed object files and the exact messages they give. Each row changes
// one well-formed file (or writes a new one) and lists every message, in
// order. A file with a fault is not linked, so no row sees link messages.
#include "diagnostics.h"
#include "link_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A well-formed file: one area, an external and a global label, one code pair.
const std::vector<std::string> baseLines = {
    "XL",                                    // 1
    "H 1 areas 2 global symbols",            // 2
    "S ext Ref0000",                         // 3
    "A _CODE size 6 flags 0",                // 4
    "S start Def0000",                       // 5
    "T 00 00 C3 00 00 CD 00 00",             // 6: jp start, call ext
    "R 00 00 00 00 00 03 00 00 02 06 00 00", // 7
};

// Every element gets its own line feed, the last one included, so an empty element becomes an
// empty line of the file, and that is how the rows for empty lines are made. Unlike
// linktest::lines it takes a vector, which is what replaced and inserted hold after their edit.
std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// The base file with line number (from 1) replaced by text.
std::string replaced(std::size_t line, const std::string &text) {
    // The edit is made on a copy. baseLines is shared by all tests here and has to stay
    // well-formed.
    std::vector<std::string> lines = baseLines;
    // Nothing checks line: it must be 1 to 7. A 0 would wrap around and index far outside the
    // vector.
    lines[line - 1] = text;
    return joined(lines);
}

// The base file with text inserted before line number (from 1; one past the end appends).
std::string inserted(std::size_t line, const std::string &text) {
    std::vector<std::string> lines = baseLines;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(line - 1), text);
    return joined(lines);
}

// One case of a table. messages holds the complete expected text, a line feed after each message,
// in the form linktest::messages builds it. A missing, additional or reordered message therefore
// fails the row.
struct MalformedRow {
    const char *what;
    std::string text;
    std::string messages;
};

// Runs each row through a linker of its own, so faults cannot carry over from one row to the next.
// The check is an EXPECT, which lets the remaining rows run after a failure.
void checkRows(const std::vector<MalformedRow> &rows) {
    for (const MalformedRow &row : rows) {
        // Both the file name and the check are the same for all rows, so the trace is what tells
        // which row failed. It lasts until the end of this pass of the loop.
        SCOPED_TRACE(row.what);
        // The name a.REL is fixed here, and the expected texts of the tables start with it.
        auto linker = linktest::link({{"a.REL", row.text}});
        EXPECT_EQ(linktest::messages(*linker), row.messages);
    }
}

// The tables rest on this test: a row proves something about its own change only if the unchanged
// file gives no message. b.REL defines ext, which the base file merely refers to, so the link
// stage can run without a message too.
TEST(MalformedObject, TheBaseFileIsWellFormed) {
    auto linker = linktest::link(
        {{"a.REL", joined(baseLines)},
         {"b.REL", linktest::lines({"XL", "H 0 areas 1 global symbols", "S ext Def0000"})}});
    EXPECT_EQ(linktest::messages(*linker), "");
}

TEST(MalformedObject, RadixLineAndLineKinds) {
    checkRows({
        {"an empty file", "", "a.REL: empty file, not an object file\n"},
        {"no radix line: the file is not read on", joined({"H 1 areas 2 global symbols", "Z"}),
         "a.REL:1: radix line expected: XL, QL or DL\n"},
        {"a radix letter in lower case", replaced(1, "xl"),
         "a.REL:1: radix line expected: XL, QL or DL\n"},
        {"another radix letter", replaced(1, "BL"), "a.REL:1: radix line expected: XL, QL or DL\n"},
        {"high byte first", replaced(1, "XH"), "a.REL:1: high byte first (XH) is not supported\n"},
        {"high byte first, octal", replaced(1, "QH"),
         "a.REL:1: high byte first (QH) is not supported\n"},
        {"an empty line", inserted(3, ""), "a.REL:3: empty line\n"},
        {"an unknown line kind", inserted(3, "Z 00"), "a.REL:3: unknown line kind 'Z'\n"},
        {"a control character as line kind", inserted(3, "\x01\x02"),
         "a.REL:3: unknown line kind '\\x01'\n"},
        {"a line kind in lower case", inserted(3, "s x Def0000"),
         "a.REL:3: unknown line kind 's'\n"},
        {"a second radix line", inserted(3, "XL"), "a.REL:3: radix line after line 1\n"},
    });
}

// The counts are compared with the A and S lines of the file, and a mismatch is reported on the H
// line, once for the areas and once for the symbols. A malformed H line gives its own message and
// no "no H line" or count message besides. The counts are read in the file's radix: 123456789 has
// nine hexadecimal digits, one more than 32 bits can hold. Where the A and S lines come before the
// H line, their position is the fault, and the counts 1 and 1 raise no message.
TEST(MalformedObject, HeaderLines) {
    checkRows({
        {"a misspelt word", replaced(2, "H 1 area 2 global symbols"),
         "a.REL:2: malformed H line (expected \"H n areas n global symbols\")\n"},
        {"a word missing", replaced(2, "H 1 areas 2 global"),
         "a.REL:2: malformed H line (expected \"H n areas n global symbols\")\n"},
        {"a word too many", replaced(2, "H 1 areas 2 global symbols x"),
         "a.REL:2: malformed H line (expected \"H n areas n global symbols\")\n"},
        {"the letter fused with the count", replaced(2, "H1 areas 2 global symbols"),
         "a.REL:2: malformed H line (expected \"H n areas n global symbols\")\n"},
        {"a count that is no number", replaced(2, "H 1G areas 2 global symbols"),
         "a.REL:2: \"1G\" is not a hexadecimal number\n"},
        {"counts that disagree with the file", replaced(2, "H 2 areas 1 global symbols"),
         "a.REL:2: H line counts 2 areas but there are 1\n"
         "a.REL:2: H line counts 1 global symbols but there are 2\n"},
        {"a count far too large", replaced(2, "H 1 areas 123456789 global symbols"),
         "a.REL:2: 123456789 does not fit in 32 bits\n"},
        {"a second H line", inserted(3, "H 1 areas 2 global symbols"),
         "a.REL:3: second H line (the first is line 2)\n"},
        {"no H line", joined({"XL", "M x"}), "a.REL: no H line\n"},
        {"A and S lines before the H line",
         joined({"XL", "A _CODE size 0 flags 0", "S x Def0000", "H 1 areas 1 global symbols"}),
         "a.REL:2: A line before the H line\n"
         "a.REL:3: S line before the H line\n"},
        {"an H line after the code", inserted(8, "H 1 areas 2 global symbols"),
         "a.REL:8: H line after the first T line\n"},
    });
}

TEST(MalformedObject, ModuleAreaAndSymbolLines) {
    checkRows({
        {"an M line without a name", inserted(3, "M"),
         "a.REL:3: malformed M line (expected \"M name\")\n"},
        {"an M line with two names", inserted(3, "M a b"),
         "a.REL:3: malformed M line (expected \"M name\")\n"},
        {"a bad character in a module name", inserted(3, "M a-b"),
         "a.REL:3: malformed name \"a-b\"\n"},
        {"an M line after the code", inserted(8, "M late"),
         "a.REL:8: M line after the first T line\n"},
        {"an A line without its flags", replaced(4, "A _CODE size 6"),
         "a.REL:4: malformed A line (expected \"A name size n flags n\")\n"},
        {"an A line with a misspelt word", replaced(4, "A _CODE sise 6 flags 0"),
         "a.REL:4: malformed A line (expected \"A name size n flags n\")\n"},
        {"a bad character in an area name", replaced(4, "A a+b size 6 flags 0"),
         "a.REL:4: malformed name \"a+b\"\n"},
        {"a size past 16 bits", replaced(4, "A _CODE size 10000 flags 0"),
         "a.REL:4: 10000 does not fit in 16 bits\n"},
        {"flags past a byte", replaced(4, "A _CODE size 6 flags 100"),
         "a.REL:4: 100 does not fit in a byte\n"},
        {"an unknown flag bit", replaced(4, "A _CODE size 6 flags 20"),
         "a.REL:4: unknown area flags 20\n"},
        {"the byte flag is no area flag", replaced(4, "A _CODE size 6 flags 1"),
         "a.REL:4: unknown area flags 1\n"},
        {"an A line after the code", inserted(8, "A MORE size 0 flags 0"),
         "a.REL:8: A line after the first T line\n"
         "a.REL:2: H line counts 1 areas but there are 2\n"},
        {"neither Def nor Ref", replaced(5, "S start Abs0000"),
         "a.REL:5: malformed S line (expected \"S name Defnnnn\" or \"S name Refnnnn\")\n"},
        {"a blank before the value", replaced(5, "S start Def 0000"),
         "a.REL:5: malformed S line (expected \"S name Defnnnn\" or \"S name Refnnnn\")\n"},
        {"no value", replaced(5, "S start Def"), "a.REL:5: \"\" is not a hexadecimal number\n"},
        {"a value past 16 bits", replaced(5, "S start Def10000"),
         "a.REL:5: 10000 does not fit in 16 bits\n"},
        {"a bad character in a symbol name", replaced(5, "S st@rt Def0000"),
         "a.REL:5: malformed name \"st@rt\"\n"},
        {"an S line after the code", inserted(8, "S late Def0000"),
         "a.REL:8: S line after the first T line\n"
         "a.REL:2: H line counts 2 global symbols but there are 3\n"},
    });
}

TEST(MalformedObject, CodeLines) {
    checkRows({
        {"a T line with one byte",
         joined({"XL", "H 0 areas 0 global symbols", "T 00", "R 00 00 00 00"}),
         "a.REL:3: T line with fewer than two bytes\n"},
        {"a T line fused with its first byte", replaced(6, "T00 00 C3 00 00 CD 00 00"),
         "a.REL:6: malformed T line (expected \"T\" and bytes)\n"},
        {"a byte past FF", replaced(6, "T 00 00 C3 100 00 CD 00 00"),
         "a.REL:6: 100 does not fit in a byte\n"},
        {"a byte that is no number", replaced(6, "T 00 00 C3 0G 00 CD 00 00"),
         "a.REL:6: \"0G\" is not a hexadecimal number\n"},
        {"a long bad word is cut in the message", replaced(6, "T 00 00 " + std::string(40, 'Z')),
         "a.REL:6: \"ZZZZZZZZZZZZZZZZZZZZZZZZ...\" is not a hexadecimal number\n"},
        {"a T line followed by another T line: the R line goes with the second",
         inserted(7, "T 06 00 00"),
         "a.REL:6: T line without its R line\n"
         "a.REL:8: relocation index 3 beyond the code line\n"},
        {"a T line at the end of the file", inserted(8, "T 06 00 00"),
         "a.REL:8: T line without its R line\n"},
        {"a T line followed by an empty line", inserted(7, ""),
         "a.REL:6: T line without its R line\n"
         "a.REL:7: empty line\n"
         "a.REL:8: R line without a T line before it\n"},
        {"an R line after an R line", inserted(8, "R 00 00 00 00"),
         "a.REL:8: R line without a T line before it\n"},
        {"an R line in the header", inserted(3, "R 00 00 00 00"),
         "a.REL:3: R line without a T line before it\n"},
        {"an R line fused with its first byte", replaced(7, "R00 00 00 00"),
         "a.REL:7: malformed R line (expected \"R\" and bytes)\n"},
        {"a T line before the H line",
         joined({"XL", "T 00 00 00", "R 00 00 00 00", "H 1 areas 0 global symbols",
                 "A _CODE size 1 flags 0"}),
         "a.REL:2: T line before the H line\n"
         "a.REL:4: H line after the first T line\n"
         "a.REL:5: A line after the first T line\n"
         "a.REL: no H line\n"},
    });
}

// The unchanged T line has eight bytes, indexes 0 to 7, of which 0 and 1 are the address. An entry
// is four bytes: mode, index, then a number with the low byte first, so 00 01 is 256. Its field
// takes two bytes, so index 6 is the last that fits and 7 would need a byte 8. Entries at 3 and 4
// overlap because both cover byte 4. Messages give indexes in decimal, hexadecimal 11 as 17, and
// name the lower of two overlapping indexes first, whatever their order in the file. Area and
// symbol numbers start at 0, so 2 is beyond two symbols.
TEST(MalformedObject, RelocationLines) {
    checkRows({
        {"an R line of three bytes", replaced(7, "R 00 00 00"),
         "a.REL:7: R line with fewer than four bytes\n"},
        {"R bytes 0-1 not 00 00", replaced(7, "R 01 00 00 00"),
         "a.REL:7: R line does not start with 00 00\n"},
        {"an entry cut short", replaced(7, "R 00 00 00 00 00 03 00"),
         "a.REL:7: R line ends inside a relocation entry\n"},
        {"an area number beyond the areas", replaced(7, "R 00 00 01 00"),
         "a.REL:7: area number 1 beyond the 1 area of this file\n"},
        {"an area number in the high byte", replaced(7, "R 00 00 00 01"),
         "a.REL:7: area number 256 beyond the 1 area of this file\n"},
        {"mode 05 is not a mode", replaced(7, "R 00 00 00 00 05 03 00 00"),
         "a.REL:7: relocation mode 05 unknown\n"},
        {"a byte item must stand in a two-byte field", replaced(7, "R 00 00 00 00 01 03 00 00"),
         "a.REL:7: relocation mode 01 unknown\n"},
        {"a pc-relative word is not a mode", replaced(7, "R 00 00 00 00 04 03 00 00"),
         "a.REL:7: relocation mode 04 unknown\n"},
        {"an index on the address bytes", replaced(7, "R 00 00 00 00 00 01 00 00"),
         "a.REL:7: relocation index 1 below 2\n"},
        {"an index whose second byte is past the line", replaced(7, "R 00 00 00 00 00 07 00 00"),
         "a.REL:7: relocation index 7 beyond the code line\n"},
        {"an index far past the line", replaced(7, "R 00 00 00 00 00 11 00 00"),
         "a.REL:7: relocation index 17 beyond the code line\n"},
        {"a symbol number beyond the symbols", replaced(7, "R 00 00 00 00 02 03 02 00"),
         "a.REL:7: symbol number 2 beyond the 2 symbols of this file\n"},
        {"an area number in an entry beyond the areas", replaced(7, "R 00 00 00 00 09 03 01 00"),
         "a.REL:7: area number 1 beyond the 1 area of this file\n"},
        {"two entries overlapping", replaced(7, "R 00 00 00 00 00 03 00 00 00 04 00 00"),
         "a.REL:7: relocation entries at index 3 and 4 overlap\n"},
        {"two entries at one index", replaced(7, "R 00 00 00 00 00 06 00 00 02 06 00 00"),
         "a.REL:7: relocation entries at index 6 and 6 overlap\n"},
        {"overlapping entries given out of order",
         replaced(7, "R 00 00 00 00 02 06 00 00 00 05 00 00"),
         "a.REL:7: relocation entries at index 5 and 6 overlap\n"},
        {"a file without areas: any R line is beyond",
         joined({"XL", "H 0 areas 0 global symbols", "T 00 00 00", "R 00 00 00 00"}),
         "a.REL:4: area number 0 beyond the 0 areas of this file\n"},
    });
}

// The radix line governs the sizes as well as the code bytes, and the byte limit is on the value,
// not on the digits: octal 400 and decimal 256 are both one past 255. The message repeats the
// number as the file writes it.
TEST(MalformedObject, NumbersOfEachRadix) {
    checkRows({
        {"an octal file with the digit 8",
         joined({"QL", "H 1 areas 0 global symbols", "A _CODE size 8 flags 0"}),
         "a.REL:3: \"8\" is not an octal number\n"},
        {"an octal byte past 377",
         joined({"QL", "H 1 areas 0 global symbols", "A _CODE size 1 flags 0", "T 000 000 400",
                 "R 000 000 000 000"}),
         "a.REL:4: 400 does not fit in a byte\n"},
        {"a decimal file with a hexadecimal digit",
         joined({"DL", "H 1 areas 0 global symbols", "A _CODE size 1A flags 0"}),
         "a.REL:3: \"1A\" is not a decimal number\n"},
        {"a decimal byte past 255",
         joined({"DL", "H 1 areas 0 global symbols", "A _CODE size 1 flags 0", "T 000 000 256",
                 "R 000 000 000 000"}),
         "a.REL:4: 256 does not fit in a byte\n"},
    });
}

TEST(MalformedObject, EveryFaultOfEveryFileIsReported) {
    auto linker = linktest::link({
        {"a.REL",
         joined({"XL", "H 1 areas 1 global symbols", "A _CODE size 2 flags 0", "S x Dfe0000",
                 "T 00 00 00 00", "R 00 00 00 00 07 02 00 00", "T 02 00 GG"})},
        {"b.REL", "XQ\n"},
        {"c.REL", joined({"XL", "H 0 areas 0 global symbols", "", "Y"})},
    });
    EXPECT_EQ(linktest::messages(*linker),
              "a.REL:4: malformed S line (expected \"S name Defnnnn\" or \"S name Refnnnn\")\n"
              "a.REL:6: relocation mode 07 unknown\n"
              "a.REL:7: \"GG\" is not a hexadecimal number\n"
              "a.REL:7: T line without its R line\n"
              "b.REL:1: radix line expected: XL, QL or DL\n"
              "c.REL:3: empty line\n"
              "c.REL:4: unknown line kind 'Y'\n");
}

} // namespace

// The cap of 100 faults of one file counts the faults of every stage: here
// each of 300 code lines lies past its one-byte area, which the relocation
// finds, and a second file's faults are still all reported.
TEST(FaultCap, CountsTheFaultsOfTheLinkStagesToo) {
    // The area has size 1, so offset 0 is its only place, and the loop starts at offset 1 to make
    // every code line a fault.
    std::vector<std::string> body = {"A _CODE size 1 flags 0"};
    for (int line = 0; line < 300; ++line) {
        char code[40];
        std::snprintf(code, sizeof code, "T %02X %02X 00", (line + 1) & 0xFF, (line + 1) >> 8);
        body.push_back(code);
        body.push_back("R 00 00 00 00");
    }
    std::string text = "XL\nH 1 areas 0 global symbols\n";
    for (const std::string &line : body)
        text += line + "\n";
    // The code offsets here are 0200 and 0201, low byte first, both past an area of one byte. The
    // texts of both files have to read without a fault, since link goes on to linking only when
    // there are no messages yet.
    std::string other = linktest::relText(
        {"A OTHER size 1 flags 0", "T 00 02 00", "R 00 00 00 00", "T 01 02 00", "R 00 00 00 00"});
    auto linker = linktest::link({{"wide.REL", text}, {"b.REL", other}});
    std::string expected;
    for (int line = 0; line < 100; ++line)
        expected += veslin::formatText("wide.REL:%d: code at offset %04X passes the end of area "
                                       "_CODE (size 0001)\n",
                                       4 + 2 * line, line + 1);
    // The closing message comes on top of the 100 and has no line number. It stands before the
    // messages of b.REL, whose two faults show that the count is kept per file and not for the
    // whole run.
    expected += "wide.REL: too many faults; the rest was not reported\n";
    expected += "b.REL:4: code at offset 0200 passes the end of area OTHER (size 0001)\n"
                "b.REL:6: code at offset 0201 passes the end of area OTHER (size 0001)\n";
    EXPECT_EQ(linktest::messages(*linker), expected);
}
