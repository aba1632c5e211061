// veslin, the linker: REL object files and libraries of them in, Intel HEX,
// binary image and map out. The road of one link: command_line (options,
// file names), inputs (each file read, a library cut into its members by
// archive), rel_reader (every line of every object checked into a Module),
// libraries (the members that join), layout (areas across modules, their
// bases), symbols (global definitions, references, the sorted orders),
// relocation (code lines walked into the image), image (the 64 KiB array and
// its written-twice check), hex_writer, map_writer, outputs (the files of a
// run, removed on a fault), output_file (one file written and checked), link
// (the stages in their order), driver; diagnostics (the fault list and
// message texts) serves them all.
// Every unit works on one `Linker`, the state of a single run.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "names.h"

namespace veslin {

inline constexpr const char *versionLine = "veslin 1.0";

// ---- Command line (command_line.h) --------------------------------------

// One -a AREA=ADDR.
struct Placement {
    std::string text;      // the option value as given, for messages
    std::string area;      // AREA
    std::uint32_t address; // ADDR, at most 0xFFFF
};

// What the run is to do.
enum class Action {
    Link,    // link the objects
    Help,    // print the usage on standard output
    Version, // print the version line
};

// One input of the command line: a file named as given, or a library of -l.
struct InputName {
    std::string name;      // the file name (".REL" added where needed), or NAME of -l NAME
    bool searched = false; // -l NAME: libNAME.a, looked for in the -L directories
};

// The form of the messages (--error-format).
enum class MessageForm {
    Classic, // FILE:LINE: TEXT, as always
    Gnu,     // FILE:LINE: error: TEXT, as GNU tools write them
};

// What the command line asks for.
struct Options {
    Action action = Action::Link;         // -h, --help and --version act where reached
    std::vector<InputName> inputs;        // object files, libraries and -l, in command-line order
    std::vector<std::string> libraryDirs; // -L, in command-line order
    std::string baseName;                 // -o, else the first object's name (once read)
    bool hex = false;                     // -i: NAME.hex
    bool binary = false;                  // -b: NAME.bin
    bool symbolLines = false;             // -s: symbol lines after the HEX end record
    bool map = false;                     // -m: NAME.map
    std::vector<Placement> placements;    // -a, in command-line order
    MessageForm form = MessageForm::Classic; // the last valid --error-format

    bool writesHex() const { return hex || !binary; } // HEX is the default output
};

// ---- Object files (rel_reader.h) ----------------------------------------

// Area option bits of an A line.
inline constexpr std::uint8_t AreaOverlay = 0x04;  // parts overlaid (OVR), else concatenated
inline constexpr std::uint8_t AreaAbsolute = 0x08; // T addresses are absolute (ABS)
inline constexpr std::uint8_t AreaPaged = 0x10;    // base on a 256-byte page, size <= 256 (PAG)
inline constexpr std::uint8_t AreaFlagsKnown = AreaOverlay | AreaAbsolute | AreaPaged;

// One relocation mode: what an entry of that mode does with the T bytes at
// its index. The reader accepts the modes of this table and no other; the
// relocation walks each item by its row.
struct RelocMode {
    std::uint8_t mode;       // the mode byte of the entry
    std::uint8_t lineBytes;  // T line bytes the item takes (its 16-bit value)
    std::uint8_t imageBytes; // bytes it puts into the image, low byte first
    bool pcRelative;         // the byte is the distance from the next address
    bool symbol;             // the entry's number is a symbol, else an area
};

inline constexpr std::array<RelocMode, 6> relocModes{{
    // mode  T bytes  image bytes  pc-relative  symbol
    {0x00, 2, 2, false, false}, // word + area base
    {0x02, 2, 2, false, true},  // word + symbol
    {0x09, 2, 1, false, false}, // byte + area base
    {0x0B, 2, 1, false, true},  // byte + symbol
    {0x0D, 2, 1, true, false},  // pc-relative byte + area base
    {0x0F, 2, 1, true, true},   // pc-relative byte + symbol
}};

// The row of mode in relocModes, or nullptr for a mode that is not there.
inline const RelocMode *findRelocMode(std::uint8_t mode) {
    for (const RelocMode &row : relocModes)
        if (row.mode == mode)
            return &row;
    return nullptr;
}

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
    std::string name;           // as spelled in the file
    std::uint32_t line = 0;     // line of the S line
    std::uint32_t symbol = 0;   // index into Linker::symbols (symbols)
    std::int32_t part = NoArea; // index into Module::parts for a Def after an A line
    std::uint16_t value = 0;    // offset in its part, or absolute
    bool defined = false;       // Def (else Ref)
};

