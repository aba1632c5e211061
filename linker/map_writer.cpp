// Map text. Columns are fixed: names take 8 characters and two blanks (a
// longer name pushes the rest of its line on, with one blank after it),
// addresses and sizes four hexadecimal digits.
#include "map_writer.h"

#include "messages.h"
#include "symbols.h"

namespace veslin {

namespace {

// Appends name padded with blanks to width, at least one blank after it.
void appendPadded(std::string &text, std::string_view name, std::size_t width) {
    text += name;
    text.append(name.size() < width ? width - name.size() : 1, ' ');
}

// Appends an address or a size: four digits, five for 10000 (the end of the space).
void appendAddress(std::string &text, std::uint64_t value) {
    appendHex(text, static_cast<std::uint32_t>(value), value < AddressSpace ? 4 : 5);
    text += value < AddressSpace ? "  " : " ";
}

void writeAreas(const Linker &linker, TextSink &sink) {
    std::string &text = sink.text;
    text += "Areas\n"
            "Area      Base  Size  Flags\n"
            "  Module  Base  Size  File\n";
    for (const Area &area : linker.areas) {
        appendPadded(text, area.name, 10);
        appendAddress(text, area.base);
        appendAddress(text, area.size);
        appendHex(text, area.flags, 2);
        text += ' ' + flagWords(area.flags) + '\n';
        for (PartRef ref : area.parts) {
            const Module &module = linker.modules[ref.module];
            const AreaPart &part = module.parts[ref.part];
            text += "  ";
            appendPadded(text, module.name, 8);
            appendAddress(text, part.base);
            appendAddress(text, part.size);
            text += module.fileName + '\n';
            sink.spill();
        }
    }
}

// One symbol row: name and value in the order given by valueFirst, then the
// defining module (the area lines give its file).
void writeSymbol(TextSink &sink, const Linker &linker, const Symbol &symbol, bool valueFirst) {
    std::string &text = sink.text;
    if (!valueFirst)
        appendPadded(text, symbolName(linker, symbol), 10);
    appendHex(text, symbol.address, 4);
    text += "   ";
    if (valueFirst)
        appendPadded(text, symbolName(linker, symbol), 10);
    text += linker.modules[symbol.definition.module].name;
    text += '\n';
    sink.spill();
}

} // namespace

std::string flagWords(std::uint8_t flags) {
    std::string words = (flags & AreaAbsolute) != 0  ? "ABS"
                        : (flags & AreaOverlay) != 0 ? "OVR"
                                                     : "CON";
    if ((flags & AreaPaged) != 0)
        words += " PAG";
    return words;
}

void writeMap(const Linker &linker, TextSink &sink) {
    writeAreas(linker, sink);
    sink.text += "\nSymbols by name\n"
                 "Name      Value  Module\n";
    for (std::uint32_t index : linker.byName)
        writeSymbol(sink, linker, linker.symbols[index], false);
    sink.text += "\nSymbols by value\n"
                 "Value  Name      Module\n";
    for (std::uint32_t index : linker.byValue)
        writeSymbol(sink, linker, linker.symbols[index], true);
    sink.finish();
}

} // namespace veslin
