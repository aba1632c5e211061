// The walk of the code lines. A LineLoader puts one line's bytes into the
// image and gathers the addresses that were loaded before into one message
// per run of addresses and earlier place; finish() reports the last run.
#include "relocation.h"

#include "diagnostics.h"
#include "image.h"

#include <algorithm>

namespace veslin {

namespace {

// Puts one code line's bytes at consecutive addresses.
class LineLoader {
  public:
    LineLoader(Linker &linker, Place place, std::uint32_t address, bool absolute)
        : linker_(linker), place_(place), address_(address), absolute_(absolute) {
        loader_ = static_cast<std::uint32_t>(linker.image.loaders.size());
        linker.image.loaders.push_back(place);
    }
    std::uint32_t address() const { return address_; } // of the next byte

    void put(std::uint8_t byte) {
        if (address_ >= AddressSpace) {
            if (absolute_ && !passedEnd_)
                reportAt(linker_, place_, Cause::CodePastFFFF);
            passedEnd_ = true; // in a relocatable area, the area's overflow is reported
            return;
        }
        std::uint32_t before = loadByte(linker_.image, address_, byte, loader_);
        if (before != NotLoaded)
            noteConflict(before);
        ++address_;
    }

    // Reports the addresses of the line that were loaded before and not reported yet.
    void finish() { reportConflict(); }

  private:
    // Extends the current run of twice-loaded addresses or starts a new one.
    void noteConflict(std::uint32_t before) {
        if (conflictCount_ > 0 && before == conflictWith_ &&
            conflictFirst_ + conflictCount_ == address_) {
            ++conflictCount_;
            return;
        }
        reportConflict();
        conflictWith_ = before;
        conflictFirst_ = address_;
        conflictCount_ = 1;
    }

    void reportConflict() {
        if (conflictCount_ == 0)
            return;
        std::string where = placeText(linker_, linker_.image.loaders[conflictWith_]);
        std::string first = formatText("%04X", conflictFirst_);
        if (conflictCount_ == 1)
            reportAt(linker_, place_, Cause::LoadedTwice, {first, where});
        else
            reportAt(linker_, place_, Cause::RangeLoadedTwice,
                     {first, formatText("%04X", conflictFirst_ + conflictCount_ - 1), where});
        conflictCount_ = 0;
    }

    Linker &linker_;
    Place place_;                     // the T line
    std::uint32_t loader_ = 0;        // index into image.loaders
    std::uint32_t address_;           // of the next byte
    bool absolute_;                   // the line's area is absolute
    bool passedEnd_ = false;          // a byte fell past 0xFFFF
    std::uint32_t conflictWith_ = 0;  // loader of the current run of twice-loaded addresses
    std::uint32_t conflictFirst_ = 0; // its first address
    std::uint32_t conflictCount_ = 0; // its length; 0: no run
};

// What an entry adds: its symbol's address or its area part's base; known is
// false for an undefined symbol (reported already).
std::uint16_t entryAmount(const Linker &linker, const Module &module, const RelocEntry &entry,
                          bool &known) {
    known = true;
    if (!entry.mode().symbol)
        return static_cast<std::uint16_t>(module.parts[entry.number].base);
    const Symbol &symbol = linker.symbols[module.symbols[entry.number].symbol];
    known = symbol.defined;
    return symbol.address;
}

// Image bytes of a code line: its code bytes, less what each item takes in
// the T line beyond what it gives the image.
std::uint32_t imageLength(const Module &module, const CodeLine &code) {
    std::uint32_t length = code.byteCount - 2;
    for (std::uint32_t e = 0; e < code.entryCount; ++e) {
        const RelocMode &mode = module.entries[code.entries + e].mode();
        length -= mode.lineBytes - mode.imageBytes;
    }
    return length;
}

void loadCodeLine(Linker &linker, std::uint32_t m, const CodeLine &code) {
    const Module &module = linker.modules[m];
    const AreaPart &part = module.parts[code.part];
    bool absolute = (linker.areas[part.area].flags & AreaAbsolute) != 0;
    const std::uint8_t *bytes = module.code.data() + code.bytes;
    const RelocEntry *entries = module.entries.data() + code.entries;
    std::uint32_t offset = bytes[0] | bytes[1] << 8;
    Place here{m, code.line};
    std::uint32_t length = imageLength(module, code);
    if (!absolute && length > 0 && offset + length > part.size)
        reportAt(linker, here, Cause::CodePastArea,
                 {formatText("%04X", offset), part.name, formatText("%04X", part.size)});
    // A part past the address space (reported by the layout) loads nothing.
    std::uint64_t start =
        absolute ? offset : std::min<std::uint64_t>(part.base + offset, 0xFFFFFFFF);
    LineLoader out(linker, here, static_cast<std::uint32_t>(start), absolute);
    std::uint32_t e = 0;
    for (std::uint32_t i = 2; i < code.byteCount;) {
        if (e == code.entryCount || entries[e].index != i) {
            out.put(bytes[i++]);
            continue;
        }
        const RelocEntry &entry = entries[e++];
        bool known = true;
        std::uint16_t amount = entryAmount(linker, module, entry, known);
        auto value = static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8);
        RelocatedItem item = relocateItem(entry.mode(), value, amount, out.address());
        if (known && !item.inRange)
            reportAt(linker, here, Cause::DisplacementRange,
                     {std::to_string(item.displacement), formatText("%04X", out.address())});
        for (std::uint32_t b = 0; b < item.count; ++b)
            out.put(item.bytes[b]);
        i += entry.mode().lineBytes;
    }
    out.finish();
}

} // namespace

RelocatedItem relocateItem(const RelocMode &mode, std::uint16_t value, std::uint16_t amount,
                           std::uint32_t address) {
    RelocatedItem item;
    auto sum = static_cast<std::uint16_t>(value + amount);
    item.count = mode.imageBytes;
    if (!mode.pcRelative) {
        item.bytes = {static_cast<std::uint8_t>(sum & 0xFF), static_cast<std::uint8_t>(sum >> 8)};
        return item;
    }
    // The distance from the address after the item; the program counter wraps,
    // so it is taken modulo 65536 and read as signed.
    auto distance = static_cast<std::uint16_t>(sum - (address + mode.imageBytes));
    item.displacement =
        distance < 0x8000 ? distance : static_cast<std::int32_t>(distance) - 0x10000;
    item.inRange = item.displacement >= -128 && item.displacement <= 127;
    item.bytes[0] = static_cast<std::uint8_t>(item.displacement & 0xFF);
    return item;
}

void loadCode(Linker &linker) {
    linker.image.bytes.assign(AddressSpace, 0);
    linker.image.loadedBy.assign(AddressSpace, 0);
    for (std::uint32_t m = 0; m < linker.modules.size(); ++m)
        for (const CodeLine &code : linker.modules[m].lines)
            loadCodeLine(linker, m, code);
}

} // namespace veslin
