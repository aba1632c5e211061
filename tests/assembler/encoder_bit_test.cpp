// The 0xCB group: bit, res and set with every bit number and operand, the
// seven shifts and rotates, the indexed byte order xy CB d op, and the errors
// that still emit the instruction (bad bit number, wrong first operand).
#include "talbrin_harness.h"

namespace {

using talbrintest::checkRows;
using talbrintest::Row;
using talbrintest::standardHeader;

TEST(EncoderBit, BitResSet) {
    const std::vector<Row> rows = {
        // source              bytes            letters
        {"bit 0,b", "CB 40", ""},
        {"bit 1,c", "CB 49", ""},
        {"bit 2,d", "CB 52", ""},
        {"bit 3,e", "CB 5B", ""},
        {"bit 4,h", "CB 64", ""},
        {"bit 5,l", "CB 6D", ""},
        {"bit 6,(hl)", "CB 76", ""},
        {"bit 7,a", "CB 7F", ""},
        {"bit 0,a", "CB 47", ""},
        {"bit 7,(ix)", "DD CB 00 7E", ""},
        {"bit 1,dsp(iy)", "FD CB 10 4E", ""},
        {"bit dsp-10h,-3(ix)", "DD CB FD 46", ""},
        {"res 0,b", "CB 80", ""},
        {"res 1,c", "CB 89", ""},
        {"res 2,d", "CB 92", ""},
        {"res 3,e", "CB 9B", ""},
        {"res 4,h", "CB A4", ""},
        {"res 5,(hl)", "CB AE", ""},
        {"res 6,l", "CB B5", ""},
        {"res 7,a", "CB BF", ""},
        {"res 2,-1(ix)", "DD CB FF 96", ""},
        {"res 0,(iy)", "FD CB 00 86", ""},
        {"set 0,b", "CB C0", ""},
        {"set 1,c", "CB C9", ""},
        {"set 2,d", "CB D2", ""},
        {"set 3,e", "CB DB", ""},
        {"set 4,h", "CB E4", ""},
        {"set 5,l", "CB ED", ""},
        {"set 6,a", "CB F7", ""},
        {"set 7,(hl)", "CB FE", ""},
        {"set 6,(iy)", "FD CB 00 F6", ""},
        {"set 3,7Fh(ix)", "DD CB 7F DE", ""},
        {"bit 8,a", "CB 47", "a"}, // low three bits of the bit number
        {"bit -1,a", "CB 7F", "a"},
        {"set 9,(ix)", "DD CB 00 CE", "a"},
        {"res lbl+3,b", "CB 98", "ra"}, // relocatable and above 7
        {"bit ext,b", "CB 40", "r"},    // made absolute: 0
        {"bit 1,hl", "", "a"},
        {"bit 1,5", "", "a"}, // no immediate form
        {"set 1,(bc)", "", "a"},
        {"res 9,ix", "", "a"},
        {"bit 1 a", "", "q"},
    };
    checkRows(standardHeader, rows);
}

TEST(EncoderBit, ShiftsAndRotates) {
    const std::vector<Row> rows = {
        {"rlc b", "CB 00", ""},
        {"rlc c", "CB 01", ""},
        {"rlc (hl)", "CB 06", ""},
        {"rlc 3(iy)", "FD CB 03 06", ""},
        {"rrc d", "CB 0A", ""},
        {"rrc e", "CB 0B", ""},
        {"rrc (ix)", "DD CB 00 0E", ""},
        {"rl b", "CB 10", ""},
        {"rl h", "CB 14", ""},
        {"rl (hl)", "CB 16", ""},
        {"rl a", "CB 17", ""},
        {"rl (ix)", "DD CB 00 16", ""},
        {"rr l", "CB 1D", ""},
        {"rr a", "CB 1F", ""},
        {"rr dsp(iy)", "FD CB 10 1E", ""},
        {"sla b", "CB 20", ""},
        {"sla h", "CB 24", ""},
        {"sla -2(ix)", "DD CB FE 26", ""},
        {"sra c", "CB 29", ""},
        {"sra l", "CB 2D", ""},
        {"sra (iy)", "FD CB 00 2E", ""},
        {"srl d", "CB 3A", ""},
        {"srl (hl)", "CB 3E", ""},
        {"srl a", "CB 3F", ""},
        {"rl a,b", "CB 10", ""}, // a first operand a is dropped
        {"srl a,(hl)", "CB 3E", ""},
        {"rr a,(ix)", "DD CB 00 1E", ""},
        {"rl c,b", "CB 10", "a"}, // wrong first operand: emitted anyway
        {"sla (hl),e", "CB 23", "a"},
        {"rl 5", "", "a"},
        {"rr hl", "", "a"},
        {"rlc (bc)", "", "a"},
        {"sra a,5", "", "a"},
        {"rl a b", "", "q"},
    };
    checkRows(standardHeader, rows);
}

} // namespace
