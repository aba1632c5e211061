// Expressions: a table of cases, each assembled as the operand of a .word
// after a fixed set of labels, checked through the word's T bytes, its R
// entry (relocation) and the console error line.
#include <gtest/gtest.h>

#include <string>

#include "talbrin_harness.h"

namespace {

using namespace talbrintest;

// Lines 1-6 of every case; the .word stands on line 7 at address 3 of _CODE.
const char *const prefix = "\t.globl ext\n"
                           "\t.area OTHER\n"
                           "far:\t.blkb 4\n"
                           "\t.area _CODE\n"
                           "l1:\t.blkb 2\n"
                           "l2:\t.blkb 1\n";

struct Case {
    const char *expr;        // operand of .word (may carry further statements)
    const char *bytes;       // the two bytes of the word, "" when nothing is emitted
    const char *reloc;       // its R entry (mode, index, ref), "" when absolute
    const char *errors;      // letters of line 7, "" for none
    const char *before = ""; // statements in front of the .word on line 7
};

const Case cases[] = {
    // priorities and association
    {"1+2*3", "07 00", "", ""},
    {"2*3+1", "07 00", "", ""},
    {"10-2-3", "05 00", "", ""},
    {"6&3^5", "06 00", "", ""},
    {"(6&3)^5", "07 00", "", ""},
    {"1|2&3", "03 00", "", ""},
    {"12|3^5", "0E 00", "", ""},
    {"2+3<<2", "14 00", "", ""},
    {"0x1234*0x10", "40 23", "", ""},
    {"17%5", "02 00", "", ""},
    {"-1/2", "FF 7F", "", ""},
    {"7/0", "00 00", "", "a"},
    {"7%0+1", "01 00", "", "a"},
    // unary operators and shifts
    {"-1", "FF FF", "", ""},
    {"~0x00FF", "00 FF", "", ""},
    {">0x1234", "12 00", "", ""},
    {"<0x1234", "34 00", "", ""},
    {"-2*3", "FA FF", "", ""},
    {"#5", "05 00", "", ""},
    {"1<<4", "10 00", "", ""},
    {"0x8000>>15", "01 00", "", ""},
    {"1<<16", "00 00", "", ""},
    {"1<<33", "02 00", "", ""},
    {"0xFFFF>>33", "FF 7F", "", ""},
    // numbers: prefixes, the H suffix and the default radix
    {"0FFh", "FF 00", "", ""},
    {"0x1F", "1F 00", "", ""},
    {"0X1f", "1F 00", "", ""},
    {"017", "11 00", "", ""},
    {"0o17", "0F 00", "", ""},
    {"0Q17", "0F 00", "", ""},
    {"0@17", "0F 00", "", ""},
    {"0b101", "05 00", "", ""},
    {"0d99", "63 00", "", ""},
    {"0B0h", "B0 00", "", ""},
    {"0DEh", "DE 00", "", ""},
    {"0BFFFh", "FF BF", "", ""},
    {"0Bh", "0B 00", "", ""},
    {"1234H", "34 12", "", ""},
    {"70000", "70 11", "", ""},
    {"10", "10 00", "", "", "\t.radix x"},
    {"0B", "00 00", "", "", "\t.radix h"},
    {"0b11", "03 00", "", "", "\t.radix X"},
    {"0Bh", "0B 00", "", "", "\t.radix x"},
    {"19", "11 00", "", "", "\t.radix o"},
    {"101", "05 00", "", "", "\t.radix b"},
    {"0FFh", "FF 00", "", "", "\t.radix b"},
    // character constants
    {"'A'", "41 00", "", ""},
    {"' '", "20 00", "", ""},
    {"'AB'", "", "", "q"},
    {"'\\351'", "E9 FF", "", ""},
    {"'\\n'", "0A 00", "", ""},
    {"'\\q'", "71 00", "", ""},
    {"\"AB", "41 42", "", ""},
    {"\"A", "", "", "q"},
    {"'A", "", "", "q"},
    // symbols, the location counter and relocation
    {"l2-l1", "02 00", "", ""},
    {"l2-5", "FD FF", "00 02 00 00", ""},
    {"l1+l2", "02 00", "00 02 00 00", "r"},
    {"far-l1", "00 00", "00 02 01 00", "r"},
    {"3+far", "03 00", "00 02 01 00", ""},
    {"ext+4", "04 00", "02 02 00 00", ""},
    {"ext-1", "FF FF", "02 02 00 00", ""},
    {"ext-ext", "00 00", "", "r"},
    {"ext-l1", "00 00", "02 02 00 00", "r"},
    {"ext*2", "00 00", "", "r"},
    {">l2", "00 00", "", "r"},
    {"-far", "00 00", "", "r"},
    {".", "03 00", "00 02 00 00", ""},
    {". - l1", "03 00", "", ""},
    {"undef", "00 00", "", "u"},
    {"undef+1", "01 00", "", "u"},
    {"$", "00 00", "", "u"},
    {"L1 + LONGNAME9 - longname", "00 00", "00 02 00 00", "u"},
    // temporary labels
    {"1$", "03 00", "00 02 00 00", "", "1$:"},
    {"2$ 2$:", "05 00", "00 02 00 00", ""},
    {"127$ 127$:", "05 00", "00 02 00 00", ""},
    {"128$ 128$:", "00 00", "", "u"},
    {"1$", "00 00", "", "u"},
    // syntax errors end the line before the word is emitted
    {"1<2", "", "", "q"},
    {"(1+2", "", "", "q"},
    {"@", "", "", "q"},
    {"1+", "", "", "q"},
};

TEST(Expressions, ValuesRelocationAndErrors) {
    for (const Case &c : cases) {
        std::string line = std::string(c.before) + "\t.word " + c.expr;
        SCOPED_TRACE(line);
        Outcome run = assemble(std::string(prefix) + line + "\n");
        std::string expectedErrors = *c.errors ? std::string(c.errors) + " 0007\n" : "";
        EXPECT_EQ(run.err, expectedErrors);
        EXPECT_EQ(run.status, *c.errors ? 2 : 0);
        std::string code = codeLines(run.rel);
        std::string relocation;
        size_t r = run.rel.find("\nR 00 00 00 00");
        if (r != std::string::npos)
            relocation = run.rel.substr(r + 14, run.rel.find('\n', r + 1) - r - 14);
        if (*c.bytes == '\0') {
            EXPECT_EQ(code, "");
            continue;
        }
        EXPECT_EQ(code, std::string("03 00 ") + c.bytes);
        EXPECT_EQ(relocation, *c.reloc ? std::string(" ") + c.reloc : "");
    }
}

} // namespace
