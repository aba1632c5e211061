// Map text. Columns are fixed: names take 8 characters and two blanks
// (a longer name pushes the rest of its line on by one blank), addresses and
// sizes four hexadecimal digits.
#include "map_writer.h"

#include "messages.h"
#include "symbols.h"

namespace veslin {

namespace {

// name padded with blanks to width, at least one blank after it.
std::string padded(const std::string &name, std::size_t width) {
    return name.size() < width ? name + std::string(width - name.size(), ' ') : name + " ";
}

void appendAreas(const Linker &linker, std::string &text) {
    text += "Areas\n";
    text += "Area      Base  Size  Flags\n";
    text += "  Module  Base  Size  File\n";
    for (const Area &area : linker.areas) {
        text += padded(area.name, 10) +
                formatText("%04X  %04X  %02X %s\n", area.base & 0xFFFF, area.size, area.flags,
                           flagWords(area.flags).c_str());
        for (PartRef ref : area.parts) {
            const Module &module = linker.modules[ref.module];
            const AreaPart &part = module.parts[ref.part];
            text += "  " + padded(module.name, 8) +
                    formatText("%04X  %04X  ", part.base & 0xFFFF, part.size) + module.fileName +
                    "\n";
        }
    }
}

// One symbol row: its columns in the order given by valueFirst.
std::string symbolRow(const Linker &linker, const Symbol &symbol, bool valueFirst) {
    const Module &module = linker.modules[symbol.definition.module];
    std::string value = formatText("%04X   ", symbol.address);
    std::string name = padded(symbol.name, 10);
    return (valueFirst ? value + name : name + value) + padded(module.name, 10) +
           module.fileName + "\n";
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

std::string mapText(const Linker &linker) {
    std::string text;
    appendAreas(linker, text);
    text += "\nSymbols by name\n";
    text += "Name      Value  Module    File\n";
    for (std::uint32_t index : symbolsByName(linker))
        text += symbolRow(linker, linker.symbols[index], false);
    text += "\nSymbols by value\n";
    text += "Value  Name      Module    File\n";
    for (std::uint32_t index : symbolsByValue(linker))
        text += symbolRow(linker, linker.symbols[index], true);
    return text;
}

} // namespace veslin
