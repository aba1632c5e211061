// Writes the ISX file while reading the remaining input lines: lines beginning
// with ";" become symbol records in input order, all others are skipped. The
// count is known only at the end, hence the header written twice. Reading
// stops at the first write that fails, as the DX conversion does.
#include "isx_writer.h"

namespace quillon {

namespace {

constexpr std::size_t valueColumn = 2; // column 3, from 0
constexpr std::size_t nameColumn = 7;  // column 8, from 0

} // namespace

std::array<std::uint8_t, 9> isxHeader(std::uint16_t count) {
    return {0x01,
            0x00,
            0x00,
            0x00,
            0x00,
            0x00,
            0x04,
            static_cast<std::uint8_t>(count & 0xFF),
            static_cast<std::uint8_t>(count >> 8)};
}

SymbolLine readSymbolLine(const InputLine &line) {
    SymbolLine symbol;
    symbol.value = scanHex(line.text, valueColumn);
    if (line.length > nameColumn) {
        std::size_t recorded = (line.length - nameColumn) & 0xFF; // never more than text holds
        symbol.name = std::string_view(line.text).substr(nameColumn, recorded);
    }
    return symbol;
}

void writeIsxSymbol(OutputFile &isx, const SymbolLine &symbol) {
    const std::uint8_t length = static_cast<std::uint8_t>(symbol.name.size());
    const std::array<std::uint8_t, 4> tail = {0x00, 0x00,
                                              static_cast<std::uint8_t>(symbol.value & 0xFF),
                                              static_cast<std::uint8_t>(symbol.value >> 8)};
    isx.write(&length, 1);
    isx.write(reinterpret_cast<const std::uint8_t *>(symbol.name.data()), length);
    isx.write(tail.data(), tail.size());
}

void writeIsxFile(RunState &state, InputReader &input, OutputFile &isx) {
    state.symbolCount = 0;
    isx.write(isxHeader(0).data(), 9);
    InputLine line;
    while (isx.ok() && input.readLine(line)) {
        if (line.text.empty() || line.text[0] != ';')
            continue;
        writeIsxSymbol(isx, readSymbolLine(line));
        ++state.symbolCount;
    }
    if (input.failed())
        return; // the run fails; the file keeps what was written
    isx.rewind();
    isx.write(isxHeader(state.symbolCount).data(), 9);
}

} // namespace quillon
