// veslin, the linker: REL object files in, Intel HEX, binary image and map out.
// The road of one link: command_line (options, file names), rel_reader (every
// line of every object checked into a Module), layout (areas across modules,
// their bases), symbols (global definitions, references), relocation (code
// lines walked into the image), image (the 64 KiB array and its written-twice
// check), hex_writer, map_writer, output_files, driver; names (name keys and
// their hash table) and messages (message text) serve them all. Every unit
// works on one `Linker`, the state of a single run; faults are collected as
// messages in `Linker::errors` and printed by the driver when the run ends.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "names.h"

namespace veslin {

inline constexpr const char *versionLine = "veslin 1.0";

// A condition that ends the run before any file is read (the command line):
// the message and the exit status that go with it.
struct FatalError {
    std::string message; // one line, without its line feed
    int status;          // exit status of the run
};

// ---- Command line (command_line.h) --------------------------------------

// One -a AREA=ADDR.
struct Placement {
    std::string text;      // the option value as given, for messages
    std::string area;      // AREA
    std::uint32_t address; // ADDR, at most 0xFFFF
};

// What the command line asks for.
struct Options {
    std::vector<std::string> objects;  // object file names, ".REL" added where needed
    std::string baseName;              // output base name (-o, or from the first object)
    bool hex = false;                  // -i: NAME.hex
    bool binary = false;               // -b: NAME.bin
    bool symbolLines = false;          // -s: symbol lines after the HEX end record
    bool map = false;                  // -m: NAME.map
    std::vector<Placement> placements; // -a, in command-line order

