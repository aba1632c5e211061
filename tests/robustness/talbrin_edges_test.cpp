// The edges of the built talbrin, one row each: the usage status (a bad
// option, no source file), standard output on a full device, standard error
// that cannot be written, an output file that cannot be written, and memory
// running out under an address-space limit. Each row runs talbrin through a
// shell that sets the limit and the redirections, and gives the whole status,
// standard output and standard error expected.
#include "command_line.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::readFile;
using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::writeFile;

const std::string talbrinPath = TALBRIN_PATH;

// The usage text as the program prints it on standard error, then its line end.
const std::string usageText = std::string(talbrin::usageText) + "\n";

// One byte and an unknown operation on line 2 (a source error: status 2).
const std::string smallSource = "\t.byte 7\n\tbogus\n";
const std::string smallRel = "XL\nH 1 areas 0 global symbols\nA _CODE size 1 flags 0\n"
                             "T 00 00 07\nR 00 00 00 00\n";

// 600,000 labels: their tables need far more than 20 MB of address space,
// where a small source needs less than 8.
std::string manyLabels() {
    std::string text;
    for (int i = 0; i < 600000; ++i)
        text += "s" + std::to_string(i) + ":\t.byte 1\n";
    return text;
}

struct EdgeRow {
    const char *name;
    std::string shell;             // run before talbrin (a ulimit), or ":"
    std::string redirections;      // of talbrin's streams
    std::vector<std::string> args; // after the program name
    int status;                    // expected
    std::string out;               // expected standard output (when it can be read)
    std::string err;               // expected standard error (when it can be read)
    std::string rel;               // expected prog.REL ("" for none)
    bool relOnFullDevice;          // prog.REL is a link to /dev/full
    bool sanitizerSkips;           // an address-space limit cannot work under ASan
};

const std::vector<EdgeRow> edgeRows = {
    {"BadOption", ":", "", {"-z", "prog"}, 1, "\n", usageText, "", false, false},
    {"NoSourceFile", ":", "", {"-o"}, 1, "\n", usageText, "", false, false},
    // The empty line that starts every run is lost: said on standard error.
    {"StandardOutputFull",
     ":",
     ">/dev/full",
     {"-o", "prog"},
     1,
     "",
     "o 0002\nstandard output: cannot write.\n",
     smallRel,
     false,
     false},
    // The error line of line 2 is lost: status 1 in place of 2, the outputs whole.
    {"StandardErrorFull", ":", "2>/dev/full", {"-o", "prog"}, 1, "\n", "", smallRel, false, false},
    {"OutputCannotBeWritten",
     ":",
     "",
     {"-o", "prog"},
     1,
     "\n",
     "o 0002\nprog.REL: cannot write.\n",
     "",
     true,
     false},
    {"OutOfMemory",
     "ulimit -v 20000",
     "",
     {"-o", "many"},
     1,
     "\n",
     "Out of space!\n",
     "",
     false,
     true},
};

class TalbrinEdges : public testing::TestWithParam<EdgeRow> {};

TEST_P(TalbrinEdges, StatusStreamsAndObjectFile) {
    const EdgeRow &row = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    if (row.sanitizerSkips)
        GTEST_SKIP() << "an address space limit does not work under AddressSanitizer";
#endif
    TempDir dir;
    writeFile(dir / "prog.ASM", smallSource);
    if (row.sanitizerSkips)
        writeFile(dir / "many.ASM", manyLabels());
    if (row.relOnFullDevice)
        std::filesystem::create_symlink("/dev/full", dir / "prog.REL");
    std::vector<std::string> shellArgs = {
        "-c", row.shell + " && exec \"$0\" \"$@\" " + row.redirections, talbrinPath};
    shellArgs.insert(shellArgs.end(), row.args.begin(), row.args.end());
    RunOptions options;
    options.cwd = dir.path();
    RunResult run = runProgram("/bin/sh", shellArgs, options);
    EXPECT_EQ(run.status, row.status);
    if (row.redirections.rfind(">", 0) != 0) {
        EXPECT_EQ(run.out, row.out);
    }
    if (row.redirections.rfind("2>", 0) != 0) {
        EXPECT_EQ(run.err, row.err);
    }
    if (!row.rel.empty()) {
        EXPECT_EQ(readFile(dir / "prog.REL"), row.rel);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TalbrinEdges, testing::ValuesIn(edgeRows),
                         [](const testing::TestParamInfo<EdgeRow> &row) {
                             return std::string(row.param.name);
                         });

// The address-space limit of the out-of-memory row leaves room for a small
// source, so that the row shows the limit, not a program that cannot start.
TEST(TalbrinEdgesLimit, ASmallSourceFitsTheLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address space limit does not work under AddressSanitizer";
#endif
    TempDir dir;
    writeFile(dir / "prog.ASM", smallSource);
    RunOptions options;
    options.cwd = dir.path();
    RunResult run = runProgram(
        "/bin/sh", {"-c", "ulimit -v 20000 && exec \"$0\" \"$@\"", talbrinPath, "-o", "prog"},
        options);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(readFile(dir / "prog.REL"), smallRel);
}

} // namespace
