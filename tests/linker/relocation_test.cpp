// Relocation: the item each mode makes (words, bytes, pc-relative bytes with
// their range and the wrap of the program counter), the walk of a code line
// (a byte item takes two T bytes and one address), and the image faults:
// addresses loaded twice, displacements out of range, code outside its part,
// code past FFFF.
#include "image.h"
#include "link_harness.h"
#include "relocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using linktest::ObjectText;
using linktest::relText;

// One call of relocateItem: value is the offset held in the T line, amount is what is added to it,
// and address is where the item is loaded. The displacement counts only for pc-relative modes and
// is a filler elsewhere.
struct ItemRow {
    const char *what;
    std::uint8_t mode;
    std::uint16_t value;
    std::uint16_t amount;
    std::uint32_t address;
    std::vector<int> bytes;
    bool inRange;
    int displacement;
};

TEST(RelocateItem, EachModeMakesItsItem) {
    // Value and amount are added modulo 65536, and words are stored low byte first: 0010 + 1200
    // gives 10 12. A plain byte keeps the low byte of the sum and is never out of range: 0010 +
    // 02F8 is 0308, stored as 08. A pc-relative byte is measured from the address after it, as a
    // signed 16-bit difference: 0110 - (0109 + 1) is 6, and 0005 - FFF1 wraps to 20. Out of range,
    // the low byte is still made, so +128 gives 80 with inRange false.
    const ItemRow rows[] = {
        {"word + area", 0x00, 0x0010, 0x1200, 0, {0x10, 0x12}, true, 0},
        {"word + symbol", 0x02, 0x0001, 0x80FF, 0, {0x00, 0x81}, true, 0},
        {"word wraps at 16 bits", 0x00, 0xFFFF, 0x0002, 0, {0x01, 0x00}, true, 0},
        {"byte + area: the low byte of the sum", 0x09, 0x0010, 0x02F8, 0, {0x08}, true, 0},
        {"byte + symbol", 0x0B, 0x0100, 0x0034, 0, {0x34}, true, 0},
        {"byte of a value past a byte", 0x0B, 0x012C, 0x0000, 0, {0x2C}, true, 0},
        {"pc-relative forward", 0x0D, 0x0000, 0x0110, 0x0109, {0x06}, true, 6},
        {"pc-relative backward", 0x0F, 0x0000, 0x0106, 0x010F, {0xF6}, true, -10},
        {"pc-relative to the next address", 0x0F, 0x0000, 0x0201, 0x0200, {0x00}, true, 0},
        {"pc-relative +127", 0x0F, 0x0000, 0x0180, 0x0100, {0x7F}, true, 127},
        {"pc-relative -128", 0x0F, 0x0000, 0x0081, 0x0100, {0x80}, true, -128},
        {"pc-relative +128 is out of range", 0x0F, 0x0000, 0x0181, 0x0100, {0x80}, false, 128},
        {"pc-relative -129 is out of range", 0x0F, 0x0000, 0x0080, 0x0100, {0x7F}, false, -129},
        {"the offset in the T line is added", 0x0D, 0x0004, 0x0100, 0x0100, {0x03}, true, 3},
        {"the program counter wraps forward", 0x0F, 0x0000, 0x0005, 0xFFF0, {0x14}, true, 20},
        {"the program counter wraps backward", 0x0F, 0x0000, 0xFFF0, 0x0005, {0xEA}, true, -22},
        {"far across the wrap is still far", 0x0F, 0x0000, 0x8000, 0x0000, {0xFF}, false, 32767},
    };
    for (const ItemRow &row : rows) {
        SCOPED_TRACE(row.what);
        // The result of findRelocMode is dereferenced at once, so each row must use a mode it
        // knows.
        veslin::RelocatedItem item = veslin::relocateItem(*veslin::findRelocMode(row.mode),
                                                          row.value, row.amount, row.address);
        // Only the first item.count bytes belong to the item. Copying just those makes the
        // comparison check the length too: two bytes for a word, one for a byte.
        std::vector<int> bytes(item.bytes.begin(), item.bytes.begin() + item.count);
        EXPECT_EQ(bytes, row.bytes);
        EXPECT_EQ(item.inRange, row.inRange);
        if (veslin::findRelocMode(row.mode)->pcRelative) {
            EXPECT_EQ(item.displacement, row.displacement);
        }
    }
}

