// Intel HEX text. A record is ":", count, address (high byte first), type,
// data, checksum (the two's complement of the sum of the bytes before it).
#include "hex_writer.h"

#include "diagnostics.h"
#include "image.h"
#include "symbols.h"

#include <algorithm>

namespace veslin {

namespace {

constexpr std::uint32_t RecordBytes = 16; // data bytes of a full record

// The symbol lines, "; VVVV NAME" each, in Linker::byValue order.
void writeSymbolLines(const Linker &linker, OutputFile &file) {
    std::string text;
    for (std::uint32_t index : linker.byValue) {
        const Symbol &symbol = linker.symbols[index];
        text = "; ";
        appendHex(text, symbol.address, 4);
        text += ' ';
        text += symbolName(linker, symbol);
        text += '\n';
        file.write(text);
    }
}

} // namespace

void appendRecord(std::string &text, std::uint32_t address, std::uint8_t type,
                  const std::uint8_t *data, std::uint32_t count) {
    constexpr const char *hexDigits = "0123456789ABCDEF";
    char line[1 + 2 * (4 + 255 + 1) + 1]; // ":", count, address, type, data, checksum, LF
    std::size_t used = 0;
    std::uint32_t sum = 0;
    auto put = [&](std::uint32_t byte) {
        line[used++] = hexDigits[byte >> 4 & 0xF];
        line[used++] = hexDigits[byte & 0xF];
        sum += byte;
    };
    line[used++] = ':';
    put(count);
    put(address >> 8 & 0xFF);
    put(address & 0xFF);
    put(type);
    for (std::uint32_t i = 0; i < count; ++i)
        put(data[i]);
    put((0x100 - (sum & 0xFF)) & 0xFF);
    line[used++] = '\n';
    text.append(line, used);
}

void writeHex(const Linker &linker, OutputFile &file) {
    const Image &image = linker.image;
    std::string record;
    for (const LoadedRun &run : loadedRuns(image))
        for (std::uint32_t done = 0; done < run.length; done += RecordBytes) {
            std::uint32_t address = run.first + done;
            record.clear();
            appendRecord(record, address, 0x00, &image.bytes[address],
                         std::min(RecordBytes, run.length - done));
            file.write(record);
        }
    record.clear();
    appendRecord(record, 0, 0x01, nullptr, 0);
    file.write(record);
    if (linker.options.symbolLines)
        writeSymbolLines(linker, file);
}

} // namespace veslin
