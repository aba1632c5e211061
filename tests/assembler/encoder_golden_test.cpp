// Golden test: the example monitor (examples/talbrin/monitor.ASM, a few
// hundred lines of Z80 and HD64180 code in three areas) assembles without an
// error letter to exactly the REL file kept under encoder_golden/.
#include <gtest/gtest.h>

#include <string>

#include "run_program.h"

namespace {

TEST(EncoderGolden, MonitorAssemblesToItsObjectFile) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "monitor.ASM",
                           testsupport::readFile(testsupport::testDataPath("../examples/talbrin/monitor.ASM")));
    testsupport::RunOptions run;
    run.cwd = dir.path();
    testsupport::RunResult result = testsupport::runProgram(TALBRIN_PATH, {"-o", "monitor"}, run);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    std::string rel = testsupport::readFile(dir / "monitor.REL");
    EXPECT_EQ(rel, testsupport::readTestData("assembler/encoder_golden/monitor.REL"));

    // Records worked out by hand from the source, independent of the file.
    const char *handChecked[] = {
        "XL\nH 3 areas B global symbols\nM monitor\nS usrinit Ref0000\n",
        "A VECTORS size 68 flags C\nA DATA size 31 flags 0\n",
        // VECTORS (area 1) at 0: di; jp start (word relocated by _CODE)
        "T 00 00 F3 C3 00 00\nR 00 00 01 00 00 04 00 00\n",
        // at 66h: retn
        "T 66 00 ED 45\nR 00 00 01 00\n",
        // start: ld sp,#0FF00h; im 1; ld iy,#vars (word by DATA, area 2);
        // xor a; ld ticks-vars(iy),a; and the FD of the next instruction
        "T 00 00 31 00 FF ED 56 FD 21 00 00 AF FD 77 00 FD\nR 00 00 00 00 00 09 02 00\n",
    };
    for (const char *text : handChecked) {
        SCOPED_TRACE(text);
        EXPECT_NE(rel.find(text), std::string::npos);
    }
}

} // namespace
