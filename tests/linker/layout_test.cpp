// Area placement: concatenated parts in command-line order, overlaid parts,
// paged areas, empty areas, -a placements, absolute areas, names matched
// without case on 8 characters; and the layout faults with their messages.
#include "diagnostics.h"
#include "image.h"
#include "link_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using linktest::ObjectText;
using linktest::relText;

// Each area as "NAME base size: part bases", one a line.
std::string describeLayout(const veslin::Linker &linker) {
    std::string text;
    for (const veslin::Area &area : linker.areas) {
        // %04llX pads to four digits but does not cut longer values, so an empty area just past
        // the address space shows as 10000. The casts make the arguments fit the format whatever
        // integer type the fields have.
        text += veslin::formatText("%s %04llX %04llX:", area.name.c_str(),
                                   static_cast<unsigned long long>(area.base),
                                   static_cast<unsigned long long>(area.size));
        // A part reference is a pair of indexes, first into the modules and then into that
        // module's parts. The bases are absolute addresses, not offsets in the area: with B placed
        // at 0013, its first part shows 0013.
        for (veslin::PartRef ref : area.parts)
            text += veslin::formatText(
                " %04llX",
                static_cast<unsigned long long>(linker.modules[ref.module].parts[ref.part].base));
        text += "\n";
    }
    return text;
}

// The layout text covers the order of the areas as well as their numbers. An empty options value
// means that no -a placement is given.
struct LayoutRow {
    const char *what;
    std::vector<ObjectText> objects;
    veslin::Options options;
    std::string layout;
};

