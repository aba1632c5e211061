// Intel HEX text. A record is ":", count, address (high byte first), type,
// data, checksum (the two's complement of the sum of the bytes before it).
#include "hex_writer.h"

#include "image.h"
#include "messages.h"
#include "symbols.h"

#include <algorithm>

namespace veslin {

namespace {

constexpr std::uint32_t RecordBytes = 16; // data bytes of a full record

// The symbol lines, "; VVVV NAME" each, in Linker::byValue order.
void writeSymbolLines(const Linker &linker, TextSink &sink) {
    for (std::uint32_t index : linker.byValue) {
        const Symbol &symbol = linker.symbols[index];
        sink.text += "; ";
        appendHex(sink.text, symbol.address, 4);
        sink.text += ' ';
        sink.text += symbolName(linker, symbol);
        sink.text += '\n';
        sink.spill();
    }
}

} // namespace

void appendRecord(std::string &text, std::uint32_t address, std::uint8_t type,
                  const std::uint8_t *data, std::uint32_t count) {
    std::uint32_t sum = count + (address >> 8) + (address & 0xFF) + type;
    text.push_back(':');
    appendHex(text, count, 2);
    appendHex(text, address, 4);
    appendHex(text, type, 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        appendHex(text, data[i], 2);
        sum += data[i];
    }
    appendHex(text, (0x100 - (sum & 0xFF)) & 0xFF, 2);
    text.push_back('\n');
}

void writeHex(const Linker &linker, TextSink &sink) {
    const Image &image = linker.image;
    for (const LoadedRun &run : loadedRuns(image))
        for (std::uint32_t done = 0; done < run.length; done += RecordBytes) {
            std::uint32_t address = run.first + done;
            appendRecord(sink.text, address, 0x00, &image.bytes[address],
                         std::min(RecordBytes, run.length - done));
            sink.spill();
        }
    appendRecord(sink.text, 0, 0x01, nullptr, 0);
    if (linker.options.symbolLines)
        writeSymbolLines(linker, sink);
    sink.finish();
}

} // namespace veslin