// The loaded bytes as "AAAA: bytes" per run.
std::string describeImage(const veslin::Image &image) {
    // A link that loads nothing has no runs and gives an empty text, which one row below expects.
    std::string text;
    // A gap in the loaded addresses starts a new run and so a new line, as with 0038 and 4000
    // below.
    for (const veslin::LoadedRun &run : veslin::loadedRuns(image)) {
        char head[16];
        std::snprintf(head, sizeof head, "%04X:", run.first);
        text += head;
        // The counter is wider than 16 bits because a run may end at FFFF: for FFFE with length 2
        // the bound is 10000, which a 16-bit counter could never reach.
        for (std::uint32_t a = run.first; a < run.first + run.length; ++a) {
            std::snprintf(head, sizeof head, " %02X", image.bytes[a]);
            text += head;
        }
        text += "\n";
    }
    return text;
}

// The objects are linked in the order given, which decides where their area parts fall; image is
// the text describeImage must return.
struct WalkRow {
    const char *what;
    std::vector<ObjectText> objects;
    veslin::Options options;
    std::string image;
};

TEST(Relocation, WalksCodeLinesIntoTheImage) {
    // In the first row the base is 0100. The byte item 02 00 becomes 02 at 0100, the plain 55 goes
    // to 0101, the word 0001 becomes 0101 at 0102-0103, and the last byte item lands at 0104. The
    // next T line starts at offset 0005, so AA at 0105 joins the same run. In the last row two
    // bytes from FFFE fill the space exactly, which is no fault.
    const WalkRow rows[] = {
        {"byte items take two T bytes and one address",
         {{"a.REL", relText({"A _CODE size 6 flags 0",
                             // area-relative byte, plain byte, area-relative word,
                             // area-relative byte: 1 + 1 + 2 + 1 addresses from 9 T bytes
                             "T 00 00 02 00 55 01 00 01 00",
                             "R 00 00 00 00 09 02 00 00 00 05 00 00 09 07 00 00", "T 05 00 AA",
                             "R 00 00 00 00"})}},
         linktest::placed({"_CODE=100"}),
         "0100: 02 55 01 01 01 AA\n"},
        {"relocation against another module's area part and external symbols with offsets",
         {{"a.REL", relText({"S ext Ref0000", "A _CODE size 2 flags 0", "A DATA size 5 flags 0",
                             "T 00 00 11 11", "R 00 00 00 00",
                             // .word area DATA+1 (own part), .word ext+3, .byte ext+0x100
                             "T 00 00 01 00 03 00 00 01",
                             "R 00 00 01 00 00 02 01 00 02 04 00 00 0B 06 00 00"})},
          {"b.REL", relText({"A _CODE size 3 flags 0", "S ext Def0001", "A DATA size 1 flags 0",
                             "T 00 00 22 22 22", "R 00 00 00 00", "T 00 00 33", "R 00 00 01 00"})}},
         {},
         // _CODE: a 0000-0001, b 0002-0004 (ext = 0003); DATA: a 0005-0009, b 000A
         "0000: 11 11 22 22 22 06 00 06 00 03 33\n"},
        {"an absolute area is loaded at its own addresses",
         {{"a.REL", relText({"S start Ref0000", "A _CODE size 0 flags 0", "A VEC size 3 flags C",
                             "T 38 00 C3 00 00", "R 00 00 01 00 02 03 00 00"})},
          {"b.REL",
           relText({"A _CODE size 1 flags 0", "S start Def0000", "T 00 00 76", "R 00 00 00 00"})}},
         linktest::placed({"_CODE=4000"}),
         "0038: C3 00 40\n4000: 76\n"},
        {"pc-relative to another area and to an external across modules",
         {{"a.REL", relText({"S far Ref0000", "A _CODE size 4 flags 0", "A OTHER size 1 flags 0",
                             "T 00 00 18 00 00 10 FE FF", "R 00 00 00 00 0D 03 01 00 0F 06 00 00",
                             "T 00 00 C9", "R 00 00 01 00"})},
          {"b.REL",
           relText({"A _CODE size 1 flags 0", "S far Def0000", "T 00 00 76", "R 00 00 00 00"})}},
         {},
         // jr OTHER: at 0001, OTHER at 0005: 5 - 2 = 3; djnz far-2: far at 0004, 2 - 4 = -2
         "0000: 18 03 10 FE 76 C9\n"},
        {"a link that loads nothing",
         {{"a.REL", relText({"A _CODE size 0 flags 0", "T 00 00", "R 00 00 00 00"})}},
         {},
         ""},
        {"the last address of the space",
         {{"a.REL", relText({"A V size 0 flags C", "T FE FF 01 02", "R 00 00 00 00"})}},
         {},
         "FFFE: 01 02\n"},
    };
    for (const WalkRow &row : rows) {
        SCOPED_TRACE(row.what);
        auto linker = linktest::link(row.objects, row.options);
        // An empty message text shows that the link found no fault; only then does the image tell
        // whether the bytes are right.
        EXPECT_EQ(linktest::messages(*linker), "");
        EXPECT_EQ(describeImage(linker->image), row.image);
    }
}

