// Arithmetic and logic: add, adc, sub, sbc, and, xor, or, cp with every 8-bit
// operand (with and without "a,"), the 16-bit add/adc/sbc forms, inc and dec,
// and the refused combinations, some of which still emit a corrected opcode.
#include "talbrin_harness.h"

namespace {

using talbrintest::checkRows;
using talbrintest::Row;
using talbrintest::standardHeader;

// Pins down the regular layout of the 8-bit group. Each operation owns a block of eight opcodes,
// starting at 80 for add, 88 adc, 90 sub, 98 sbc, A0 and, A8 xor, B0 or and B8 cp. The operand
// code is added to that: b, c, d, e, h, l, (hl), a count from 0 to 7. So sbc a,d is 98 + 2 = 9A. A
// lone operand is the source, with a implied, so "add a" gives 87 just as "add a,a" does.
TEST(EncoderArith, EightBitOperands) {
    // An indexed operand takes the (hl) opcode behind a DD (ix) or FD (iy) prefix, followed by a
    // displacement byte that is present even when it is zero. Negative displacements are two's
    // complement: "sbc -2(ix)" is DD, 98 + 6 = 9E, then FE. Immediates have their own opcodes, C6
    // plus 8 for each operation in the same order, so cp, the eighth, is C6 + 38h = FE.
    const std::vector<Row> rows = {
        // source              bytes         letters
        {"add a,b", "80", ""},
        {"add a,c", "81", ""},
        {"add a,d", "82", ""},
        {"add a,e", "83", ""},
        {"add a,h", "84", ""},
        {"add a,l", "85", ""},
        {"add a,(hl)", "86", ""},
        {"add a,a", "87", ""},
        {"add a,(ix)", "DD 86 00", ""},
        {"add a,-1(iy)", "FD 86 FF", ""},
        {"add a,5", "C6 05", ""},
        {"add 5", "C6 05", ""},
        {"add b", "80", ""},
        {"add (hl)", "86", ""},
        {"add dsp(ix)", "DD 86 10", ""},
        {"add a", "87", ""},
        {"add a,lbl", "C6 00 FF{09,1}", ""},
        {"adc a,b", "88", ""},
        {"adc a,c", "89", ""},
        {"adc d", "8A", ""},
        {"adc e", "8B", ""},
        {"adc a,h", "8C", ""},
        {"adc l", "8D", ""},
        {"adc a,(hl)", "8E", ""},
        {"adc a", "8F", ""},
        {"adc a,dsp(ix)", "DD 8E 10", ""},
        {"adc (iy)", "FD 8E 00", ""},
        {"adc a,0FFh", "CE FF", ""},
        {"sub b", "90", ""},
        {"sub c", "91", ""},
        {"sub d", "92", ""},
        {"sub e", "93", ""},
        {"sub h", "94", ""},
        {"sub l", "95", ""},
        {"sub (hl)", "96", ""},
        {"sub a", "97", ""},
        {"sub 3(ix)", "DD 96 03", ""},
        {"sub (iy)", "FD 96 00", ""},
        {"sub 5", "D6 05", ""},
        {"sub a,b", "90", ""},
        {"sub a,#ext", "D6 00 00{0B,0}", ""},
        {"sbc a,b", "98", ""},
        {"sbc c", "99", ""},
        {"sbc a,d", "9A", ""},
        {"sbc e", "9B", ""},
        {"sbc a,h", "9C", ""},
        {"sbc l", "9D", ""},
        {"sbc (hl)", "9E", ""},
        {"sbc a,a", "9F", ""},
        {"sbc a,(iy)", "FD 9E 00", ""},
        {"sbc -2(ix)", "DD 9E FE", ""},
        {"sbc a,'0'", "DE 30", ""},
        {"and b", "A0", ""},
        {"and c", "A1", ""},
        {"and a,d", "A2", ""},
        {"and e", "A3", ""},
        {"and h", "A4", ""},
        {"and l", "A5", ""},
        {"and (hl)", "A6", ""},
        {"and a", "A7", ""},
        {"and (ix)", "DD A6 00", ""},
        {"and 0Fh", "E6 0F", ""},
        {"xor b", "A8", ""},
        {"xor c", "A9", ""},
        {"xor d", "AA", ""},
        {"xor e", "AB", ""},
        {"xor h", "AC", ""},
        {"xor l", "AD", ""},
        {"xor (hl)", "AE", ""},
        {"xor a", "AF", ""},
        {"xor a,(ix)", "DD AE 00", ""},
        {"xor 80h", "EE 80", ""},
        {"or b", "B0", ""},
        {"or c", "B1", ""},
        {"or d", "B2", ""},
        {"or e", "B3", ""},
        {"or h", "B4", ""},
        {"or l", "B5", ""},
        {"or (hl)", "B6", ""},
        {"or a", "B7", ""},
        {"or -1(iy)", "FD B6 FF", ""},
        {"or a,1", "F6 01", ""},
        {"cp b", "B8", ""},
        {"cp c", "B9", ""},
        {"cp d", "BA", ""},
        {"cp e", "BB", ""},
        {"cp h", "BC", ""},
        {"cp l", "BD", ""},
        {"cp (hl)", "BE", ""},
        {"cp a", "BF", ""},
        {"cp dsp(iy)", "FD BE 10", ""},
        {"cp a,5", "FE 05", ""},
        {"CP 'a'", "FE 61", ""},
    };
    // No row defines dsp, lbl or ext, so they must be known before a row is assembled. Rows such
    // as "add dsp(ix)" hold only while dsp equals 10h; changing that value breaks them here and in
    // the bit tests.
    checkRows(standardHeader, rows);
}

// The pair code, bc 0, de 1, hl 2, sp 3, is added in steps of 10h: to 09 for add, and behind ED to
// 4A for adc and 42 for sbc. Thus "sbc hl,sp" is ED 72. A DD or FD prefix turns hl into ix or iy
// throughout the instruction, so "add ix,ix" is DD 29 and no encoding is left for "add ix,hl" or
// for mixing ix with iy.
TEST(EncoderArith, SixteenBitForms) {
    // clang-format off
    const std::vector<Row> rows = {
        {"add hl,bc", "09", ""},
        {"add hl,de", "19", ""},
        {"add hl,hl", "29", ""},
        {"add hl,sp", "39", ""},
        {"add ix,bc", "DD 09", ""},
        {"add ix,de", "DD 19", ""},
        {"add ix,ix", "DD 29", ""},
        {"add ix,sp", "DD 39", ""},
        {"add iy,bc", "FD 09", ""},
        {"add iy,de", "FD 19", ""},
        {"add iy,iy", "FD 29", ""},
        {"add iy,sp", "FD 39", ""},
        {"adc hl,bc", "ED 4A", ""},
        {"adc hl,de", "ED 5A", ""},
        {"adc hl,hl", "ED 6A", ""},
        {"adc hl,sp", "ED 7A", ""},
        {"sbc hl,bc", "ED 42", ""},
        {"sbc hl,de", "ED 52", ""},
        {"sbc hl,hl", "ED 62", ""},
        {"sbc hl,sp", "ED 72", ""},
        {"add ix,hl", "", "a"},
        {"add ix,iy", "", "a"},
        {"add iy,hl", "", "a"},
        {"add iy,ix", "", "a"},
        {"add hl,ix", "", "a"},
        {"adc ix,bc", "", "a"},
        {"adc hl,iy", "", "a"},
        {"sbc iy,de", "", "a"},
        {"sbc hl,ix", "", "a"},
        {"add bc,de", "", "a"},
        {"add sp,hl", "", "a"},
        {"add hl,5", "", "a"},
        {"add hl", "", "a"},                // one operand: the 8-bit forms only
        {"add hl,af", "", "a"},
    };
    // clang-format on
    checkRows(standardHeader, rows);
}

// For and, or, xor, cp and sub a wrong first operand is flagged but the second is still encoded:
// "cp 5,(ix)" gives DD BE 00 with letter a. The first operand of add and adc also selects between
// 8-bit and 16-bit forms, so a wrong one there yields no bytes. An unencodable second operand
// yields none in either group, and malformed syntax gives q instead of a.
TEST(EncoderArith, RefusedAndCorrected) {
    // clang-format off
    const std::vector<Row> rows = {
        {"add b,c", "", "a"},               // 8-bit with a first operand other than a
        {"adc (hl),b", "", "a"},
        {"add a,hl", "", "a"},
        {"add a,(bc)", "", "a"},
        {"add a,(1234h)", "", "a"},
        {"add a,i", "", "a"},
        {"adc a,(c)", "", "a"},
        {"sbc a,sp", "", "a"},
        {"and c,b", "A0", "a"},             // and, or, xor, cp, sub: emitted anyway
        {"or hl,5", "F6 05", "a"},
        {"xor (hl),a", "AF", "a"},
        {"cp 5,(ix)", "DD BE 00", "a"},
        {"sub b,c", "91", "a"},
        {"and hl", "", "a"},
        {"or (de)", "", "a"},
        {"cp (1234h)", "", "a"},
        {"xor a,ix", "", "a"},
        {"sub a b", "", "q"},               // comma missing
        {"add a b", "", "q"},
        {"and (hl", "", "q"},
    };
    // clang-format on
    checkRows(standardHeader, rows);
}

// Here the register code sits three bits higher than in the arithmetic group: inc is 04 + 8 * code
// and dec is 05 + 8 * code, so "inc a" is 04 + 38h = 3C. Register pairs step by 10h from 03 for
// inc and 0B for dec, with ix and iy taking the hl opcode behind their prefix. The rows 7Fh(iy)
// and -128(ix) cover both ends of the signed displacement range.
TEST(EncoderArith, IncAndDec) {
    // clang-format off
    const std::vector<Row> rows = {
        {"inc b", "04", ""},
        {"inc c", "0C", ""},
        {"inc d", "14", ""},
        {"inc e", "1C", ""},
        {"inc h", "24", ""},
        {"inc l", "2C", ""},
        {"inc a", "3C", ""},
        {"inc (hl)", "34", ""},
        {"inc (ix)", "DD 34 00", ""},
        {"inc 7Fh(iy)", "FD 34 7F", ""},
        {"inc bc", "03", ""},
        {"inc de", "13", ""},
        {"inc hl", "23", ""},
        {"inc sp", "33", ""},
        {"inc ix", "DD 23", ""},
        {"inc iy", "FD 23", ""},
        {"dec b", "05", ""},
        {"dec c", "0D", ""},
        {"dec d", "15", ""},
        {"dec e", "1D", ""},
        {"dec h", "25", ""},
        {"dec l", "2D", ""},
        {"dec a", "3D", ""},
        {"dec (hl)", "35", ""},
        {"dec (iy)", "FD 35 00", ""},
        {"dec -128(ix)", "DD 35 80", ""},
        {"dec bc", "0B", ""},
        {"dec de", "1B", ""},
        {"dec hl", "2B", ""},
        {"dec sp", "3B", ""},
        {"dec ix", "DD 2B", ""},
        {"dec iy", "FD 2B", ""},
        {"inc af", "", "a"},
        {"inc i", "", "a"},
        {"dec (bc)", "", "a"},
        {"inc (1234h)", "", "a"},
        {"dec 5", "", "a"},
        {"inc (c)", "", "a"},
    };
    // clang-format on
    checkRows(standardHeader, rows);
}

} // namespace
