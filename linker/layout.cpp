// Layout of the areas: sizes from the parts, bases from the order of first
// appearance and the -a options, part bases inside each area.
#include "layout.h"

#include "diagnostics.h"

#include <algorithm>

namespace veslin {

namespace {

constexpr std::uint32_t PageSize = 256;

bool isAbsolute(const Area &area) {
    return (area.flags & AreaAbsolute) != 0;
}

// Concatenated areas add their parts up; overlaid and absolute ones take the largest.
// The sum is taken in 64 bits: it cannot wrap, so it always shows when an area passes FFFF.
std::uint64_t areaSize(const Linker &linker, const Area &area) {
    std::uint64_t size = 0;
    for (PartRef part : area.parts) {
        std::uint64_t partSize = linker.modules[part.module].parts[part.part].size;
        if ((area.flags & (AreaOverlay | AreaAbsolute)) != 0)
            size = std::max(size, partSize);
        else
            size += partSize;
    }
    return size;
}

// Gives every part of the area its base: the area's base plus the parts before it (CON) or the
// area's base (OVR); absolute parts keep 0, their code is placed by its own addresses.
void placeParts(Linker &linker, const Area &area) {
    std::uint64_t offset = 0;
    for (PartRef part : area.parts) {
        AreaPart &record = linker.modules[part.module].parts[part.part];
        record.base = isAbsolute(area) ? 0 : area.base + offset;
        if ((area.flags & AreaOverlay) == 0)
            offset += record.size;
    }
}

// The four hexadecimal digits (or more, past FFFF) of a size or an address.
std::string hexText(std::uint64_t value) {
    return formatText("%04llX", static_cast<unsigned long long>(value));
}

} // namespace

void collectAreas(Linker &linker) {
    for (std::uint32_t m = 0; m < linker.modules.size(); ++m) {
        Module &module = linker.modules[m];
        for (std::uint32_t p = 0; p < module.parts.size(); ++p) {
            AreaPart &part = module.parts[p];
            auto [index, isNew] =
                linker.areaIds.insert(part.key, static_cast<std::uint32_t>(linker.areas.size()));
            if (isNew) {
                Area area;
                area.name = part.name;
                area.flags = part.flags;
                area.first = {m, part.line};
                linker.areas.push_back(std::move(area));
            }
            Area &area = linker.areas[index];
            Place here{m, part.line};
            if (!area.parts.empty() && area.parts.back().module == m) {
                std::uint32_t firstLine = module.parts[area.parts.back().part].line;
                reportAt(linker, here, Cause::AreaTwiceInFile,
                         {part.name, std::to_string(firstLine)});
            } else if (part.flags != area.flags) {
                reportAt(linker, here, Cause::AreaFlagsDiffer,
                         {part.name, formatText("%02X", part.flags), formatText("%02X", area.flags),
                          placeText(linker, area.first)});
            }
            area.parts.push_back({m, p});
            part.area = index;
        }
    }
}

void applyPlacements(Linker &linker) {
    NameTable placed;
    for (const Placement &placement : linker.options.placements) {
        NameKey key = nameKey(placement.area);
        if (!placed.insert(key, 0).second) {
            report(linker, "veslin", Cause::PlacedTwice, {placement.text, placement.area});
            continue;
        }
        std::uint32_t index = linker.areaIds.find(key);
        if (index == NameTable::NotFound) {
            report(linker, "veslin", Cause::NoSuchArea, {placement.text, placement.area});
            continue;
        }
        Area &area = linker.areas[index];
        if (isAbsolute(area)) {
            report(linker, "veslin", Cause::PlacedAbsolute, {placement.text, area.name});
        } else if ((area.flags & AreaPaged) != 0 && placement.address % PageSize != 0) {
            report(linker, "veslin", Cause::PagedPlacement, {placement.text, area.name});
        } else {
            area.placedAt = placement.address;
        }
    }
}

void placeAreas(Linker &linker) {
    std::uint64_t cursor = 0; // where the next area without -a starts
    for (Area &area : linker.areas) {
        area.size = areaSize(linker, area);
        if (isAbsolute(area)) {
            placeParts(linker, area);
            continue;
        }
        bool paged = (area.flags & AreaPaged) != 0;
        if (area.placedAt)
            area.base = *area.placedAt;
        else if (paged && area.size > 0)
            area.base = (cursor + PageSize - 1) / PageSize * PageSize;
        else
            area.base = cursor;
        placeParts(linker, area);
        if (area.size == 0)
            continue; // an empty area leaves the layout where it was
        if (paged && area.size > PageSize)
            reportAt(linker, area.first, Cause::PagedAreaTooLarge, {area.name, hexText(area.size)});
        if (area.base + area.size > AddressSpace)
            reportAt(linker, area.first, Cause::AreaPastEnd,
                     {area.name, hexText(area.base), hexText(area.size)});
        cursor = area.base + area.size;
    }
}

} // namespace veslin
