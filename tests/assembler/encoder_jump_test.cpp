// Jumps, calls and returns: call, jp, jr, djnz, ret and rst with every
// condition, the relative displacement and its range, the branches that leave
// the area as pc-relative relocatable bytes, and the refused operands.
#include "talbrin_harness.h"

namespace {

using talbrintest::checkRows;
using talbrintest::Row;
using talbrintest::standardHeader;

// Areas: _CODE 0, OTHER 1 (holding far at 2), TESTS 2; ext is symbol 0.
const std::string twoAreaHeader = "\t.globl\text\n"
                                  "\t.area\tOTHER\n"
                                  "\tnop\n"
                                  "\tnop\n"
                                  "far:\tnop\n"
                                  "\t.area\tTESTS(ABS)\n";

TEST(EncoderJump, CallAndJpWithEveryCondition) {
    const std::vector<Row> rows = {
        // source              bytes                letters
        {"call 1234h", "CD 34 12", ""},
        {"call nz,1234h", "C4 34 12", ""},
        {"call z,1234h", "CC 34 12", ""},
        {"call nc,1234h", "D4 34 12", ""},
        {"call c,1234h", "DC 34 12", ""},
        {"call po,1234h", "E4 34 12", ""},
        {"call pe,1234h", "EC 34 12", ""},
        {"call p,1234h", "F4 34 12", ""},
        {"call M,1234h", "FC 34 12", ""},
        {"call lbl", "CD 00 FF{00,1}", ""},
        {"call NZ , ext+3", "C4 03 00{02,0}", ""},
        {"call z", "", "q"},          // z is the condition: the comma is missing
        {"call pz", "CD 00 00", "u"}, // no condition: the symbol pz
        {"jp 1234h", "C3 34 12", ""},
        {"jp #dsp", "C3 10 00", ""},
        {"jp nz,1234h", "C2 34 12", ""},
        {"jp z,1234h", "CA 34 12", ""},
        {"jp nc,1234h", "D2 34 12", ""},
        {"jp c,1234h", "DA 34 12", ""},
        {"jp po,1234h", "E2 34 12", ""},
        {"jp pe,1234h", "EA 34 12", ""},
        {"jp p,1234h", "F2 34 12", ""},
        {"jp m,1234h", "FA 34 12", ""},
        {"jp lbl", "C3 00 FF{00,1}", ""},
        {"jp c,ext", "DA 00 00{02,0}", ""},
        {"jp (hl)", "E9", ""},
        {"jp (ix)", "DD E9", ""},
        {"jp (iy)", "FD E9", ""},
        {"jp 0(ix)", "DD E9", ""},
        {"jp dsp-10h(iy)", "FD E9", ""},
        {"jp dsp(ix)", "", "a"}, // a displacement other than 0
        {"jp 1(iy)", "", "a"},
        {"jp hl", "", "a"}, // a register number: value 2
        {"jp b", "", "a"},  // register number 0, but no (hl)
        {"jp (bc)", "", "a"},
        {"jp (1234h)", "", "a"},
        {"jp (0)", "", "a"},
        {"jp c", "", "q"}, // c is the condition
        {"jp z ; no target", "", "q"},
    };
    checkRows(standardHeader, rows);
}

TEST(EncoderJump, RetAndRst) {
    // clang-format off
    const std::vector<Row> rows = {
        {"ret", "C9", ""},
        {"ret ; comment", "C9", ""},
        {"ret nz", "C0", ""},
        {"ret z", "C8", ""},
        {"ret nc", "D0", ""},
        {"ret c", "D8", ""},
        {"ret po", "E0", ""},
        {"ret pe", "E8", ""},
        {"ret p", "F0", ""},
        {"ret m", "F8", ""},
        {"RET Z", "C8", ""},
        {"ret lbl", "", "q"},                 // not a condition
        {"ret (hl)", "", "q"},
        {"rst 0", "C7", ""},
        {"rst 8", "CF", ""},
        {"rst 10h", "D7", ""},
        {"rst 18h", "DF", ""},
        {"rst 20h", "E7", ""},
        {"rst 28h", "EF", ""},
        {"rst 30h", "F7", ""},
        {"rst 38h", "FF", ""},
        {"rst dsp+8", "DF", ""},
        {"rst 9", "C7", "a"},                 // bits outside 38h: rst 0
        {"rst 40h", "C7", "a"},
        {"rst -8", "C7", "a"},
        {"rst ext", "C7", "r"},               // made absolute: 0
        {"rst lbl", "C7", "ra"},              // 0FF00h as well
    };
    // clang-format on
    checkRows(standardHeader, rows);
}

TEST(EncoderJump, RelativeBranchesInTheArea) {
    // clang-format off
    const std::vector<Row> rows = {
        {"jr .", "18 FE", ""},                // a jr to its own address
        {"jr .+2", "18 00", ""},
        {"jr .+129", "18 7F", ""},            // +127
        {"jr .+130", "18 80", "a"},           // +128: out of range, low byte kept
        {"jr .-126", "18 80", ""},            // -128
        {"jr .-127", "18 7F", "a"},           // -129
        {"jr nz,.", "20 FE", ""},
        {"jr z,.", "28 FE", ""},
        {"jr nc,.", "30 FE", ""},
        {"jr c,.", "38 FE", ""},
        {"jr po,.", "18 FE", "a"},            // only NZ Z NC C: the plain jr
        {"jr pe,.", "18 FE", "a"},
        {"jr p,.", "18 FE", "a"},
        {"jr m,.", "18 FE", "a"},
        {"jr fwd", "18 0E", ""},              // to the next row, 16 bytes on
        {"fwd:\tjr back", "18 0E", ""},
        {"back:\tdjnz back-16", "10 EE", ""},
        {"djnz .", "10 FE", ""},
        {"djnz .+129", "10 7F", ""},
        {"djnz .+130", "10 80", "a"},
        {"djnz .-127", "10 7F", "a"},
        {"c:\tdjnz c", "10 FE", ""},          // labels named like conditions
        {"djnz z", "10 0E", ""},
        {"z:\tdjnz nc", "10 0E", ""},
        {"nc:\tjr m,m", "18 0E", "a"},
        {"m:\tnop", "00", ""},
        {"jr nc", "", "q"},                   // the condition NC, comma missing
        {"jr 0FF10h", "18 5E", "a"},          // absolute: counted directly from 1B0h
    };
    // clang-format on
    checkRows(standardHeader, rows);
}

TEST(EncoderJump, RelativeBranchesLeavingTheArea) {
    // clang-format off
    const std::vector<Row> rows = {
        {"jr far", "18 02 00{0D,1}", ""},     // pc-relative byte to area OTHER
        {"jr c,far+3", "38 05 00{0D,1}", ""},
        {"djnz far", "10 02 00{0D,1}", ""},
        {"jr ext", "18 00 00{0F,0}", ""},     // pc-relative byte to symbol ext
        {"jr nz,ext+2", "20 02 00{0F,0}", ""},
        {"djnz ext", "10 00 00{0F,0}", ""},
        {"jr .+2", "18 00", ""},              // same area: no relocation
    };
    // clang-format on
    checkRows(twoAreaHeader, rows);
}

} // namespace
