// Hostile input for the built veslin: object files too large to be one (a
// sparse 100 GB file, /dev/zero), a file full of faults,
// and a file-size limit on the outputs. Each run must end by itself with a
// message and status 1, and leave no output behind.
#include "run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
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

// Runs veslin in dir under a shell that first runs limit (a ulimit command,
// or ":" for none), and under a timeout so that a run that would read for
// ever fails the test instead of hanging it.
RunResult runLimited(const TempDir &dir, const std::string &limit,
                     const std::vector<std::string> &args) {
    std::vector<std::string> shellArgs = {"-c", limit + " && exec timeout 20 \"$0\" \"$@\"",
                                          veslinPath};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    RunOptions options;
    options.cwd = dir.path();
    return runProgram("/bin/sh", shellArgs, options);
}

// A stale HEX file of an earlier run, which a failing run must remove.
void writeStaleOutputs(const TempDir &dir) {
    writeFile(dir / "out.hex", "stale");
}

void expectNoOutputs(const TempDir &dir) {
    for (const char *name : {"out.hex", "out.map", "out.bin"})
        EXPECT_FALSE(readFileIfExists(dir / name)) << name;
}

TEST(VeslinHostile, ObjectFilesPast64MiBAreRefused) {
    TempDir dir;
    writeFile(dir / "small.REL", smallObject);
    writeFile(dir / "huge.REL", "");
    fs::resize_file(dir / "huge.REL", std::uintmax_t{100} << 30);
    fs::create_symlink("/dev/zero", dir / "zero.REL");
    writeStaleOutputs(dir);
    RunResult run = runLimited(dir, ":", {"-ibm", "-o", "out", "small", "huge", "zero"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "huge.REL: larger than 64 MiB, too large for an object file\n"
                       "zero.REL: larger than 64 MiB, too large for an object file\n");
    expectNoOutputs(dir);
}

TEST(VeslinHostile, AFileOfFaultsIsReadUpToTheHundredthFault) {
    TempDir dir;
    std::string faults = "XL\nH 0 areas 0 global symbols\n";
    for (int i = 0; i < 100000; ++i)
        faults += "Z\n";
    writeFile(dir / "bad.REL", faults);
    writeFile(dir / "also.REL", "XL\nH 0 areas 0 global symbols\nY\n");
    std::string expected;
    for (int line = 3; line < 103; ++line)
        expected += "bad.REL:" + std::to_string(line) + ": unknown line kind 'Z'\n";
    expected += "bad.REL: too many faults; the rest was not read\n";
    expected += "also.REL:3: unknown line kind 'Y'\n"; // the other files are still read
    writeStaleOutputs(dir);
    RunResult run = runLimited(dir, ":", {"-o", "out", "bad", "also"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, expected);
    expectNoOutputs(dir);
}

TEST(VeslinHostile, AFileSizeLimitIsAWriteFailure) {
    // 4 KiB of image make a HEX file of about 11 KB, past a limit of 8 blocks.
    std::string object = "XL\nH 1 areas 0 global symbols\nA _CODE size 1000 flags 0\n";
    for (int line = 0; line < 256; ++line) {
        char address[16];
        std::snprintf(address, sizeof address, "T %02X %02X", (line * 16) & 0xFF, (line * 16) >> 8);
        object += address;
        for (int b = 0; b < 16; ++b)
            object += " 5A";
        object += "\nR 00 00 00 00\n";
    }
    TempDir dir;
    writeFile(dir / "big.REL", object);
    writeStaleOutputs(dir);
    RunResult run = runLimited(dir, "ulimit -f 8", {"-ib", "-o", "out", "big"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "out.hex: cannot write: File too large\n");
    expectNoOutputs(dir);
}

} // namespace