    bool writesHex() const { return hex || !binary; } // HEX is the default output
};

// ---- Object files (rel_reader.h) ----------------------------------------

// Area option bits of an A line.
inline constexpr std::uint8_t AreaOverlay = 0x04;  // parts overlaid (OVR), else concatenated
inline constexpr std::uint8_t AreaAbsolute = 0x08; // T addresses are absolute (ABS)
inline constexpr std::uint8_t AreaPaged = 0x10;    // base on a 256-byte page, size <= 256 (PAG)
inline constexpr std::uint8_t AreaFlagsKnown = AreaOverlay | AreaAbsolute | AreaPaged;

// Mode bits of a relocation entry. The modes that occur:
//   0x00 word + area      0x02 word + symbol
//   0x09 byte + area      0x0B byte + symbol           (byte in a two-byte field)
//   0x0D pc-rel + area    0x0F pc-rel + symbol         (byte in a two-byte field)
inline constexpr std::uint8_t RelByte = 0x01;         // the item is one image byte
inline constexpr std::uint8_t RelSymbol = 0x02;       // number is a symbol, else an area
inline constexpr std::uint8_t RelPcRelative = 0x04;   // displacement from the next address
inline constexpr std::uint8_t RelTwoByteField = 0x08; // the byte stands as a word in the T line

// Where something stands: a module (its index in Linker::modules) and a line
// of its file (0 for the file as a whole).
struct Place {
    std::uint32_t module = 0; // index into Linker::modules
    std::uint32_t line = 0;   // line number from 1, 0: the whole file
};

// One A line: this module's part of an area.
struct AreaPart {
    std::string name;       // as spelled in the file
    NameKey key = 0;        // nameKey(name)
    std::uint32_t size = 0; // bytes of this part
    std::uint8_t flags = 0; // area option bits
    std::uint32_t line = 0; // line of the A line
    std::uint32_t area = 0; // index into Linker::areas (layout)
    std::uint64_t base = 0; // address of this part (layout; 0 for ABS); past FFFF in a faulty link
};

inline constexpr std::int32_t NoArea = -1; // SymbolEntry::part of an absolute symbol

// One S line.
struct SymbolEntry {
    std::uint32_t name = 0;     // the name as spelled: its first character in Module::names
    std::uint32_t line = 0;     // line of the S line
    std::uint32_t symbol = 0;   // index into Linker::symbols (symbols)
    std::int32_t part = NoArea; // index into Module::parts for a Def after an A line
    std::uint16_t value = 0;    // offset in its part, or absolute
    bool defined = false;       // Def (else Ref)
};

// One relocation entry of an R line:
//   byte 0 mode, byte 1 index into the T line, bytes 2-3 number (low byte first)
struct RelocEntry {
    std::uint8_t mode = 0;    // RelByte | RelSymbol | RelPcRelative | RelTwoByteField
    std::uint8_t index = 0;   // T line position of the item's first byte (2 or more)
    std::uint16_t number = 0; // symbol number (RelSymbol) or area number
};

// One T line with the R line after it:
//   T: bytes 0-1 address (low byte first), bytes 2.. code
//   R: 00 00, area number (two bytes), then 4-byte entries
struct CodeLine {
    std::uint32_t line = 0;       // line of the T line
    std::uint32_t bytes = 0;      // first T byte in Module::code
    std::uint32_t byteCount = 0;  // T bytes, address included
    std::uint32_t part = 0;       // index into Module::parts (from the R line)
    std::uint32_t entries = 0;    // first entry in Module::entries
    std::uint32_t entryCount = 0; // entries, sorted by index, not overlapping
};

// One object file as read.
struct Module {
    std::string fileName;             // as named on the command line (with .REL)
    std::string name;                 // last M line, else the file's name without extension
    std::vector<AreaPart> parts;      // A lines, numbered from 0
    std::vector<SymbolEntry> symbols; // S lines, numbered from 0
    std::string names;                // the names of the S lines, each ended by a NUL
    std::vector<std::uint8_t> code;   // the bytes of every T line, one after the other
    std::vector<RelocEntry> entries;  // the entries of every R line
    std::vector<CodeLine> lines;      // T/R pairs in file order
    std::uint64_t device = 0;         // st_dev of the file read, so no output replaces it
    std::uint64_t inode = 0;          // st_ino of the file read; 0: not opened
};

// The name of an S line as its file spells it.
inline std::string_view entryName(const Module &module, const SymbolEntry &entry) {
    return std::string_view(module.names.c_str() + entry.name);
}

// ---- Layout (layout.h) --------------------------------------------------

// One module's part of an area.
struct PartRef {
    std::uint32_t module = 0; // index into Linker::modules
    std::uint32_t part = 0;   // index into that module's parts
};

// An area: one name across all modules.
struct Area {
    std::string name;                      // as the first module spells it
    NameKey key = 0;                       // nameKey(name)
    std::uint8_t flags = 0;                // as the first module gives them
    Place first;                           // the first A line of the area
    std::vector<PartRef> parts;            // every module's part, in command-line order
    std::optional<std::uint32_t> placedAt; // -a address
    std::uint64_t base = 0;                // address of the area; past FFFF in a faulty link
    std::uint64_t size = 0;                // sum of the parts (CON) or the largest (OVR, ABS)
};

// ---- Symbols (symbols.h) ------------------------------------------------

// A global symbol: one name across all modules.
struct Symbol {
    NameKey key = 0;           // nameKey of its name
    Place definition;          // module and S line of the Def (of the first Ref while undefined)
    std::uint32_t entry = 0;   // that S line's index in the module's symbols: the name's spelling
    std::uint16_t address = 0; // final address
    bool defined = false;      // a Def was found
};

// ---- Image (image.h) ----------------------------------------------------

inline constexpr std::uint32_t AddressSpace = 0x10000; // bytes the image can hold

// The address space: each address holds a byte and the code line that loaded it.
struct Image {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(AddressSpace); // the bytes
    std::vector<std::uint32_t> loadedBy =
        std::vector<std::uint32_t>(AddressSpace); // 0: free, else loaders index + 1
    std::vector<Place> loaders;                   // the T line of each code line loaded so far
};

// ---- Output text (hex_writer.h, map_writer.h, output_files.h) ------------

// Text on its way to an output file. A writer appends to text and calls
// spill() after each line; with drain set, spill passes the text on in blocks
// of about 64 KiB, so a large file never stands whole in memory. Without
// drain, text keeps everything.
struct TextSink {
    static constexpr std::size_t BlockSize = 1 << 16;
    std::string text;                            // appended, not yet passed on
    std::function<void(std::string_view)> drain; // takes a block; empty: keep all in text

    void spill() {
        if (drain && text.size() >= BlockSize)
            finish();
    }
    // Passes on what is left.
    void finish() {
        if (drain && !text.empty()) {
            drain(text);
            text.clear();
        }
    }
};

// ---- The run ------------------------------------------------------------

// The state of one run.
struct Linker {
    Options options;                    // the command line
    std::vector<Module> modules;        // object files in command-line order
    std::vector<Area> areas;            // in order of first appearance
    NameIndex areaIndex;                // area key -> index into areas
    std::vector<Symbol> symbols;        // in order of first appearance
    NameIndex symbolIndex;              // symbol key -> index into symbols
    std::vector<std::uint32_t> byName;  // defined symbols sorted by name (sortSymbols)
    std::vector<std::uint32_t> byValue; // defined symbols sorted by address, then name
    Image image;                        // the loaded bytes
    std::vector<std::string> errors;    // every fault found, in the order found
};

} // namespace veslin
