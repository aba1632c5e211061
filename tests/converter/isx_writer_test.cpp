// Unit tests of the ISX writer: the header, the reading of symbol lines
// (value from column 3, name from column 8, the length kept to 8 bits) and
// the symbol records written through a checked output file.
#include "hex_reader.h"
#include "isx_writer.h"
#include "output_file.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using testsupport::readFile;
using testsupport::TempDir;

TEST(IsxHeader, CarriesTheCountLowByteFirst) {
    EXPECT_EQ(isxHeader(0x0102),
              std::string("\x01\x00\x00\x00\x00\x00\x04" // fixed header bytes
                          "\x02\x01",                    // count 0x0102
                          9));
}

TEST(ReadSymbolLine, TakesValueFromColumnThreeAndNameFromColumnEight) {
    const std::string long300 = "; 1A2B " + std::string(300, 'L');
    const std::string long263 = "; 1A2B " + std::string(256, 'L');
    struct Row {
        std::string line;
        std::uint16_t value;
        std::string name;
    };
    const Row rows[] = {
        {"; 1A2B START", 0x1A2B, "START"},
        {long300, 0x1A2B, std::string(44, 'L')}, // 300 mod 256 characters
        {long263, 0x1A2B, ""},                   // 256 mod 256: none
        {"; 1A2B ", 0x1A2B, ""},                 // exactly 7 characters: empty name
        {";x0010xMY NAME", 0x0010, "MY NAME"},   // any separator characters
        {"; zzzz NAME", 0x0000, "NAME"},         // no digit: the value is 0
        {";\tbeef\tloop", 0xBEEF, "loop"},       // any separators
        {"; 12 ABCD", 0x0012, "CD"}, // the name starts at column 8 whatever stands before
        {";", 0x0000, ""},           // shorter than 7: no name, no value
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        const InputLine line{row.line, row.line.size(), true};
        SymbolLine symbol = readSymbolLine(line);
        EXPECT_EQ(symbol.value, row.value);
        EXPECT_EQ(std::string(symbol.name), row.name);
    }
}

TEST(WriteIsxSymbol, WritesLengthNameZerosValue) {
    TempDir dir;
    {
        OutputFile isx((dir / "a.isx").string());
        writeIsxSymbol(isx, SymbolLine{0x1A2B, "START"});
        writeIsxSymbol(isx, SymbolLine{0x00FF, ""});
        EXPECT_EQ(isx.close(), "");
    }
    EXPECT_EQ(readFile(dir / "a.isx"), std::string("\x05"      // name length 5
                                                   "START"     // name
                                                   "\x00\x00"  // two zero bytes
                                                   "\x2B\x1A"  // value 0x1A2B
                                                   "\x00"      // name length 0
                                                   "\x00\x00"  // two zero bytes
                                                   "\xFF\x00", // value 0x00FF
                                                   15));
}

} // namespace
} // namespace quillon
