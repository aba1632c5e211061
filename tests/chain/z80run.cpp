// z80run: runs a raw Z80 image in the test machine and prints, on standard
// output, what the program wrote to the console's data port.
//   z80run [-d PORT] [-s PORT] [-i FILE] [-n STEPS] [-r] IMAGE LOADADDR [STARTADDR]
// Addresses and ports are hexadecimal. How the run ended (and, with -r, the
// registers) goes to standard error. Status 0 when the program halted or
// waits for input, 1 when the step limit ended it or a file failed, 2 usage.
#include "z80_runner.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

constexpr const char *usageText =
    "usage: z80run [-d PORT] [-s PORT] [-i FILE] [-n STEPS] [-r] IMAGE LOADADDR [STARTADDR]\n"
    "  runs IMAGE loaded at LOADADDR from STARTADDR (default LOADADDR) until HALT;\n"
    "  prints what the program wrote to the data port (-d, default 01);\n"
    "  -s status port (default 02), -i console input file, -n step limit\n"
    "  (decimal, default 10000000), -r registers at the end; numbers in hex\n";

// A hexadecimal number up to limit, or nothing.
std::optional<unsigned long> parseHex(const std::string &text, unsigned long limit) {
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    char *end = nullptr;
    unsigned long value = std::strtoul(text.c_str(), &end, 16);
    if (*end != '\0' || value > limit)
        return std::nullopt;
    return value;
}

std::optional<std::string> readWholeFile(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

int usage() {
    std::cerr << usageText;
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    z80chain::RunRequest request;
    std::string inputFile;
    bool showRegisters = false;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool takesValue = arg == "-d" || arg == "-s" || arg == "-i" || arg == "-n";
        if (takesValue && i + 1 == argc)
            return usage();
        if (arg == "-d" || arg == "-s") {
            auto port = parseHex(argv[++i], 0xFF);
            if (!port)
                return usage();
            (arg == "-d" ? request.console.dataPort : request.console.statusPort) =
                static_cast<std::uint8_t>(*port);
        } else if (arg == "-i") {
            inputFile = argv[++i];
        } else if (arg == "-n") {
            char *end = nullptr;
            request.stepLimit = std::strtoull(argv[++i], &end, 10);
            if (*end != '\0' || request.stepLimit == 0)
                return usage();
        } else if (arg == "-r") {
            showRegisters = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage();
        } else {
            operands.push_back(arg);
        }
    }
    if (operands.size() < 2 || operands.size() > 3)
        return usage();
    auto load = parseHex(operands[1], 0xFFFF);
    auto start = operands.size() == 3 ? parseHex(operands[2], 0xFFFF) : load;
    if (!load || !start)
        return usage();
    request.loadAddress = static_cast<std::uint16_t>(*load);
    request.startAddress = static_cast<std::uint16_t>(*start);

    auto image = readWholeFile(operands[0]);
    if (!image) {
        std::cerr << "z80run: cannot read " << operands[0] << "\n";
        return 1;
    }
    request.image.assign(image->begin(), image->end());
    if (!inputFile.empty()) {
        auto input = readWholeFile(inputFile);
        if (!input) {
            std::cerr << "z80run: cannot read " << inputFile << "\n";
            return 1;
        }
        request.console.input = *input;
    }

    z80chain::RunResult result;
    try {
        result = z80chain::runImage(request);
    } catch (const std::exception &e) {
        std::cerr << "z80run: " << operands[0] << ": " << e.what() << "\n";
        return 1;
    }
    std::cout << result.output << std::flush;
    std::fprintf(stderr, "z80run: %s at %04X after %llu steps\n",
                 std::string(z80chain::stopReasonName(result.stop)).c_str(), result.registers.pc,
                 static_cast<unsigned long long>(result.steps));
    if (showRegisters)
        std::fprintf(stderr, "%s\n", z80chain::formatRegisters(result.registers).c_str());
    if (!std::cout)
        return 1;
    return result.stop == z80chain::StopReason::StepLimit ? 1 : 0;
}
