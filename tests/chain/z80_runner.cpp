// The machine behind runImage: z80ex calls back here for every memory and
// port access. A program that waits for input polls the status port in a
// loop, so a long run of status reads with no input left ends the run.
#include "z80_runner.h"

#include <z80ex.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace z80chain {

namespace {

// Status reads in a row, with no input left and no other port access, after
// which the program counts as waiting for input.
constexpr unsigned idlePollLimit = 1000;

constexpr std::uint8_t statusInputWaiting = 0x01;
constexpr std::uint8_t statusReadyToSend = 0x02;

// The state that the callbacks share.
struct Machine {
    std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(0x10000, 0);
    const Console *console = nullptr;
    std::size_t inputUsed = 0; // bytes of console->input read so far
    unsigned idlePolls = 0;    // status reads in a row with no input left
    bool waitingForInput = false;
    std::string output;

    bool inputLeft() const { return inputUsed < console->input.size(); }
};

Machine &machineOf(void *userData) {
    return *static_cast<Machine *>(userData);
}

Z80EX_BYTE readMemory(Z80EX_CONTEXT *, Z80EX_WORD address, int, void *userData) {
    return machineOf(userData).memory[address];
}

void writeMemory(Z80EX_CONTEXT *, Z80EX_WORD address, Z80EX_BYTE value, void *userData) {
    machineOf(userData).memory[address] = value;
}

// The console decodes the low byte of the port address, as 8-bit I/O does.
Z80EX_BYTE readPort(Z80EX_CONTEXT *, Z80EX_WORD port, void *userData) {
    Machine &machine = machineOf(userData);
    std::uint8_t low = port & 0xFF;
    if (low == machine.console->statusPort) {
        if (machine.inputLeft())
            return statusInputWaiting | statusReadyToSend;
        if (++machine.idlePolls >= idlePollLimit)
            machine.waitingForInput = true;
        return statusReadyToSend;
    }
    machine.idlePolls = 0;
    if (low != machine.console->dataPort)
        return 0xFF; // nothing answers: the bus floats high
    if (!machine.inputLeft()) {
        machine.waitingForInput = true;
        return 0x00;
    }
    return static_cast<std::uint8_t>(machine.console->input[machine.inputUsed++]);
}

void writePort(Z80EX_CONTEXT *, Z80EX_WORD port, Z80EX_BYTE value, void *userData) {
    Machine &machine = machineOf(userData);
    machine.idlePolls = 0;
    if ((port & 0xFF) == machine.console->dataPort)
        machine.output.push_back(static_cast<char>(value));
}

// No device raises interrupts; an acknowledge would read an open bus.
Z80EX_BYTE readInterruptVector(Z80EX_CONTEXT *, void *) {
    return 0xFF;
}

struct ContextDeleter {
    void operator()(Z80EX_CONTEXT *cpu) const { z80ex_destroy(cpu); }
};

Registers registersOf(Z80EX_CONTEXT *cpu) {
    return Registers{z80ex_get_reg(cpu, regAF), z80ex_get_reg(cpu, regBC),
                     z80ex_get_reg(cpu, regDE), z80ex_get_reg(cpu, regHL),
                     z80ex_get_reg(cpu, regIX), z80ex_get_reg(cpu, regIY),
                     z80ex_get_reg(cpu, regSP), z80ex_get_reg(cpu, regPC)};
}

} // namespace

std::uint16_t RunResult::word(std::uint16_t address) const {
    return static_cast<std::uint16_t>(memory[address] |
                                      memory[static_cast<std::uint16_t>(address + 1)] << 8);
}

RunResult runImage(const RunRequest &request) {
    if (request.loadAddress + request.image.size() > 0x10000)
        throw std::invalid_argument("the image does not fit between its load address and FFFF");
    Machine machine;
    machine.console = &request.console;
    std::copy(request.image.begin(), request.image.end(),
              machine.memory.begin() + request.loadAddress);

    std::unique_ptr<Z80EX_CONTEXT, ContextDeleter> cpu(
        z80ex_create(readMemory, &machine, writeMemory, &machine, readPort, &machine, writePort,
                     &machine, readInterruptVector, &machine));
    if (!cpu)
        throw std::runtime_error("z80ex_create failed");
    z80ex_set_reg(cpu.get(), regPC, request.startAddress);

    RunResult result;
    while (result.steps < request.stepLimit) {
        z80ex_step(cpu.get());
        ++result.steps;
        if (z80ex_doing_halt(cpu.get())) {
            result.stop = StopReason::Halted;
            break;
        }
        if (machine.waitingForInput) {
            result.stop = StopReason::WaitingForInput;
            break;
        }
    }
    result.registers = registersOf(cpu.get());
    result.memory = std::move(machine.memory);
    result.output = std::move(machine.output);
    return result;
}

std::string_view stopReasonName(StopReason reason) {
    switch (reason) {
    case StopReason::Halted:
        return "halted";
    case StopReason::WaitingForInput:
        return "waiting for input";
    case StopReason::StepLimit:
        return "step limit reached";
    }
    return "?";
}

std::string formatRegisters(const Registers &r) {
    char text[96];
    std::snprintf(text, sizeof text,
                  "AF=%04X BC=%04X DE=%04X HL=%04X IX=%04X IY=%04X SP=%04X PC=%04X", r.af, r.bc,
                  r.de, r.hl, r.ix, r.iy, r.sp, r.pc);
    return text;
}

} // namespace z80chain
