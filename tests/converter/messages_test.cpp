// Tests of quillon's messages in the gnu form. One table holds a small input
// for every cause a message can have, with its whole gnu message line; it
// fails when a cause has no row, so no cause can go without its text. Each
// row is also run in the classic form: the two runs must leave the same DX
// and ISX files and end with the same status, since only the messages change
// with the form. The fixtures of the tests and examples are run both ways as
// well.
#include "command_line.h"
#include "driver.h"
#include "quillon.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quillon::Cause;
using testsupport::readFile;
using testsupport::readFileIfExists;
using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::writeFile;

const std::string quillonPath = QUILLON_PATH;

const std::string usage(quillon::usageText);

// A record of two bytes at 0000, the end record and one symbol line.
const std::string goodHex = ":020000001122CB\n:00000001FF\n; 1A2B START\n";

constexpr const char *gnu = "--error-format=gnu";

// What one run left behind.
struct Outcome {
    RunResult result;               // status and both streams
    std::optional<std::string> dx;  // out.dx, if it exists
    std::optional<std::string> isx; // out.isx, if it exists
};

// Runs `quillon ARGS` under /bin/sh in a fresh directory holding in.hex (and
// the directory indir); limit is a shell command run first.
Outcome runShell(const std::string &hex, const std::string &args, const std::string &limit = ":") {
    TempDir dir;
    writeFile(dir / "in.hex", hex);
    std::filesystem::create_directory(dir / "indir");
    RunOptions options;
    options.cwd = dir.path();
    Outcome outcome;
    outcome.result =
        runProgram("/bin/sh", {"-c", limit + " && exec \"$0\" " + args, quillonPath}, options);
    outcome.dx = readFileIfExists(dir / "out.dx");
    outcome.isx = readFileIfExists(dir / "out.isx");
    return outcome;
}

// The smallest virtual-memory limit in KiB, in steps of 8, under which the
// conversion succeeds (quillon's memory does not grow with its input).
int smallestLimitThatConverts() {
    auto converts = [](int kib) {
        return runShell(goodHex, "in.hex out.dx out.isx", "ulimit -v " + std::to_string(kib))
                   .result.status == 0;
    };
    int limit = 1024;
    while (!converts(limit) && limit < (1 << 20))
        limit += 1024;
    while (converts(limit - 8))
        limit -= 8;
    return limit;
}

struct CauseRow {
    Cause cause;
    std::string hex;  // in.hex
    std::string args; // shell words after "quillon --error-format=gnu"
    int status;
    std::string out; // standard output
    std::string err; // standard error: the whole message lines
};

