// The runs of loaded addresses and the binary image.
#include "image.h"

namespace veslin {

std::vector<LoadedRun> loadedRuns(const Image &image) {
    std::vector<LoadedRun> runs;
    for (std::uint32_t address = 0; address < AddressSpace; ++address) {
        if (!isLoaded(image, address))
            continue;
        if (!runs.empty() && runs.back().first + runs.back().length == address)
            ++runs.back().length;
        else
            runs.push_back({address, 1});
    }
    return runs;
}

std::string_view binaryImage(const Image &image) {
    std::uint32_t first = 0;
    while (first < AddressSpace && !isLoaded(image, first))
        ++first;
    std::uint32_t end = AddressSpace;
    while (end > first && !isLoaded(image, end - 1))
        --end;
    return {reinterpret_cast<const char *>(image.bytes.data()) + first, end - first};
}

} // namespace veslin
