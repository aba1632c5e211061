// The edges of the built veslin, one row each: the usage status, standard
// output on a full device, standard error that cannot be written, an output
// file that cannot be created, and memory running out under an address-space
// limit. Each row runs veslin through a shell that sets the limit and the
// redirections, and gives the whole status and standard error expected.
#include "run_program.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::readFileIfExists;
using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::writeFile;

const std::string veslinPath = VESLIN_PATH;

// A well-formed object: 16 bytes at 0000 of _CODE and one global symbol.
const std::string smallObject = "XL\nH 1 areas 1 global symbols\nA _CODE size 10 flags 0\n"
                                "S start Def0000\n"
                                "T 00 00 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n"
                                "R 00 00 00 00\n";

// An object of 600,000 symbols: its link needs far more than 20 MB of address
// space, where a small link needs less than 8.
std::string manySymbols() {
    std::string text = "XL\nH 0 areas 927C0 global symbols\n";
    for (int i = 0; i < 600000; ++i)
        text += "S s" + std::to_string(i) + " Def0000\n";
    return text;
}

const std::string usageHead = "usage: veslin [-ibsm]";

struct EdgeRow {
    const char *name;
    std::string shell;             // run before veslin (a ulimit), or ":"
    std::string redirections;      // of veslin's streams
    std::vector<std::string> args; // after the program name
    int status;                    // expected
    std::string errHead;           // the expected standard error up to the usage text
    bool usageFollows;             // the usage text follows errHead
    bool sanitizerSkips;           // an address-space limit cannot work under ASan
    bool removesStale; // a failed link removes the stale out.hex (a usage error does not)
};

const std::vector<EdgeRow> edgeRows = {
    {"BadOption", ":", "", {"-z", "small"}, 2, "veslin: unknown option -z\n", true, false, false},
    {"NoObjectFile", ":", "", {"-i"}, 2, "veslin: no object file\n", true, false, false},
    {"StandardOutputFull",
     ":",
     ">/dev/full",
     {"--help"},
     1,
     "veslin: cannot write the standard output\n",
     false,
     false,
     false},
    {"StandardErrorFullOnAFault",
     ":",
     "2>/dev/full",
     {"-o", "out", "missing"},
     1,
     "",
     false,
     false,
     true},
    {"StandardErrorFullOnAUsageError", ":", "2>/dev/full", {"-z"}, 1, "", false, false, false},
    {"OutputCannotBeCreated",
     ":",
     "",
     {"-o", "nodir/out", "small"},
     1,
     "nodir/out.hex: cannot create: No such file or directory\n",
     false,
     false,
     false},
    {"OutOfMemory",
     "ulimit -v 20000",
     "",
     {"-ism", "-o", "out", "many"},
     1,
     "veslin: out of memory\n",
     false,
     true,
     true},
};

// A failing row is shown by its name, not dumped as bytes.
void PrintTo(const EdgeRow &row, std::ostream *os) {
    *os << row.name;
}

class VeslinEdges : public testing::TestWithParam<EdgeRow> {};

TEST_P(VeslinEdges, StatusAndStandardError) {
    const EdgeRow &row = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    if (row.sanitizerSkips)
        GTEST_SKIP() << "an address space limit does not work under AddressSanitizer";
#endif
    TempDir dir;
    writeFile(dir / "small.REL", smallObject);
    if (row.sanitizerSkips)
        writeFile(dir / "many.REL", manySymbols());
    writeFile(dir / "out.hex", "stale"); // a failing run removes it
    std::vector<std::string> shellArgs = {
        "-c", row.shell + " && exec timeout 20 \"$0\" \"$@\" " + row.redirections, veslinPath};
    shellArgs.insert(shellArgs.end(), row.args.begin(), row.args.end());
    RunOptions options;
    options.cwd = dir.path();
    RunResult run = runProgram("/bin/sh", shellArgs, options);
    EXPECT_EQ(run.status, row.status);
    if (row.usageFollows) {
        EXPECT_EQ(run.err.substr(0, row.errHead.size()), row.errHead);
        EXPECT_EQ(run.err.compare(row.errHead.size(), usageHead.size(), usageHead), 0) << run.err;
    } else {
        EXPECT_EQ(run.err, row.errHead);
    }
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(readFileIfExists(dir / "out.hex").has_value(), !row.removesStale);
}

INSTANTIATE_TEST_SUITE_P(Rows, VeslinEdges, testing::ValuesIn(edgeRows),
                         [](const testing::TestParamInfo<EdgeRow> &row) {
                             return std::string(row.param.name);
                         });

// The address-space limit of the out-of-memory row leaves room for a small
// link, so that the row shows the limit, not a program that cannot start.
TEST(VeslinEdgesLimit, ASmallLinkFitsTheLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address space limit does not work under AddressSanitizer";
#endif
    TempDir dir;
    writeFile(dir / "small.REL", smallObject);
    RunOptions options;
    options.cwd = dir.path();
    RunResult run = runProgram(
        "/bin/sh", {"-c", "ulimit -v 20000 && exec \"$0\" \"$@\"", veslinPath, "-ism", "small"},
        options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(readFileIfExists(dir / "small.map"));
}

} // namespace
