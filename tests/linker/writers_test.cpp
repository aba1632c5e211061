// The output texts: HEX records and their checksums, runs cut into records
// of 16 bytes from their first address, the end record and the symbol lines;
// the binary image; the map of a small link, compared whole.
#include "hex_writer.h"
#include "image.h"
#include "link_harness.h"
#include "map_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using linktest::relText;

// The checksum brings the sum of all the record's bytes to a multiple of 100 hexadecimal: 35 + CB
// = 100, and 210 + F0 = 300. Both address bytes count separately, as FFFF shows. The calls append
// to one string, and a record of length 0 may pass a null data pointer.
TEST(HexWriter, RecordsCarryTheirChecksum) {
    const std::uint8_t data[] = {0x11, 0x22};
    std::string text;
    veslin::appendRecord(text, 0x0000, 0x00, data, 2);
    veslin::appendRecord(text, 0xFFFF, 0x00, data, 1);
    veslin::appendRecord(text, 0, 0x01, nullptr, 0);
    EXPECT_EQ(text, ":020000001122CB\n" // 02+00+00+00+11+22 = 35, checksum CB
                    ":01FFFF0011F0\n"   // 01+FF+FF+00+11 = 210, checksum F0
                    ":00000001FF\n");
}

// The image of a link where each T line's bytes are all 0x5A, and its HEX file.
std::string hexOfBytes(std::initializer_list<std::string> body, bool symbolLines = false) {
    // Links the body as the single object a.REL and returns its HEX text. The linker is a
    // temporary that lives until the return expression is finished. Messages are not looked at, so
    // a faulty body shows up only as an unexpected text.
    veslin::Options options;
    options.symbolLines = symbolLines;
    return linktest::hexOf(*linktest::link({{"a.REL", relText(body)}}, options));
}

TEST(HexWriter, CutsEachRunIntoRecordsFromItsFirstAddress) {
    // A T line gives its address low byte first, so 05 00 means 0005, and 00 01 further down means
    // 0100.
    std::string twenty = "T 05 00";
    for (int i = 0; i < 20; ++i)
        twenty += " 5A";
    // 20 bytes from 0005: a record of 16 at 0005, one of 4 at 0015; a gap; 1 byte at 0100.
    EXPECT_EQ(
        hexOfBytes({"A V size 0 flags C", twenty, "R 00 00 00 00", "T 00 01 A5", "R 00 00 00 00"}),
        ":100005005A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A4B\n"
        ":040015005A5A5A5A7F\n"
        ":01010000A559\n"
        ":00000001FF\n");
    // Two lines that touch make one run; records do not restart at the second line.
    std::string ten = "T 00 00";
    for (int i = 0; i < 10; ++i)
        ten += " 5A";
    std::string tenMore = "T 0A 00";
    for (int i = 0; i < 10; ++i)
        tenMore += " 5A";
    // The line for 000A comes before the one for 0000, so the run must be formed by address and
    // not by order of loading. Together they cover 0000-0013, which gives 16 bytes at 0000 and 4
    // at 0010.
    EXPECT_EQ(hexOfBytes({"A V size 0 flags C", tenMore, "R 00 00 00 00", ten, "R 00 00 00 00"}),
              ":100000005A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A50\n"
              ":040010005A5A5A5A84\n"
              ":00000001FF\n");
}

// The lines are sorted by value first, so z at 0001 leads although it is defined last. A and b
// share 0002 and follow by name. Without the option, only the end record remains.
TEST(HexWriter, ALinkWithoutBytesHasOnlyTheEndRecordAndSymbolLines) {
    EXPECT_EQ(hexOfBytes({"S b Def0002", "S A Def0002", "S z Def0001"}, true), ":00000001FF\n"
                                                                               "; 0001 z\n"
                                                                               "; 0002 A\n"
                                                                               "; 0002 b\n");
    EXPECT_EQ(hexOfBytes({"S b Def0002"}, false), ":00000001FF\n");
}

TEST(BinaryImage, RunsFromTheLowestToTheHighestLoadedAddress) {
    auto linker =
        linktest::link({{"a.REL", relText({"A V size 0 flags C", "T 03 00 11", "R 00 00 00 00",
                                           "T 06 00 22 33", "R 00 00 00 00"})}});
    // The image starts at the first loaded address, so the byte for 0003 is at offset 0 and
    // nothing stands for 0000-0002. The gap at 0004-0005 is filled with zeros. The explicit length
    // 5 is needed because the literal contains zero bytes.
    EXPECT_EQ(veslin::binaryImage(linker->image), std::string("\x11\0\0\x22\x33", 5));
    auto empty = linktest::link({{"a.REL", relText({"A V size 0 flags C"})}});
    EXPECT_EQ(veslin::binaryImage(empty->image), "");
    // Bytes at both ends of the address space give the largest image, 10000 hexadecimal bytes.
    // That size no longer fits in 16 bits, so the length must be computed in a wider type.
    auto ends =
        linktest::link({{"a.REL", relText({"A V size 0 flags C", "T 00 00 01", "R 00 00 00 00",
                                           "T FF FF 02", "R 00 00 00 00"})}});
    std::string whole(0x10000, '\0');
    whole.front() = 1;
    whole.back() = 2;
    EXPECT_EQ(veslin::binaryImage(ends->image), whole);
}

