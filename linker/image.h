// The image: the 64 KiB address space as an array, with the code line that
// loaded each address beside it, so that an address given a byte twice is
// found at once and both places can be named.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "veslin.h"

namespace veslin {

inline constexpr std::uint32_t NotLoaded = 0xFFFFFFFF; // loadByte: the address was free

// Gives address (below AddressSpace) the byte for loader (index into
// image.loaders). Returns the loader that gave the address a byte before, or
// NotLoaded; an address already loaded keeps its byte.
inline std::uint32_t loadByte(Image &image, std::uint32_t address, std::uint8_t byte,
                              std::uint32_t loader) {
    std::uint32_t before = image.loadedBy[address];
    if (before != 0)
        return before - 1;
    image.loadedBy[address] = loader + 1;
    image.bytes[address] = byte;
    image.lowest = std::min(image.lowest, address);
    image.end = std::max(image.end, address + 1);
    return NotLoaded;
}

// True when a code line gave address a byte.
inline bool isLoaded(const Image &image, std::uint32_t address) {
    return image.loadedBy[address] != 0;
}

// A run of consecutive loaded addresses.
struct LoadedRun {
    std::uint32_t first = 0;  // its first address
    std::uint32_t length = 0; // its byte count
};

// The runs of loaded addresses, in ascending address order.
std::vector<LoadedRun> loadedRuns(const Image &image);

// The bytes from the lowest to the highest loaded address, gaps as 0x00
// (an address that no code line loaded holds 0); empty when nothing was loaded.
std::string_view binaryImage(const Image &image);

} // namespace veslin
