// HD64180 additions: refused with 'o' (operands unread) until ".hd64" in the
// same pass, then in0, out0, mlt, tst, tstio and the 0xED implied group with
// every register; in0/out0 keep the relocation of their port byte.
#include "talbrin_harness.h"

namespace {

using talbrintest::checkRows;
using talbrintest::Row;
using talbrintest::standardHeader;

TEST(EncoderHd64, RefusedBeforeHd64InEveryPass) {
    // Every pass starts disabled, so the rows before .hd64 fail in pass 2 too,
    // although pass 1 ended with the extension enabled.
    const std::vector<Row> rows = {
        // source              bytes           letters
        {"mlt bc", "", "o"},
        {"in0 a,(80h)", "", "o"},
        {"out0 (80h),a", "", "oq"}, // the unread "(80h)" starts no statement
        {"tst a", "", "o"},
        {"tstio 80h", "", "oq"},
        {"slp", "", "o"},
        {"otimr", "", "o"},
        {"mlt ix ; operands unread", "", "o"},
        {"ld a,b", "78", ""},
        {".hd64", "", ""},
        {"mlt bc", "ED 4C", ""},
        {".hd64", "", ""},
        {"slp", "ED 76", ""},
    };
    checkRows(standardHeader, rows);
}

TEST(EncoderHd64, EveryForm) {
    const std::vector<Row> rows = {
        {".hd64", "", ""},
        {"otdm", "ED 8B", ""},
        {"otdmr", "ED 9B", ""},
        {"otim", "ED 83", ""},
        {"otimr", "ED 93", ""},
        {"slp", "ED 76", ""},
        {"in0 b,(80h)", "ED 00 80", ""},
        {"in0 c,(1)", "ED 08 01", ""},
        {"in0 d,(dsp)", "ED 10 10", ""},
        {"in0 e,(0FFh)", "ED 18 FF", ""},
        {"in0 h,(2)", "ED 20 02", ""},
        {"in0 l,(3)", "ED 28 03", ""},
        {"in0 a,(80h)", "ED 38 80", ""},
        {"in0 a,(lbl)", "ED 38 00 FF{09,1}", ""}, // relocated, unlike in
        {"out0 (80h),b", "ED 01 80", ""},
        {"out0 (1),c", "ED 09 01", ""},
        {"out0 (2),d", "ED 11 02", ""},
        {"out0 (3),e", "ED 19 03", ""},
        {"out0 (4),h", "ED 21 04", ""},
        {"out0 (5),l", "ED 29 05", ""},
        {"out0 (6),a", "ED 39 06", ""},
        {"out0 (ext+1),b", "ED 01 01 00{0B,0}", ""},
        {"mlt bc", "ED 4C", ""},
        {"mlt de", "ED 5C", ""},
        {"mlt hl", "ED 6C", ""},
        {"mlt sp", "ED 7C", ""},
        {"tst b", "ED 04", ""},
        {"tst c", "ED 0C", ""},
        {"tst d", "ED 14", ""},
        {"tst e", "ED 1C", ""},
        {"tst h", "ED 24", ""},
        {"tst l", "ED 2C", ""},
        {"tst a", "ED 3C", ""},
        {"tst (hl)", "ED 34", ""},
        {"tst 5", "ED 64 05", ""},
        {"tst #lbl", "ED 64 00 FF{09,1}", ""},
        {"tstio 80h", "ED 74 80", ""},
        {"tstio dsp+1", "ED 74 11", ""},
        {"in0 a,5", "", "a"},
        {"in0 hl,(5)", "", "a"},
        {"in0 a,(c)", "", "a"},
        {"out0 (c),a", "", "a"},
        {"out0 (5),5", "", "a"},
        {"mlt ix", "", "a"},
        {"mlt iy", "", "a"},
        {"mlt a", "", "a"},
        {"mlt (hl)", "", "a"},
        {"tst (ix)", "", "a"},
        {"tst hl", "", "a"},
        {"tst (1234h)", "", "a"},
        {"tstio (80h)", "", "a"},
        {"tstio a", "", "a"},
        {"in0 a (5)", "", "aq"},
    };
    checkRows(standardHeader, rows);
}

} // namespace
