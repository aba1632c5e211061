// Object file: whole REL files of small programs compared with golden files
// worked out by hand (header, M, S and A lines, T/R pairs, relocation modes,
// the three radix forms), and the rules that start and end a T/R pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "talbrin_harness.h"

namespace {

using namespace talbrintest;

struct GoldenCase {
    const char *source;               // under golden/
    const char *rel;                  // expected REL under golden/
    std::vector<std::string> options; // command-line options
};

TEST(ObjectFile, GoldenFiles) {
    // clang-format off
    const GoldenCase cases[] = {
        {"demo.ASM", "demo.REL", {"-o"}},
        {"data.ASM", "data.REL", {"-o"}},
        {"reloc.ASM", "reloc.REL", {"-o"}},
        {"numbering.ASM", "numbering.REL", {"-o"}},
        {"radix.ASM", "radix_x.REL", {"-o"}},
        {"radix.ASM", "radix_q.REL", {"-oq"}},
        {"radix.ASM", "radix_d.REL", {"-d", "-o"}},
        {"radix.ASM", "radix_x.REL", {"-qdx", "-o"}},
    };
    // clang-format on
    for (const GoldenCase &c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.rel);
        std::string source = readTestData(std::string("assembler/golden/") + c.source);
        Outcome run = assemble(source, c.options);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.rel, readTestData(std::string("assembler/golden/") + c.rel));
    }
}

TEST(ObjectFile, PairBoundaries) {
    struct Case {
        const char *source;
        const char *tLines; // T lines joined by "|"
    };
    const Case cases[] = {
        // a line that emits nothing leaves the pending pair alone
        {"\t.byte 1\n; comment\n\n\t.globl x\n\t.byte 2\n", "00 00 01 02"},
        // fourteen bytes fill a T line; the fifteenth starts a pair at its own address
        {"\t.byte 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\n",
         "00 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E|0E 00 0F"},
        // 13 code bytes and a word: the pair is written before the word, not split
        {"\t.byte 1,2,3,4,5,6,7,8,9,10,11,12,13\n\t.word 0x1234\n",
         "00 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D|0D 00 34 12"},
        // .blkb ends the pair; the next one starts 10 bytes further on
        {"\tnop\n\t.blkb 10\n\tnop\n", "00 00 00|0B 00 00"},
        {"\t.byte 1\n\t.even\n\t.byte 2\n\t.odd\n\t.byte 3\n", "00 00 01|02 00 02|03 00 03"},
        {"\t.byte 1\n\t.ds 2\n\tds 1\n\t.blkw 2\n\t.byte 2\n", "00 00 01|08 00 02"},
        {"\t.byte 1\n\t. = . + 2\n\t.byte 2\n", "00 00 01|03 00 02"},
        // a .area naming the current area still ends the pair
        {"\t.byte 1\n\t.area _CODE\n\t.byte 2\n", "00 00 01|01 00 02"},
        {"\t.area P(ABS)\n\t.byte 1\n\t.org 0x10\n\t.byte 2\n\torg 0x20\n\t.byte 3\n",
         "00 00 01|10 00 02|20 00 03"},
        // returning to an area continues at its location counter
        {"\t.byte 1\n\t.area D\n\t.byte 2\n\t.area _CODE\n\t.byte 3\n\t.area D\n\t.byte 4\n",
         "00 00 01|00 00 02|01 00 03|01 00 04"},
        // no code at all: no T line
        {"x = 5\n\t.blkb 3\n", ""},
        // a relocatable byte takes two T bytes but one address
        {"\t.byte 0\nlab:\t.byte lab, 7\n", "00 00 00 01 00 07"},
        // "." is read anew for each item of a list
        {"\t.byte ., ., 5\n", "00 00 00 00 01 00 05"},
        // a label named like a directive is still a label (the colon decides)
        {"\t.byte 1\n.byte:\t.word .BYTE\n", "00 00 01 01 00"},
        // the .byte operand 300 keeps its low eight bits
        {"\t.byte 300, -1\n\t.word -2\n", "00 00 2C FF FE FF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        Outcome run = assemble(c.source);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(codeLines(run.rel), c.tLines);
    }
}

TEST(ObjectFile, LabelAtOffsetAsByteItem) {
    // A .byte of a label at offset 0x10 emitted at 0x20 as the first item of a pair.
    Outcome run = assemble("\t.blkb 0x10\nlab:\t.blkb 0x10\n\t.byte lab\n");
    EXPECT_EQ(run.rel, "XL\nH 1 areas 0 global symbols\nA _CODE size 21 flags 0\n"
                       "T 20 00 10 00\nR 00 00 00 00 09 02 00 00\n");
}

TEST(ObjectFile, GlobalAssignmentsAndOptions) {
    // -a makes every defined symbol global, -g every undefined one; a global
    // symbol assigned a constant has no area and stands before the A lines.
    Outcome run = assemble("k = 2\nlab:\t.word und\n", {"-o", "-g", "-a"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.rel, "XL\nH 1 areas 3 global symbols\nS und Ref0000\nS k Def0002\n"
                       "A _CODE size 2 flags 0\nS lab Def0000\n"
                       "T 00 00 00 00\nR 00 00 00 00 02 02 00 00\n");
}

TEST(ObjectFile, SymbolOrderPutsDotLastInItsGroup) {
    // n and "." both sum to 46 modulo 64: n, the newer, comes first; N2 (sum
    // 28) and zz (52) stand without area before the A line. "." is numbered
    // like any global symbol.
    Outcome run = assemble("\t.globl n, ., zz, N2\nn:\t.byte 1\n");
    EXPECT_EQ(run.rel, "XL\nH 1 areas 4 global symbols\nS N2 Ref0000\nS zz Ref0000\n"
                       "A _CODE size 1 flags 0\nS n Def0000\nS . Def0001\n"
                       "T 00 00 01\nR 00 00 00 00\n");
}

} // namespace
