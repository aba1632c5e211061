// The edges of a morvel run, the same rows for every program of the
// toolchain: the usage status, standard output on a full device, standard
// error unwritable, an assembly file that cannot be written, and running out
// of memory under a virtual-memory limit. morvel counts a standard output or
// error that did not take everything as one more failed step.
#include "command_line.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::writeFile;

const std::string morvelPath = MORVEL_PATH;

constexpr const char *Banner = "Morvel80 Structured Assembly Compiler  Release 0.01\n"
                               "Copyright (C) the Morvel80 developers. All rights reserved.\n";
// The banner and the usage text, as the program prints them for a usage error.
const std::string BannerAndUsage = std::string(Banner).append(morvel::UsageText).append("\n");

struct Row {
    const char *what;
    std::string shell; // run by sh -c with the program as $0 in a fresh directory
    int status;
    std::string out;
    std::string err;
};

TEST(MorvelEdges, TheEdgesOfARun) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const std::vector<Row> rows = {
        {"a bad option", "exec \"$0\" -x prog.m", 1, BannerAndUsage, ""},
        {"no file name", "exec \"$0\" -S", 1, BannerAndUsage, ""},
        {"standard output on a full device", "exec \"$0\" -S prog.m >/dev/full", 1, "",
         "cannot write 'standard output': No space left on device\n"},
        // A source that cannot be read is one failure, its report the second.
        {"standard error unwritable", "exec \"$0\" -S dir.m 2>/dev/full", 2,
         std::string(Banner) + "dir.m\n", ""},
        {"an assembly file that cannot be written",
         "ln -s /dev/full prog.asm; exec \"$0\" -S prog.m", 1, std::string(Banner) + "prog.m\n",
         "cannot write 'prog.asm': No space left on device\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        writeFile(dir / "prog.m", "\tld a,1\n");
        std::filesystem::create_directory(dir / "dir.m");
        RunOptions run;
        run.cwd = dir.path();
        RunResult result = runProgram("/bin/sh", {"-c", row.shell, morvelPath}, run);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(result.err, row.err);
    }
}

// A source that never ends (/dev/zero) grows its buffer until the memory
// limit stops it: one message, the fatal status.
TEST(MorvelEdges, OutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a virtual-memory limit cannot work under AddressSanitizer";
#else
    TempDir dir;
    std::filesystem::create_symlink("/dev/zero", dir / "zero.m");
    RunOptions run;
    run.cwd = dir.path();
    RunResult result =
        runProgram("/bin/sh", {"-c", "ulimit -v 40000; exec \"$0\" -S zero.m", morvelPath}, run);
    EXPECT_EQ(result.status, 9);
    EXPECT_EQ(result.out, std::string(Banner) + "zero.m\nmorvel: out of memory\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(testsupport::readFileIfExists(dir / "zero.asm"), "");
#endif
}

} // namespace