TEST(Layout, PlacesAreasAndTheirParts) {
    // Sizes, flags and addresses are hexadecimal, since relText writes an XL file. Among the
    // flags, 4 stands for overlaid, 10 for paged, 14 for both and C for absolute. Parts of 10, 20
    // and 1 bytes start at 0000, 0010 and 0030 and add up to 0031. Page rounding goes up from
    // where the layout stands: X at 8001 with size 100 ends at 8101, so the paged P after it
    // starts at 8200.
    const LayoutRow rows[] = {
        {"concatenated parts follow each other in command-line order",
         {{"a.REL", relText({"A _CODE size 10 flags 0"})},
          {"b.REL", relText({"A _CODE size 20 flags 0"})},
          {"c.REL", relText({"A _CODE size 1 flags 0"})}},
         {},
         "_CODE 0000 0031: 0000 0010 0030\n"},
        {"areas in order of first appearance, each after the one before",
         {{"a.REL", relText({"A A size 10 flags 0", "A B size 20 flags 0"})},
          {"b.REL", relText({"A C size 5 flags 0", "A A size 3 flags 0"})}},
         {},
         "A 0000 0013: 0000 0010\nB 0013 0020: 0013\nC 0033 0005: 0033\n"},
        {"overlaid parts share the base; the size is the largest part",
         {{"a.REL", relText({"A X size 2 flags 0", "A D size 4 flags 4"})},
          {"b.REL", relText({"A D size 8 flags 4", "A E size 1 flags 0"})}},
         {},
         "X 0000 0002: 0000\nD 0002 0008: 0002 0002\nE 000A 0001: 000A\n"},
        {"a paged area starts on the next multiple of 256",
         {{"a.REL",
           relText({"A X size 10 flags 0", "A P size 20 flags 10", "A Y size 1 flags 0"})}},
         {},
         "X 0000 0010: 0000\nP 0100 0020: 0100\nY 0120 0001: 0120\n"},
        {"a paged overlaid area on a page already",
         {{"a.REL", relText({"A X size 100 flags 0", "A P size 100 flags 14"})},
          {"b.REL", relText({"A P size 80 flags 14"})}},
         {},
         "X 0000 0100: 0000\nP 0100 0100: 0100 0100\n"},
        {"an empty area is placed where the layout stands, not rounded, and moves nothing",
         {{"a.REL", relText({"A X size 10 flags 0", "A E size 0 flags 10", "A F size 0 flags 0",
                             "A Y size 4 flags 0"})}},
         {},
         "X 0000 0010: 0000\nE 0010 0000: 0010\nF 0010 0000: 0010\nY 0010 0004: 0010\n"},
        {"-a places an area; the next one follows it",
         {{"a.REL", relText({"A X size 10 flags 0", "A Y size 20 flags 0", "A Z size 5 flags 0"})}},
         linktest::placed({"Y=1000"}),
         "X 0000 0010: 0000\nY 1000 0020: 1000\nZ 1020 0005: 1020\n"},
        {"-a below the areas before it; ranges may overlap when no byte does",
         {{"a.REL", relText({"A X size 100 flags 0", "A Y size 10 flags 0"})}},
         linktest::placed({"Y=0"}),
         "X 0000 0100: 0000\nY 0000 0010: 0000\n"},
        {"-a on the first area moves the rest after it",
         {{"a.REL", relText({"A X size 100 flags 0", "A P size 10 flags 10"})}},
         linktest::placed({"X=8001"}),
         "X 8001 0100: 8001\nP 8200 0010: 8200\n"},
        {"-a on an empty area gives its labels that base and leaves the layout",
         {{"a.REL", relText({"A X size 10 flags 0", "A E size 0 flags 0", "A Y size 1 flags 0"})}},
         linktest::placed({"E=4000"}),
         "X 0000 0010: 0000\nE 4000 0000: 4000\nY 0010 0001: 0010\n"},
        {"-a on a paged area at a page",
         {{"a.REL", relText({"A P size 10 flags 10"})}},
         linktest::placed({"P=0x0300"}),
         "P 0300 0010: 0300\n"},
        {"an absolute area takes no room",
         {{"a.REL", relText({"A V size 68 flags C", "A X size 10 flags 0"})},
          {"b.REL", relText({"A V size 70 flags C"})}},
         {},
         "V 0000 0070: 0000 0000\nX 0000 0010: 0000\n"},
        {"area names match on 8 characters without case; the first spelling names the area",
         {{"a.REL", relText({"A _code size 2 flags 0", "A LongName1 size 1 flags 0"})},
          {"b.REL", relText({"A _CODE size 3 flags 0", "A longname2 size 1 flags 0"})}},
         linktest::placed({"LONGNAMEX=100"}),
         "_code 0000 0005: 0000 0002\nLongName1 0100 0002: 0100 0101\n"},
        {"areas that fill the address space exactly",
         {{"a.REL",
           relText({"A X size FFFF flags 0", "A Y size 1 flags 0", "A E size 0 flags 0"})}},
         {},
         "X 0000 FFFF: 0000\nY FFFF 0001: FFFF\nE 10000 0000: 10000\n"},
    };
    for (const LayoutRow &row : rows) {
        SCOPED_TRACE(row.what);
        auto linker = linktest::link(row.objects, row.options);
        // Checked before the layout because link skips the linking step when an object did not
        // read cleanly; the message then explains why the layout differs.
        EXPECT_EQ(linktest::messages(*linker), "");
        EXPECT_EQ(describeLayout(*linker), row.layout);
    }
}

// Here messages holds the complete error text of the run, a line feed after each message, so an
// extra message fails the row as much as a missing one.
struct FaultRow {
    const char *what;
    std::vector<ObjectText> objects;
    veslin::Options options;
    std::string messages;
};