TEST(QuillonMessages, EveryCauseHasItsGnuMessage) {
    const std::string highBytes = "\x80\xFF";
    const CauseRow rows[] = {
        {Cause::missingFiles, goodHex, "in.hex", 1, usage,
         "quillon: error: expected at least 2 file names (the input and the DX file), found 1\n"},
        {Cause::missingFiles, goodHex, "", 1, usage,
         "quillon: error: expected at least 2 file names (the input and the DX file), found 0\n"},
        {Cause::badErrorFormat, goodHex, "--error-format=xml in.hex out.dx", 1, usage,
         "quillon: error: malformed option '--error-format=xml': the form is gnu or classic\n"},
        {Cause::badErrorFormat, goodHex, "--error-format in.hex out.dx", 1, usage,
         "quillon: error: malformed option '--error-format': the form is gnu or classic\n"},
        {Cause::optionWithoutEffect, goodHex, "--xyz in.hex out.dx", 0, "",
         "quillon: warning: option '--xyz' has no effect\n"},
        // A long option is cut at 40 characters, and bytes outside blank..tilde are escaped.
        {Cause::optionWithoutEffect, goodHex,
         "--" + std::string(10000, 'x') + " '--a\tb' in.hex out.dx", 0, "",
         "quillon: warning: option '--" + std::string(38, 'x') + "...' has no effect\n" +
             "quillon: warning: option '--a\\x09b' has no effect\n"},
        {Cause::cannotOpen, goodHex, "missing.hex out.dx", 1, "",
         "missing.hex: fatal error: cannot open: No such file or directory\n"},
        {Cause::cannotOpen, goodHex, "'in\x01.hex' out.dx", 1, "",
         "in\\x01.hex: fatal error: cannot open: No such file or directory\n"},
        {Cause::cannotCreate, goodHex, "in.hex nodir/out.dx", 1, "",
         "nodir/out.dx: fatal error: cannot create: No such file or directory\n"},
        {Cause::cannotRead, goodHex, "indir out.dx", 1, "",
         "indir: fatal error: cannot read: Is a directory\n"},
        {Cause::cannotWrite, goodHex, "in.hex /dev/full", 1, "",
         "/dev/full: fatal error: cannot write: No space left on device\n"},
        {Cause::cannotWriteOutput, goodHex, "--version >/dev/full", 1, "",
         "quillon: fatal error: cannot write standard output\n"},
        {Cause::outOfMemory, goodHex, "in.hex out.dx out.isx", 1, "",
         "quillon: fatal error: out of memory\n"},
        {Cause::notARecord, ":020000001122CB\n; 1A2B START\n", "in.hex out.dx out.isx", 1, "",
         "in.hex:2: error: not an Intel HEX record: the line does not begin with ':'\n"},
        {Cause::addressBack, ":020010001122BB\n:01000F0033BD\n", "in.hex out.dx", 1, "",
         "in.hex:2: error: record at 000F lies below 0012, the end of the data already written\n"},
        {Cause::countField, ":020000001122CB\n:0G000000CB\n", "in.hex out.dx", 1, "",
         "in.hex:2:2: error: count field '0G' is not two hexadecimal digits\n"},
        {Cause::countField, ":" + highBytes + "0000001122CB\n", "in.hex out.dx", 1, "",
         "in.hex:1:2: error: count field '\\x80\\xFF' is not two hexadecimal digits\n"},
        {Cause::tooShort, ":020000001122\n", "in.hex out.dx", 1, "",
         "in.hex:1:14: error: line too short for its count: 2 data bytes need 15 characters, the "
         "line has 13\n"},
        {Cause::addressField, ":0200X0001122CB\n", "in.hex out.dx", 1, "",
         "in.hex:1:4: error: address field '00X0' is not four hexadecimal digits\n"},
        {Cause::typeField, ":020000G01122CB\n", "in.hex out.dx", 1, "",
         "in.hex:1:8: error: type field 'G0' is not two hexadecimal digits\n"},
        {Cause::dataField, ":020000001122CB\n:020002003G4485\n", "in.hex out.dx", 1, "",
         "in.hex:2:10: error: data byte '3G' is not two hexadecimal digits\n"},
        {Cause::dataField, ":0200000011 2CB\n", "in.hex out.dx", 1, "",
         "in.hex:1:12: error: data byte ' 2' is not two hexadecimal digits\n"},
        {Cause::checksumField, ":020000001122CG\n", "in.hex out.dx", 1, "",
         "in.hex:1:14: error: checksum field 'CG' is not two hexadecimal digits\n"},
        {Cause::checksum, ":020000001122CB\r\n:02000200334484\r\n", "in.hex out.dx", 1, "",
         "in.hex:2: error: bad checksum\n"},
        {Cause::trailingText, ":00000001FF  ;x\n", "in.hex out.dx", 1, "",
         "in.hex:1:14: error: characters after the checksum\n"},
        {Cause::trailingText, ":00000001FF" + std::string(1000, ' ') + "x\n", "in.hex out.dx", 1,
         "", "in.hex:1:1012: error: characters after the checksum\n"},
    };
    std::optional<int> memoryLimit; // found when the out-of-memory row needs it
    std::set<Cause> covered;
    for (const CauseRow &row : rows) {
        covered.insert(row.cause);
        SCOPED_TRACE(row.err);
        std::string limit = ":";
        if (row.cause == Cause::outOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
            continue; // a virtual-memory limit cannot work under AddressSanitizer
#endif
            if (!memoryLimit)
                memoryLimit = smallestLimitThatConverts();
            limit = "ulimit -v " + std::to_string(*memoryLimit - 48);
        }
        Outcome inGnu = runShell(row.hex, std::string(gnu) + " " + row.args, limit);
        EXPECT_EQ(inGnu.result.status, row.status);
        EXPECT_EQ(inGnu.result.out, row.out);
        EXPECT_EQ(inGnu.result.err, row.err);
        Outcome inClassic = runShell(row.hex, "--error-format=classic " + row.args, limit);
        EXPECT_EQ(inClassic.result.status, inGnu.result.status);
        EXPECT_EQ(inClassic.dx, inGnu.dx);
        EXPECT_EQ(inClassic.isx, inGnu.isx);
    }
    for (std::size_t i = 0; i < quillon::causeCount; ++i)
        EXPECT_TRUE(covered.count(static_cast<Cause>(i)) != 0) << "no row for cause " << i;
}

// The .hex and .bin files under the tests and the examples.
std::vector<std::filesystem::path> fixtures() {
    std::vector<std::filesystem::path> found;
    for (const std::filesystem::path &root :
         {testsupport::testDataPath(""), std::filesystem::path(QUILLON_EXAMPLES_DIR)})
        for (const auto &entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.path().extension() == ".hex" || entry.path().extension() == ".bin")
                found.push_back(entry.path());
    return found;
}

// Status, out.dx and out.isx of quillon run in process on input with options.
struct Files {
    int status;
    std::optional<std::string> dx;
    std::optional<std::string> isx;
    std::string out;
};

Files convertIn(const std::string &input, std::vector<std::string> options) {
    TempDir dir;
    writeFile(dir / "in.hex", input);
    for (const char *file : {"in.hex", "out.dx", "out.isx"})
        options.push_back((dir / file).string());
    std::ostringstream out;
    std::ostringstream err;
    Files files;
    files.status = quillon::run(options, out, err);
    files.dx = readFileIfExists(dir / "out.dx");
    files.isx = readFileIfExists(dir / "out.isx");
    files.out = out.str();
    return files;
}

TEST(QuillonMessages, TheGnuFormChangesNoOutputFile) {
    const std::vector<std::filesystem::path> found = fixtures();
    ASSERT_FALSE(found.empty());
    for (const std::filesystem::path &fixture : found) {
        const std::string input = readFile(fixture);
        for (const std::vector<std::string> &options :
             {std::vector<std::string>{}, {"-b"}, {"-s0100"}}) {
            SCOPED_TRACE(fixture.string() + " " + testsupport::joinArgs(options));
            std::vector<std::string> withGnu = options;
            withGnu.insert(withGnu.begin(), gnu);
            Files classic = convertIn(input, options);
            Files inGnu = convertIn(input, withGnu);
            EXPECT_EQ(inGnu.status, classic.status);
            EXPECT_EQ(inGnu.dx, classic.dx);
            EXPECT_EQ(inGnu.isx, classic.isx);
            EXPECT_EQ(inGnu.out, ""); // every gnu message goes to standard error
        }
    }
}

} // namespace