// The options with -m added.
veslin::Options withMap(veslin::Options options) {
    // The parameter is a copy, so the caller's options stay as they are and the result can be
    // built inside the call to link.
    options.map = true;
    return options;
}

// The io part follows main's 10 bytes, at 0110, which puts putc at 0110 + 1 = 0111. _CODE ends at
// 0115, so the paged LONGTABLE moves up to 0200; its overlaid parts share that base, and the area
// takes the larger size, 8, not the sum. Without an M line, io gets its name from the file,
// without folder or extension. Names too long for their column are printed whole and push the rest
// to the right.
TEST(MapWriter, ListsAreasPartsAndSymbols) {
    auto linker = linktest::link(
        {{"main.REL",
          linktest::lines({"XL", "H 3 areas 3 global symbols", "M main", "S putc Ref0000",
                           "A _CODE size 10 flags 0", "S start Def0000", "A VECTORS size 3 flags C",
                           "A LONGTABLE size 4 flags 14", "S a_very_long_name Def0002"})},
         {"lib/io.REL",
          relText({"A _CODE size 5 flags 0", "S putc Def0001", "A LONGTABLE size 8 flags 14"})}},
        withMap(linktest::placed({"_CODE=100"})));
    ASSERT_EQ(linktest::messages(*linker), "");
    EXPECT_EQ(linktest::mapOf(*linker), "Areas\n"
                                        "Area      Base  Size  Flags\n"
                                        "  Module  Base  Size  File\n"
                                        "_CODE     0100  0015  00 CON\n"
                                        "  main    0100  0010  main.REL\n"
                                        "  io      0110  0005  lib/io.REL\n"
                                        "VECTORS   0000  0003  0C ABS\n"
                                        "  main    0000  0003  main.REL\n"
                                        "LONGTABLE 0200  0008  14 OVR PAG\n"
                                        "  main    0200  0004  main.REL\n"
                                        "  io      0200  0008  lib/io.REL\n"
                                        "\n"
                                        "Symbols by name\n"
                                        "Name      Value  Module\n"
                                        "a_very_long_name 0202   main\n"
                                        "putc      0111   io\n"
                                        "start     0100   main\n"
                                        "\n"
                                        "Symbols by value\n"
                                        "Value  Name      Module\n"
                                        "0100   start     main\n"
                                        "0111   putc      io\n"
                                        "0202   a_very_long_name main\n");
}

// FFFF + 1 makes X exactly 10000 long, which is still allowed, and E may start at 10000 because it
// is empty. Bases and sizes therefore need more than 16 bits, and the fifth digit uses up a
// column's padding.
TEST(MapWriter, ShowsTheEndOfTheAddressSpaceWithFiveDigits) {
    // Two parts that fill the space, and an empty area after them at 10000.
    auto linker =
        linktest::link({{"a.REL", relText({"A X size FFFF flags 0", "A E size 0 flags 0"})},
                        {"b.REL", relText({"A X size 1 flags 0", "S end Def0000"})}});
    ASSERT_EQ(linktest::messages(*linker), "");
    std::string map = linktest::mapOf(*linker);
    // Keeps only the area list, up to the blank line before the symbols. The cut also drops the
    // newline of the last row, so the expected text ends without one.
    EXPECT_EQ(map.substr(0, map.find("\n\n")), "Areas\n"
                                               "Area      Base  Size  Flags\n"
                                               "  Module  Base  Size  File\n"
                                               "X         0000  10000 00 CON\n"
                                               "  a       0000  FFFF  a.REL\n"
                                               "  b       FFFF  0001  b.REL\n"
                                               "E         10000 0000  00 CON\n"
                                               "  a       10000 0000  a.REL");
}

// Bit 08 decides ABS whether or not 04 is set; 04 alone means OVR, and neither means CON. Bit 10
// adds PAG after whichever word was chosen, so 1C gives ABS PAG.
TEST(MapWriter, FlagWords) {
    EXPECT_EQ(veslin::flagWords(0x00), "CON");
    EXPECT_EQ(veslin::flagWords(0x04), "OVR");
    EXPECT_EQ(veslin::flagWords(0x0C), "ABS");
    EXPECT_EQ(veslin::flagWords(0x08), "ABS");
    EXPECT_EQ(veslin::flagWords(0x10), "CON PAG");
    EXPECT_EQ(veslin::flagWords(0x1C), "ABS PAG");
}

} // namespace
