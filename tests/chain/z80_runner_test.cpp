// The test machine on its own, with programs assembled by hand: how a run
// ends, what the console sees, and the registers and memory it reports.
#include "z80_runner.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using z80chain::RunRequest;
using z80chain::RunResult;
using z80chain::StopReason;

constexpr std::uint64_t stepLimit = 100'000; // for every row

struct RunCase {
    const char *name;
    std::uint16_t load, start;
    std::vector<std::uint8_t> code;
    std::string input;
    std::string output; // expected on the data port
    StopReason stop;
    std::uint64_t steps;
};

// Loop shared by two rows: echo every console byte.
//   0: in a,(2) / bit 0,a / jr z,0 / in a,(1) / out (1),a / jr 0
const std::vector<std::uint8_t> echoLoop = {0xDB, 0x02, 0xCB, 0x47, 0x28, 0xFA,
                                            0xDB, 0x01, 0xD3, 0x01, 0x18, 0xF4};

const RunCase runCases[] = {
    // ld a,'H' / out (1),a / ld a,'i' / out (1),a / halt
    {"TwoBytesToTheDataPortThenHalt",
     0,
     0,
     {0x3E, 'H', 0xD3, 0x01, 0x3E, 'i', 0xD3, 0x01, 0x76},
     "",
     "Hi",
     StopReason::Halted,
     5},
    // the same at 0x0100, started at its third instruction
    {"LoadedHigherAndStartedInside",
     0x100,
     0x104,
     {0x3E, 'H', 0xD3, 0x01, 0x3E, 'i', 0xD3, 0x01, 0x76},
     "",
     "i",
     StopReason::Halted,
     3},
    // out (3),a writes a port that is not the console's
    {"OtherPortsAreNotOutput", 0, 0, {0x3E, 'x', 0xD3, 0x03, 0x76}, "", "", StopReason::Halted, 3},
    // 5 bytes echoed (a poll is 4 steps, the cb prefix counting as one, then
    // in, out, jr), then 999 empty polls and the in of the 1000th
    {"EchoUntilInputIsUsedUp", 0, 0, echoLoop, "abc\r\n", "abc\r\n", StopReason::WaitingForInput,
     5 * 7 + 999 * 4 + 1},
    // in a,(1) with nothing typed
    {"DataReadWithNoInputWaits", 0, 0, {0xDB, 0x01, 0x76}, "", "", StopReason::WaitingForInput, 1},
    // jr $ forever
    {"EndlessLoopMeetsTheStepLimit", 0, 0, {0x18, 0xFE}, "", "", StopReason::StepLimit, stepLimit},
};

// A failing row is named, not dumped as bytes.
void PrintTo(const RunCase &c, std::ostream *os) {
    *os << c.name;
}

class RunnerRuns : public testing::TestWithParam<RunCase> {};

TEST_P(RunnerRuns, OutputStopAndSteps) {
    const RunCase &c = GetParam();
    RunRequest request;
    request.image = c.code;
    request.loadAddress = c.load;
    request.startAddress = c.start;
    request.console.input = c.input;
    request.stepLimit = stepLimit;
    RunResult result = z80chain::runImage(request);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(z80chain::stopReasonName(result.stop), z80chain::stopReasonName(c.stop));
    EXPECT_EQ(result.steps, c.steps);
}

std::string runCaseName(const testing::TestParamInfo<RunCase> &row) {
    return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(Programs, RunnerRuns, testing::ValuesIn(runCases), runCaseName);

TEST(Runner, ReportsRegistersAndMemory) {
    RunRequest request;
    request.loadAddress = 0x8000;
    request.startAddress = 0x8000;
    request.image = {
        0x21, 0x34, 0x12,       // ld hl,1234h
        0x22, 0x00, 0x90,       // ld (9000h),hl
        0x01, 0x78, 0x56,       // ld bc,5678h
        0x11, 0xBC, 0x9A,       // ld de,9ABCh
        0xDD, 0x21, 0x11, 0x11, // ld ix,1111h
        0xFD, 0x21, 0x22, 0x22, // ld iy,2222h
        0x31, 0x00, 0xF0,       // ld sp,0F000h
        0x3E, 0x80,             // ld a,80h
        0xB7,                   // or a: S set, parity odd -> F = 80h
        0x76,                   // halt
    };
    RunResult result = z80chain::runImage(request);
    ASSERT_EQ(result.stop, StopReason::Halted);
    EXPECT_EQ(z80chain::formatRegisters(result.registers),
              "AF=8080 BC=5678 DE=9ABC HL=1234 IX=1111 IY=2222 SP=F000 PC=801A");
    EXPECT_EQ(result.word(0x9000), 0x1234);
    EXPECT_EQ(result.memory.size(), 0x10000u);
    EXPECT_EQ(result.memory[0x8000], 0x21); // the image itself is in memory
    EXPECT_EQ(result.memory[0x7FFF], 0x00); // and nothing else
}

TEST(Runner, UnansweredPortReadsFF) {
    RunRequest request;
    request.image = {0xDB, 0x05, 0x76}; // in a,(5) / halt
    RunResult result = z80chain::runImage(request);
    EXPECT_EQ(result.registers.af >> 8, 0xFF);
}

TEST(Runner, OtherConsolePorts) {
    RunRequest request;
    request.console = {0x08, 0x09, "Z"};
    // in a,(9) / in a,(8) / out (8),a / halt
    request.image = {0xDB, 0x09, 0xDB, 0x08, 0xD3, 0x08, 0x76};
    RunResult result = z80chain::runImage(request);
    EXPECT_EQ(result.output, "Z");
    EXPECT_EQ(result.stop, StopReason::Halted);
}

TEST(Runner, ImageMustFitBelowTheTop) {
    RunRequest request;
    request.loadAddress = 0xFFFF;
    request.image = {0x00};
    EXPECT_EQ(z80chain::runImage(request).memory[0xFFFF], 0x00); // one byte fits
    request.image = {0x00, 0x00};
    EXPECT_THROW(z80chain::runImage(request), std::invalid_argument);
}

} // namespace
