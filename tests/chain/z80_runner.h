// A Z80 machine for running linked programs: 64 KiB of RAM and a console of
// two I/O ports, on the z80ex emulator library.
// The program is loaded at its address and run from a start address until it
// halts, waits for console input that will never come, or uses up its steps.
// The console keeps every byte written to its data port; reading the data
// port takes the next byte of the given input; the status port reads bit 0
// set while input is waiting and bit 1 (ready to send) always set.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace z80chain {

// The ports of the console and what it types.
struct Console {
    std::uint8_t dataPort = 0x01;   // out: the program's output; in: the next input byte
    std::uint8_t statusPort = 0x02; // in: bit 0 input waiting, bit 1 ready to send
    std::string input;              // bytes the program reads from the data port, in order
};

// What to run and how far.
struct RunRequest {
    std::vector<std::uint8_t> image;      // bytes loaded from loadAddress upwards
    std::uint16_t loadAddress = 0;        // where the image's first byte goes
    std::uint16_t startAddress = 0;       // the program counter at the start
    std::uint64_t stepLimit = 10'000'000; // instructions (and prefixes) at most
    Console console;
};

// Why a run ended.
enum class StopReason {
    Halted,          // a HALT instruction ran
    WaitingForInput, // the input is used up and the program reads on
    StepLimit,       // the step limit was reached first
};

// The machine registers at the end of a run.
struct Registers {
    std::uint16_t af, bc, de, hl, ix, iy, sp, pc; // pc: at the HALT itself when halted
};

// Everything a run leaves behind.
struct RunResult {
    StopReason stop = StopReason::StepLimit;
    std::uint64_t steps = 0;          // instructions (and prefixes) executed
    Registers registers{};            // at the end of the run
    std::vector<std::uint8_t> memory; // the 65536 bytes of RAM at the end of the run
    std::string output;               // every byte written to the console's data port
    std::uint16_t word(std::uint16_t address) const; // memory word, low byte first
};

// Loads the image and runs it; throws std::invalid_argument when the image
// does not fit between its load address and 0xFFFF.
RunResult runImage(const RunRequest &request);

// "halted", "waiting for input" or "step limit reached".
std::string_view stopReasonName(StopReason reason);

// The registers as "AF=0044 BC=0000 ... PC=0103", four hex digits each.
std::string formatRegisters(const Registers &registers);

} // namespace z80chain
