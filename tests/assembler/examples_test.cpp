// The example programs under examples/talbrin, assembled from a copy in a
// temporary directory and compared with their REL files worked out by hand;
// the monitor (a few hundred lines of Z80 and HD64180 code in three areas)
// with the REL file kept under golden/ and records checked by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "talbrin_harness.h"

namespace {

using namespace talbrintest;

std::string example(const std::string &name) {
    return readTestData("../examples/talbrin/" + name);
}

// Assembles copies of the example files with -o, the options and the given
// sources (the first names the REL file); the run must be clean.
Outcome assembleExample(const std::vector<std::string> &files,
                        const std::vector<std::string> &sources,
                        const std::vector<std::string> &options = {}) {
    TempDir dir;
    for (const std::string &name : files) {
        std::filesystem::create_directories((dir / name).parent_path());
        writeFile(dir / name, example(name));
    }
    std::vector<std::string> args{"-o"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), sources.begin(), sources.end());
    Outcome run = runIn(dir, args, sources.front());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    return run;
}

TEST(Examples, DataModuleOfTwoFilesAndAnInclude) {
    Outcome run = assembleExample({"tables.ASM", "strings.ASM", "defs.inc"}, {"tables", "strings"});
    EXPECT_EQ(run.rel, example("tables.REL"));
}

TEST(Examples, MainProgramWithInstructions) {
    EXPECT_EQ(assembleExample({"main.ASM"}, {"main"}).rel, example("main.REL"));
}

TEST(Examples, MonitorAssemblesToItsObjectFile) {
    Outcome run =
        assembleExample({"monitor.ASM", "include/uart.inc"}, {"monitor"}, {"-I", "include"});
    EXPECT_EQ(run.rel, readTestData("assembler/golden/monitor.REL"));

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
        EXPECT_NE(run.rel.find(text), std::string::npos);
    }
}

TEST(Examples, TableModuleWrittenWithMacros) {
    Outcome run = assembleExample({"table.ASM"}, {"table"});
    // Sizes worked out by hand: squares is 68 bytes (calls, print's ld and
    // call, five putch of 5 bytes, five row calls, two putch, jp), each of
    // the five rows 18; the text of print is 22 characters and its NUL.
    EXPECT_NE(run.rel.find("A _CODE size 9E flags 0\nS squares Def0000\nA DATA size 17 flags 0\n"),
              std::string::npos)
        << run.rel;
    // The last row: ld a,#0Fh; call puthex8; ld a,#' '; call putc; ld a,#0E1h;
    // call puthex8; jp crlf (the T line breaks where its R line is full).
    EXPECT_NE(run.rel.find("T 82 00 00 00 3E 40 CD 00 00 C3 00 00 3E 0F CD\n"), std::string::npos);
    EXPECT_NE(run.rel.find("T 8F 00 00 00 3E 20 CD 00 00 3E E1 CD 00 00 C3\n"), std::string::npos);
}

} // namespace
