// z80run, the test machine as a command, run on small images: what it
// prints on each stream and its exit status.
#include "run_program.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::writeFile;

// at 0100: ld a,'H' / out (1),a / in a,(2) / bit 0,a / jr z,-6 / in a,(1) / out (1),a / halt
const std::string echoOnce("\x3E\x48\xD3\x01\xDB\x02\xCB\x47\x28\xFA\xDB\x01\xD3\x01\x76", 15);

struct CommandCase {
    const char *name;
    std::vector<std::string> args; // image.bin and input.txt are in the working directory
    std::string input;             // written to input.txt
    int status;
    std::string out, err;
};

const std::string usageFirstLine =
    "usage: z80run [-d PORT] [-s PORT] [-i FILE] [-n STEPS] [-r] IMAGE LOADADDR [STARTADDR]\n";

const CommandCase commandCases[] = {
    {"HaltsAfterTheEcho",
     {"-i", "input.txt", "image.bin", "100"},
     "e",
     0,
     "He",
     "z80run: halted at 010E after 9 steps\n"},
    // F from bit 0,a on the status 03: H set, the carry of the reset value FF kept
    {"RegistersOnRequest",
     {"-r", "-i", "input.txt", "image.bin", "0100"},
     "e",
     0,
     "He",
     "z80run: halted at 010E after 9 steps\n"
     "AF=6511 BC=FFFF DE=FFFF HL=FFFF IX=FFFF IY=FFFF SP=FFFF PC=010E\n"},
    {"StartedBehindTheFirstOutput",
     {"-i", "input.txt", "image.bin", "100", "104"},
     "e",
     0,
     "e",
     "z80run: halted at 010E after 7 steps\n"},
    // ld and out, 999 polls of 4 steps (in, the cb prefix, bit, jr), the in of the 1000th
    {"WaitsForInputThatNeverComes",
     {"image.bin", "100"},
     "",
     0,
     "H",
     "z80run: waiting for input at 0106 after 3999 steps\n"},
    {"OtherConsolePorts",
     {"-d", "5", "-s", "2", "image.bin", "100"},
     "",
     0,
     "",
     "z80run: waiting for input at 0106 after 3999 steps\n"},
    // step 50 is the jr of the 12th poll
    {"StepLimit",
     {"-n", "50", "image.bin", "100"},
     "",
     1,
     "H",
     "z80run: step limit reached at 0104 after 50 steps\n"},
    {"ImagePastFFFF",
     {"image.bin", "FFF8"},
     "",
     1,
     "",
     "z80run: image.bin: the image does not fit between its load address and FFFF\n"},
    {"MissingImage", {"none.bin", "0"}, "", 1, "", "z80run: cannot read none.bin\n"},
    {"AddressOutOfRange", {"image.bin", "10000"}, "", 2, "", ""},
    {"NotHexadecimal", {"image.bin", "10G"}, "", 2, "", ""},
    {"UnknownOption", {"-x", "image.bin", "100"}, "", 2, "", ""},
    {"OptionWithoutValue", {"image.bin", "100", "-n"}, "", 2, "", ""},
    {"NoLoadAddress", {"image.bin"}, "", 2, "", ""},
};

void PrintTo(const CommandCase &c, std::ostream *os) {
    *os << c.name;
}

class Z80runCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(Z80runCommand, StreamsAndStatus) {
    const CommandCase &c = GetParam();
    TempDir dir;
    writeFile(dir / "image.bin", echoOnce);
    writeFile(dir / "input.txt", c.input);
    RunOptions options;
    options.cwd = dir.path();
    RunResult run = runProgram(Z80RUN_PATH, c.args, options);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    if (c.status == 2)
        EXPECT_EQ(run.err.substr(0, usageFirstLine.size()), usageFirstLine);
    else
        EXPECT_EQ(run.err, c.err);
}

std::string commandCaseName(const testing::TestParamInfo<CommandCase> &row) {
    return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, Z80runCommand, testing::ValuesIn(commandCases), commandCaseName);

} // namespace