struct FaultRow {
    const char *what;
    std::vector<ObjectText> objects;
    veslin::Options options;
    std::string messages;
};

TEST(Relocation, ReportsImageFaults) {
    const FaultRow rows[] = {
        {"two modules load one absolute address",
         {{"a.REL", relText({"A V size 0 flags C", "T 00 01 01 02 03 04", "R 00 00 00 00"})},
          {"b.REL", relText({"A V size 0 flags C", "T 02 01 AA BB", "R 00 00 00 00"})}},
         {},
         "b.REL:4: addresses 0102-0103 already loaded from a.REL:4\n"},
        {"one module moving its location counter back",
         {{"a.REL", relText({"A _CODE size 4 flags 0", "T 00 00 01 02 03 04", "R 00 00 00 00",
                             "T 03 00 05", "R 00 00 00 00"})}},
         {},
         "a.REL:6: address 0003 already loaded from a.REL:4\n"},
        {"one line over bytes of two earlier lines: one message per earlier place",
         {{"a.REL",
           relText({"A V size 0 flags C", "T 00 00 01 02", "R 00 00 00 00", "T 02 00 03 04",
                    "R 00 00 00 00", "T 01 00 00 00 00 00 00", "R 00 00 00 00"})}},
         {},
         "a.REL:8: address 0001 already loaded from a.REL:4\n"
         "a.REL:8: addresses 0002-0003 already loaded from a.REL:6\n"},
        {"relocatable areas placed over each other",
         {{"a.REL", relText({"A X size 2 flags 0", "T 00 00 01 02", "R 00 00 00 00"})},
          {"b.REL", relText({"A Y size 2 flags 0", "T 00 00 03 04", "R 00 00 00 00"})}},
         linktest::placed({"Y=1"}),
         "b.REL:4: address 0001 already loaded from a.REL:4\n"},
        {"a pc-relative displacement of +128",
         {{"a.REL", relText({"A _CODE size 2 flags 0", "A FAR size 1 flags 0", "T 00 00 18 00 00",
                             "R 00 00 00 00 0D 03 01 00", "T 00 00 76", "R 00 00 01 00"})}},
         linktest::placed({"_CODE=100", "FAR=182"}),
         "a.REL:5: pc-relative displacement 128 at address 0101 out of range -128..127\n"},
        {"a pc-relative target far behind is far ahead through the wrap",
         {{"a.REL", relText({"A FAR size 1 flags 0", "A _CODE size 2 flags 0", "T 00 00 76",
                             "R 00 00 00 00", "T 00 00 18 00 00", "R 00 00 01 00 0D 03 00 00"})}},
         linktest::placed({"_CODE=8000"}),
         // 0000 - 8002 is 7FFE modulo 65536: far ahead, since the program counter wraps
         "a.REL:7: pc-relative displacement 32766 at address 8001 out of range -128..127\n"},
        {"code past the end of its part",
         {{"a.REL", relText({"A _CODE size 2 flags 0", "T 01 00 01 02", "R 00 00 00 00"})},
          {"b.REL", relText({"A _CODE size 1 flags 0", "T 00 00 03", "R 00 00 00 00"})}},
         {},
         "a.REL:4: code at offset 0001 passes the end of area _CODE (size 0002)\n"
         "b.REL:4: address 0002 already loaded from a.REL:4\n"},
        {"code of an absolute area past FFFF",
         {{"a.REL", relText({"A V size 0 flags C", "T FE FF 01 02 03 04", "R 00 00 00 00"})}},
         {},
         "a.REL:4: code passes address FFFF\n"},
        {"a word whose second byte passes FFFF",
         {{"a.REL", relText({"A V size 0 flags C", "T FF FF 34 12", "R 00 00 00 00 00 02 00 00"})}},
         {},
         "a.REL:4: code passes address FFFF\n"},
        {"an undefined symbol gives no range fault, only its own",
         {{"a.REL", relText({"S nowhere Ref0000", "A _CODE size 2 flags 0", "T 00 00 18 00 00",
                             "R 00 00 00 00 0F 03 00 00"})}},
         linktest::placed({"_CODE=8000"}),
         "a.REL:3: undefined symbol nowhere\n"},
    };
    for (const FaultRow &row : rows) {
        SCOPED_TRACE(row.what);
        auto linker = linktest::link(row.objects, row.options);
        // Only the messages are compared here; what the image holds after a fault is not laid down
        // by these rows, except where a later overlap message depends on it.
        EXPECT_EQ(linktest::messages(*linker), row.messages);
    }
}

} // namespace