TEST(Layout, ReportsLayoutFaults) {
    const FaultRow rows[] = {
        {"flags that differ between modules",
         {{"a.REL", relText({"A D size 1 flags 0"})},
          {"b.REL", relText({"A X size 1 flags 0", "A d size 1 flags 4"})}},
         {},
         "b.REL:4: area d has flags 04 here but 00 in a.REL:3\n"},
        {"one area named twice in one file",
         {{"a.REL", relText({"A X size 1 flags 0", "A Y size 1 flags 0", "A x size 1 flags 0"})}},
         {},
         "a.REL:5: area x appears twice in this file (first at line 3)\n"},
        {"a paged area of more than 256 bytes",
         {{"a.REL", relText({"A P size 80 flags 10"})},
          {"b.REL", relText({"A P size 81 flags 10"})}},
         {},
         "a.REL:3: area P is paged and its size 0101 is more than 0100\n"},
        {"an area that passes FFFF",
         {{"a.REL", relText({"A X size FFFF flags 0", "A Y size 2 flags 0"})}},
         {},
         "a.REL:4: area Y at FFFF with size 0002 passes FFFF\n"},
        {"concatenated parts that together pass FFFF",
         {{"a.REL", relText({"A X size 8001 flags 0"})},
          {"b.REL", relText({"A X size 8000 flags 0"})}},
         {},
         "a.REL:3: area X at 0000 with size 10001 passes FFFF\n"},
        {"a page rounding that passes FFFF",
         {{"a.REL", relText({"A X size FF01 flags 0", "A P size 1 flags 10"})}},
         {},
         "a.REL:4: area P at 10000 with size 0001 passes FFFF\n"},
        {"-a that puts an area past FFFF",
         {{"a.REL", relText({"A X size 10 flags 0"})}},
         linktest::placed({"X=FFF8"}),
         "a.REL:3: area X at FFF8 with size 0010 passes FFFF\n"},
        {"-a for an area no module has",
         {{"a.REL", relText({"A X size 1 flags 0"})}},
         linktest::placed({"DATA=8000"}),
         "veslin: -a DATA=8000: no module has an area DATA\n"},
        {"-a for an absolute area",
         {{"a.REL", relText({"A VEC size 1 flags C"})}},
         linktest::placed({"vec=0"}),
         "veslin: -a vec=0: area VEC is absolute\n"},
        {"-a for a paged area off a page",
         {{"a.REL", relText({"A TAB size 1 flags 10"})}},
         linktest::placed({"TAB=1234"}),
         "veslin: -a TAB=1234: paged area TAB must start at a multiple of 0100\n"},
        {"one area placed twice, spelt two ways",
         {{"a.REL", relText({"A DATA size 1 flags 0"})}},
         linktest::placed({"DATA=8000", "data=9000"}),
         "veslin: -a data=9000: area data placed twice\n"},
    };
    for (const FaultRow &row : rows) {
        SCOPED_TRACE(row.what);
        // Objects that read cleanly are needed here, since these messages come from the linking
        // step, which link leaves out after a reading error.
        auto linker = linktest::link(row.objects, row.options);
        EXPECT_EQ(linktest::messages(*linker), row.messages);
    }
}

// The sum is hexadecimal 10001 times FFFF, which is FFFFFFFF, the largest 32-bit value, and the
// tail adds 2. The many objects share one name and text, so the test costs memory for 65,538 small
// modules but needs no large file.
TEST(Layout, SizesAddUpWithoutWrapping) {
    // 65,537 parts of FFFF and one of 2 are 2^32 + 1 bytes: a sum in 32 bits
    // would wrap to 1 and load the tail's byte at 0000.
    std::vector<ObjectText> objects(65537, {"big.REL", relText({"A _CODE size FFFF flags 0"})});
    // The T line puts its byte at offset 1 of the tail, and that choice matters: the tail begins
    // at offset FFFFFFFF of the area, so offset 1 is 100000000, which is 0000 once cut to 32 bits.
    // At offset 0 the byte would land on FFFFFFFF and the image check below would not notice the
    // wrap.
    objects.push_back({"tail.REL", relText({"A _CODE size 2 flags 0", "S t Def0001", "T 01 00 AA",
                                            "R 00 00 00 00"})});
    auto linker = linktest::link(objects);
    // The size is printed in full with nine digits. A sum that had wrapped to 1 would pass the
    // FFFF check and give no such message.
    EXPECT_EQ(linktest::messages(*linker),
              "big.REL:3: area _CODE at 0000 with size 100000001 passes FFFF\n");
    // The message alone does not show that loading kept clear of the wrapped address, so the image
    // is asked as well.
    EXPECT_FALSE(veslin::isLoaded(linker->image, 0));
}

} // namespace
