// ex, push and pop, in and out, im, and the instructions without operands
// (plain and behind 0xED): every form with every register, and the port byte
// of in and out, which carries no relocation.
#include "talbrin_harness.h"

namespace {

using talbrintest::checkRows;
using talbrintest::Row;
using talbrintest::standardHeader;

TEST(EncoderMisc, ExchangePushPop) {
    // clang-format off
    const std::vector<Row> rows = {
        // source              bytes      letters
        {"ex (sp),hl", "E3", ""},
        {"ex (sp),ix", "DD E3", ""},
        {"ex (sp),iy", "FD E3", ""},
        {"ex de,hl", "EB", ""},
        {"ex af,af'", "08", ""},
        {"ex af,af", "08", ""},
        {"ex af',af", "08", ""},
        {"EX AF,AF'", "08", ""},
        {"ex hl,de", "", "a"},
        {"ex (sp),de", "", "a"},
        {"ex de,ix", "", "a"},
        {"ex bc,hl", "", "a"},
        {"ex hl,(sp)", "", "a"},
        {"ex af,bc", "", "a"},
        {"ex de hl", "", "q"},
        {"push bc", "C5", ""},
        {"push de", "D5", ""},
        {"push hl", "E5", ""},
        {"push af", "F5", ""},
        {"push af'", "F5", ""},
        {"push ix", "DD E5", ""},
        {"push iy", "FD E5", ""},
        {"PUSH HL ; save", "E5", ""},
        {"pop bc", "C1", ""},
        {"pop de", "D1", ""},
        {"pop hl", "E1", ""},
        {"pop af", "F1", ""},
        {"pop ix", "DD E1", ""},
        {"pop iy", "FD E1", ""},
        {"push sp", "", "a"},
        {"pop sp", "", "a"},
        {"push b", "", "ao"},              // b is left on the line: no mnemonic
        {"push (hl)", "", "aq"},           // "(hl)" starts no statement
        {"pop 5", "", "aq"},
    };
    // clang-format on
    checkRows(standardHeader, rows);
}

TEST(EncoderMisc, InAndOut) {
    // clang-format off
    const std::vector<Row> rows = {
        {"in a,(0FEh)", "DB FE", ""},
        {"in a,(lbl+1)", "DB 01", ""},      // the low byte only, no relocation
        {"in a,(300)", "DB 2C", ""},        // no range check
        {"in a,(ext)", "DB 00", ""},
        {"in b,(c)", "ED 40", ""},
        {"in c,(c)", "ED 48", ""},
        {"in d,(c)", "ED 50", ""},
        {"in e,(c)", "ED 58", ""},
        {"in h,(c)", "ED 60", ""},
        {"in l,(c)", "ED 68", ""},
        {"in a,(c)", "ED 78", ""},
        {"out (0FEh),a", "D3 FE", ""},
        {"out (lbl),a", "D3 00", ""},
        {"out (c),b", "ED 41", ""},
        {"out (c),c", "ED 49", ""},
        {"out (c),d", "ED 51", ""},
        {"out (c),e", "ED 59", ""},
        {"out (c),h", "ED 61", ""},
        {"out (c),l", "ED 69", ""},
        {"out (c),a", "ED 79", ""},
        {"in b,(10h)", "", "a"},            // only a takes a port number
        {"out (10h),b", "", "a"},
        {"in hl,(c)", "", "a"},
        {"in a,5", "", "a"},
        {"in a,(bc)", "", "a"},
        {"out (c),5", "", "a"},
        {"out (b),a", "", "a"},
        {"in (c),a", "", "a"},
        {"in a (c)", "", "aq"},            // "(c)" is read as an index suffix
        {"out (c,a", "", "q"},
    };
    // clang-format on
    checkRows(standardHeader, rows);
}

TEST(EncoderMisc, InterruptModes) {
    // clang-format off
    const std::vector<Row> rows = {
        {"im 0", "ED 46", ""},
        {"im 1", "ED 56", ""},
        {"im 2", "ED 5E", ""},
        {"im dsp-0Eh", "ED 5E", ""},
        {"im 3", "ED 46", "a"},             // bad mode: im 0
        {"im -1", "ED 46", "a"},
        {"im ext", "ED 46", "r"},
        {"im lbl", "ED 46", "ra"},
    };
    // clang-format on
    checkRows(standardHeader, rows);
}

TEST(EncoderMisc, WithoutOperands) {
    // clang-format off
    const std::vector<Row> rows = {
        {"ccf", "3F", ""},
        {"cpl", "2F", ""},
        {"daa", "27", ""},
        {"di", "F3", ""},
        {"ei", "FB", ""},
        {"exx", "D9", ""},
        {"nop", "00", ""},
        {"halt", "76", ""},
        {"rla", "17", ""},
        {"rlca", "07", ""},
        {"rra", "1F", ""},
        {"rrca", "0F", ""},
        {"scf", "37", ""},
        {"cpd", "ED A9", ""},
        {"cpdr", "ED B9", ""},
        {"cpi", "ED A1", ""},
        {"cpir", "ED B1", ""},
        {"ind", "ED AA", ""},
        {"indr", "ED BA", ""},
        {"ini", "ED A2", ""},
        {"inir", "ED B2", ""},
        {"ldd", "ED A8", ""},
        {"lddr", "ED B8", ""},
        {"ldi", "ED A0", ""},
        {"ldir", "ED B0", ""},
        {"neg", "ED 44", ""},
        {"otdr", "ED BB", ""},
        {"otir", "ED B3", ""},
        {"outd", "ED AB", ""},
        {"outi", "ED A3", ""},
        {"reti", "ED 4D", ""},
        {"retn", "ED 45", ""},
        {"rld", "ED 6F", ""},
        {"rrd", "ED 67", ""},
        {"NOP ; comment", "00", ""},
        {"lbl2:\tHALT", "76", ""},
    };
    // clang-format on
    checkRows(standardHeader, rows);
}

// Area options are rows of the table too; as instructions they are of no
// class and are refused with 'o', emitting nothing.
TEST(EncoderMisc, RowsOfNoInstructionClass) {
    const std::vector<Row> rows = {
        {"abs", "", "o"},
        {"NOPAG", "", "o"},
        {"ovr ; comment", "", "o"},
        {"nop", "00", ""},
    };
    checkRows(standardHeader, rows);
}

} // namespace
