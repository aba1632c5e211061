// Map text. Columns are fixed: names take 8 characters and two blanks (a
// longer name pushes the rest of its line on, with one blank after it),
// addresses and sizes four hexadecimal digits.
#include "map_writer.h"

#include "diagnostics.h"
#include "symbols.h"

#include <algorithm>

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

void writeAreas(const Linker &linker, OutputFile &file) {
    file.write("Areas\n"
               "Area      Base  Size  Flags\n"
               "  Module  Base  Size  File\n");
    std::string text;
    for (const Area &area : linker.areas) {
        text.clear();
        appendPadded(text, area.name, 10);
        appendAddress(text, area.base);
        appendAddress(text, area.size);
        appendHex(text, area.flags, 2);
        text += ' ' + flagWords(area.flags) + '\n';
        file.write(text);
        for (PartRef ref : area.parts) {
            const Module &module = linker.modules[ref.module];
            const AreaPart &part = module.parts[ref.part];
            text = "  ";
            appendPadded(text, module.name, 8);
            appendAddress(text, part.base);
            appendAddress(text, part.size);
            text += module.fileName;
            text += '\n';
            file.write(text);
        }
    }
}

// The symbol rows in the order given: name and value in the order that
// valueFirst says, then the defining module (the area lines give its file).
void writeSymbols(const Linker &linker, const std::vector<std::uint32_t> &order, bool valueFirst,
                  OutputFile &file) {
    std::string text;
    for (std::uint32_t index : order) {
        const Symbol &symbol = linker.symbols[index];
        text.clear();
        if (!valueFirst)
            appendPadded(text, symbolName(linker, symbol), 10);
        appendHex(text, symbol.address, 4);
        text += "   ";
        if (valueFirst)
            appendPadded(text, symbolName(linker, symbol), 10);
        text += linker.modules[symbol.definition.module].name;
        text += '\n';
        file.write(text);
    }
}

// The joined library members in placement order: each member, the name that
// made it join and the first module that refers to that name.
void writeMembers(const Linker &linker, OutputFile &file) {
    file.write("\nMembers from libraries\n");
    if (linker.joined.empty())
        return file.write("(none)\n");
    std::size_t width = std::string_view("Member").size();
    for (const JoinedMember &joined : linker.joined)
        width = std::max(width, linker.modules[joined.module].fileName.size());
    std::string text;
    appendPadded(text, "Member", width + 2);
    appendPadded(text, "Name", 10);
    text += "Referred to by\n";
    file.write(text);
    for (const JoinedMember &joined : linker.joined) {
        const Module &member = linker.modules[joined.module];
        text.clear();
        appendPadded(text, member.fileName, width + 2);
        appendPadded(text, member.symbols[joined.entry].name, 10);
        text += linker.modules[joined.referrer].fileName;
        text += '\n';
        file.write(text);
    }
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

void writeMap(const Linker &linker, OutputFile &file) {
    writeAreas(linker, file);
    file.write("\nSymbols by name\n"
               "Name      Value  Module\n");
    writeSymbols(linker, linker.byName, false, file);
    file.write("\nSymbols by value\n"
               "Value  Name      Module\n");
    writeSymbols(linker, linker.byValue, true, file);
    if (hasLibraries(linker))
        writeMembers(linker, file);
}

} // namespace veslin