// One relocation entry of an R line:
//   byte 0 mode, byte 1 index into the T line, bytes 2-3 number (low byte first)
struct RelocEntry {
    std::uint8_t kind = 0;    // its row of relocModes
    std::uint8_t index = 0;   // T line position of the item's first byte (2 or more)
    std::uint16_t number = 0; // symbol number (mode().symbol) or area number

    const RelocMode &mode() const { return relocModes[kind]; }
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

// One object file as read, or one member of a library.
struct Module {
    std::string fileName;             // as named (with .REL), or LIBRARY(MEMBER)
    std::string member;               // a member's name as its archive stores it
    bool fromLibrary = false;         // a library member (it joins only when needed)
    std::string name;                 // last M line, else the file's name without extension
    std::vector<AreaPart> parts;      // A lines, numbered from 0
    std::vector<SymbolEntry> symbols; // S lines, numbered from 0
    std::vector<std::uint8_t> code;   // the bytes of every T line, one after the other
    std::vector<RelocEntry> entries;  // the entries of every R line
    std::vector<CodeLine> lines;      // T/R pairs in file order
    std::uint32_t faults = 0;         // faults reported of this file, whichever stage found them
};

// A file that the run opened (or tried to), so that no output replaces it.
struct InputFile {
    std::string name;         // as opened
    std::uint64_t device = 0; // st_dev of the file read
    std::uint64_t inode = 0;  // st_ino of the file read; 0: not opened
    bool library = false;     // it is an archive
};

// A library member that joined the link, as the map shows it.
struct JoinedMember {
    std::uint32_t module = 0;   // index into Linker::modules
    std::uint32_t entry = 0;    // its S line of the wanted name that made it join
    std::uint32_t referrer = 0; // the first module in link order that refers to that name
};

// ---- Layout (layout.h) --------------------------------------------------

// One module's part of an area.
struct PartRef {
    std::uint32_t module = 0; // index into Linker::modules
    std::uint32_t part = 0;   // index into that module's parts
};

// An area: one name across all modules.
struct Area {
    std::string name;                      // as the first module spells it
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

// The address space: each address holds a byte and the code line that loaded
// it. Its arrays are made when the code is loaded (a link that stops before
// has none).
struct Image {
    std::vector<std::uint8_t> bytes;     // AddressSpace bytes, 0 where nothing was loaded
    std::vector<std::uint32_t> loadedBy; // of each address: 0 free, else loaders index + 1
    std::vector<Place> loaders;          // the T line of each code line loaded so far
    std::uint32_t lowest = AddressSpace; // the lowest loaded address (none: AddressSpace)
    std::uint32_t end = 0;               // one past the highest loaded address
};

// ---- The run ------------------------------------------------------------

// The state of one run.
struct Linker {
    Options options;                    // the command line
    std::vector<InputFile> inputs;      // the files read, in command-line order
    std::vector<Module> modules;        // object files in command-line order, then joined members
    std::vector<JoinedMember> joined;   // the joined members, in placement order
    std::vector<Area> areas;            // in order of first appearance
    NameTable areaIds;                  // area key -> index into areas
    std::vector<Symbol> symbols;        // in order of first appearance
    NameTable symbolIds;                // symbol key -> index into symbols
    std::vector<std::uint32_t> byName;  // with -m: defined symbols sorted by name
    std::vector<std::uint32_t> byValue; // with -s or -m: sorted by address, then name
    Image image;                        // the loaded bytes
    std::vector<std::string> errors;    // every fault found, in the order found (report)
};

// True when an input of the run is a library.
inline bool hasLibraries(const Linker &linker) {
    for (const InputFile &input : linker.inputs)
        if (input.library)
            return true;
    return false;
}

} // namespace veslin
