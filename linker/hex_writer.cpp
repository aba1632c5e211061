// Intel HEX text. A record is ":", count, address (high byte first), type,
// data, checksum (the two's complement of the sum of the bytes before it).
#include "hex_writer.h"

#include "image.h"
#include "symbols.h"

namespace veslin {

namespace {

constexpr std::uint32_t RecordBytes = 16; // data bytes of a full record

void appendHexByte(std::string &text, std::uint32_t byte) {
    constexpr const char *digits = "0123456789ABCDEF";
    text.push_back(digits[byte >> 4 & 0xF]);
    text.push_back(digits[byte & 0xF]);
}

} // namespace

std::string hexRecord(std::uint32_t address, std::uint8_t type, const std::uint8_t *data,
                      std::uint32_t count) {
    std::string line = ":";
    std::uint32_t sum = count + (address >> 8) + (address & 0xFF) + type;
    appendHexByte(line, count);
    appendHexByte(line, address >> 8);
    appendHexByte(line, address & 0xFF);
    appendHexByte(line, type);
    for (std::uint32_t i = 0; i < count; ++i) {
        appendHexByte(line, data[i]);
        sum += data[i];
    }
    appendHexByte(line, (0x100 - (sum & 0xFF)) & 0xFF);
    line.push_back('\n');
    return line;
}

std::string symbolLines(const Linker &linker) {
    std::string text;
    for (std::uint32_t index : symbolsByValue(linker)) {
        const Symbol &symbol = linker.symbols[index];
        text += "; ";
        appendHexByte(text, symbol.address >> 8);
        appendHexByte(text, symbol.address & 0xFF);
        text += " " + symbol.name + "\n";
    }
    return text;
}

std::string hexText(const Linker &linker) {
    std::string text;
    const Image &image = linker.image;
    for (const LoadedRun &run : loadedRuns(image))
        for (std::uint32_t done = 0; done < run.length; done += RecordBytes) {
            std::uint32_t count = std::min(RecordBytes, run.length - done);
            std::uint32_t address = run.first + done;
            text += hexRecord(address, 0x00, &image.bytes[address], count);
        }
    text += hexRecord(0, 0x01, nullptr, 0);
    if (linker.options.symbolLines)
        text += symbolLines(linker);
    return text;
}

} // namespace veslin
