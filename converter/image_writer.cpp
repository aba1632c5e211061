// Streams the DX image. A HEX record must start at or after the next free
// address (16-bit, wrapping like every value here); the gap before it is
// written as zero bytes in blocks, so time is linear and memory constant.
// The conversion stops at the first write that fails, so that failure, not a
// fault further on in the input, is what the run reports.
#include "image_writer.h"

#include "diagnostics.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace quillon {

namespace {

constexpr std::array<char, 4096> zeroBlock{};

// Bytes as the output file takes them.
std::string_view asBytes(const std::uint8_t *data, std::size_t count) {
    return std::string_view(reinterpret_cast<const char *>(data), count);
}

// Writes count zero bytes.
void writeFill(OutputFile &dx, std::size_t count) {
    while (count > 0) {
        std::size_t part = std::min(count, zeroBlock.size());
        dx.write(std::string_view(zeroBlock.data(), part));
        count -= part;
    }
}

// Places the record of line lineNumber: the first record starts the image, gaps
// get 0x00, an address below the next free one is fatal ("address back!").
void putImageData(RunState &state, OutputFile &dx, const HexRecord &record, int lineNumber) {
    const std::uint16_t address = record.address;
    if (!state.imageStarted) {
        state.imageStarted = true;
        state.nextAddress = address;
    }
    if (address < state.nextAddress)
        throw addressBack(state.options.errorFormat, state.options.inputName, lineNumber, address,
                          state.nextAddress);
    writeFill(dx, static_cast<std::uint16_t>(address - state.nextAddress));
    dx.write(asBytes(record.data.data(), static_cast<std::size_t>(record.count)));
    state.nextAddress = static_cast<std::uint16_t>(address + record.count);
}

} // namespace

void convertIntelHex(RunState &state, InputReader &input, OutputFile &dx) {
    InputLine line;
    HexRecord record;
    while (dx.ok() && input.readLine(line)) {
        const Options &options = state.options;
        if (line.text.empty() || line.text[0] != ':')
            throw notARecord(options.errorFormat, options.inputName, input.lineNumber());
        if (std::optional<RecordFault> fault = parseRecord(line, record))
            throw malformedRecord(options.errorFormat, options.inputName, input.lineNumber(),
                                  line.text, *fault);
        if (record.type != 0)
            break; // end of the data; the symbol lines follow this line
        putImageData(state, dx, record, input.lineNumber());
    }
}

void convertBinary(InputReader &input, OutputFile &dx) {
    std::array<std::uint8_t, 1 << 16> block;
    while (dx.ok()) {
        std::size_t got = input.readBlock(block.data(), block.size());
        if (got == 0)
            break;
        dx.write(asBytes(block.data(), got));
    }
}

} // namespace quillon
