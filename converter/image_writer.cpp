// Streams the DX image. A HEX record must start at or after the next free
// address (16-bit, wrapping like every value here); the gap before it is
// written as zero bytes in blocks, so time is linear and memory constant.
#include "image_writer.h"

#include <algorithm>
#include <array>
#include <string>

namespace quillon {

namespace {

constexpr std::array<std::uint8_t, 4096> zeroBlock{};

// Writes count zero bytes.
void writeFill(OutputFile &dx, std::size_t count) {
    while (count > 0) {
        std::size_t part = std::min(count, zeroBlock.size());
        dx.write(zeroBlock.data(), part);
        count -= part;
    }
}

[[noreturn]] void recordFault(const InputReader &input, RecordFault fault) {
    throw FatalError{"fatal:line " + std::to_string(input.lineNumber()) + ": " +
                     std::string(recordFaultText[static_cast<std::size_t>(fault)]) + "\n"};
}

// Ends an image: the DX file goes back to its start, where a consumer that wants the
// image descriptor in front of the image would need it. Nothing is written there;
// the seek fails harmlessly on a pipe, so only the flush before it is checked.
void endImage(OutputFile &dx) {
    (void)dx.seekStart();
}

} // namespace

void putImageData(RunState &state, OutputFile &dx, const std::uint8_t *data, std::uint16_t address,
                  int count) {
    if (!state.imageStarted) {
        state.imageStarted = true;
        state.imageStart = address;
        state.nextAddress = address;
    }
    if (address < state.nextAddress)
        throw FatalError{"fatal:address back!\n"};
    writeFill(dx, static_cast<std::uint16_t>(address - state.nextAddress));
    dx.write(data, static_cast<std::size_t>(count));
    state.nextAddress = static_cast<std::uint16_t>(address + count);
}

void convertIntelHex(RunState &state, InputReader &input, OutputFile &dx) {
    InputLine line;
    HexRecord record;
    while (input.readLine(line)) {
        if (line.text.empty() || line.text[0] != ':')
            throw FatalError{"fatal:err :\n"};
        RecordFault fault = parseRecord(line, record);
        if (fault != RecordFault::none)
            recordFault(input, fault);
        if (record.type != 0)
            break; // end of the data; the symbol lines follow this line
        putImageData(state, dx, record.data.data(), record.address, record.count);
    }
    endImage(dx);
}

void convertBinary(RunState &state, InputReader &input, OutputFile &dx) {
    std::array<std::uint8_t, 1 << 16> block;
    while (std::size_t got = input.readBlock(block.data(), block.size())) {
        dx.write(block.data(), got);
        state.bytesCopied += got;
    }
    endImage(dx);
}

// The one place the image descriptor is built. No output file carries it: the DX
// file is the bare image, and whether a DX consumer wants this descriptor in front
// of the image is not known, so it stays in the run state for whoever needs it.
ImageDescriptor imageDescriptor(const RunState &state) {
    std::uint16_t start = state.binaryMode ? state.startAddress : state.imageStart;
    std::uint16_t last = state.binaryMode
                             ? static_cast<std::uint16_t>(start + state.bytesCopied - 1)
                             : static_cast<std::uint16_t>(state.nextAddress - 1);
    return {'A',
            'R',
            'A',
            'M',
            'D',
            'A',
            'T',
            'A',
            static_cast<std::uint8_t>(start & 0xFF),
            static_cast<std::uint8_t>(start >> 8),
            0,
            0,
            static_cast<std::uint8_t>(last & 0xFF),
            static_cast<std::uint8_t>(last >> 8),
            0,
            0};
}

} // namespace quillon
