// The edges of the built quillon, as a user's shell meets them: the usage
// status, standard output and standard error that cannot be written, an
// output file that cannot be written, and memory running out. Each row runs
// the program through /bin/sh in a fresh directory holding in.hex and
// compares the status and both streams whole.
#include "command_line.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testsupport::readFile;
using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::writeFile;

const std::string quillonPath = QUILLON_PATH;

const std::string usage(quillon::usageText);

// A record of two bytes at 0000, the end record and one symbol line.
const std::string input = ":020000001122CB\n:00000001FF\n; 1A2B START\n";

// Runs `quillon ARGS` under /bin/sh in dir; limit is a shell command run first.
RunResult runShell(const TempDir &dir, const std::string &args, const std::string &limit = ":") {
    RunOptions options;
    options.cwd = dir.path();
    return runProgram("/bin/sh", {"-c", limit + " && exec \"$0\" " + args, quillonPath}, options);
}

struct EdgeRow {
    const char *what;
    std::string args; // shell words after the program, redirections included
    int status;
    std::string out;
    std::string err;
};

TEST(QuillonEdges, EachEdgeEndsInItsStatusAndMessage) {
    const EdgeRow rows[] = {
        {"usage: no file", "", 1, usage, ""},
        {"usage: one file", "in.hex", 1, usage, ""},
        {"usage: a bad option", "--error-format=xml in.hex out.dx", 1, usage, ""},
        {"standard output on /dev/full", ">/dev/full", 1, "",
         "Fatal: can't write standard output\n"},
        {"standard output on /dev/full, nothing to print", "in.hex out.dx >/dev/full", 0, "", ""},
        // A warning that cannot be told fails a run that would succeed.
        {"standard error unwritable", "--error-format=gnu --xyz in.hex out.dx 2>/dev/full", 1, "",
         ""},
        // The message about the output file cannot be told; the status still is.
        {"standard error unwritable after a failure", "in.hex /dev/full 2>/dev/full", 1, "", ""},
        {"an output file that cannot be written", "in.hex /dev/full", 1, "",
         "Fatal: can't write file:/dev/full\n"},
        {"an output file that cannot be created", "in.hex nodir/out.dx", 1,
         "Fatal: can't create file:nodir/out.dx\n", ""},
    };
    for (const EdgeRow &row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        writeFile(dir / "in.hex", input);
        RunResult result = runShell(dir, row.args);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(result.err, row.err);
    }
}

// The smallest virtual-memory limit in KiB, in steps of 8, under which the
// conversion succeeds (quillon's memory does not grow with its input).
int smallestLimitThatConverts() {
    auto converts = [](int kib) {
        TempDir dir;
        writeFile(dir / "in.hex", input);
        return runShell(dir, "in.hex out.dx out.isx", "ulimit -v " + std::to_string(kib)).status ==
               0;
    };
    int limit = 1024;
    while (!converts(limit) && limit < (1 << 20))
        limit += 1024;
    while (converts(limit - 8))
        limit -= 8;
    return limit;
}

TEST(QuillonEdges, OutOfMemoryEndsWithOneMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a virtual-memory limit cannot work under AddressSanitizer";
#endif
    // Just below the limit that converts, the program starts but its buffers
    // (64 KiB each) do not fit: the run ends as for its other fatal errors.
    const int limit = smallestLimitThatConverts();
    for (int below = 8; below <= 96; below += 8) {
        SCOPED_TRACE(below);
        TempDir dir;
        writeFile(dir / "in.hex", input);
        RunResult result =
            runShell(dir, "in.hex out.dx out.isx", "ulimit -v " + std::to_string(limit - below));
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "Fatal: out of memory\n");
        EXPECT_EQ(result.err, "");
        EXPECT_FALSE(std::filesystem::exists(dir / "out.isx"));
    }
}

} // namespace
