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

std::string isxHeader(std::uint16_t count) {
    std::string header("\x01\x00\x00\x00\x00\x00\x04", 7);
    header.push_back(static_cast<char>(count & 0xFF));
    header.push_back(static_cast<char>(count >> 8));
    return header;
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
    const auto length = static_cast<std::uint8_t>(symbol.name.size());
    const char tail[] = {0x00, 0x00, static_cast<char>(symbol.value & 0xFF),
                         static_cast<char>(symbol.value >> 8)};
    isx.write(std::string(1, static_cast<char>(length)));
    isx.write(symbol.name.substr(0, length));
    isx.write(std::string_view(tail, sizeof tail));
}

void writeIsxFile(RunState &state, InputReader &input, OutputFile &isx) {
    state.symbolCount = 0;
    isx.write(isxHeader(0));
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
    isx.write(isxHeader(state.symbolCount));
}

} // namespace quillon
