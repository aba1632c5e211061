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

std::string binaryImage(const Image &image) {
    std::vector<LoadedRun> runs = loadedRuns(image);
    if (runs.empty())
        return {};
    std::uint32_t first = runs.front().first;
    std::uint32_t end = runs.back().first + runs.back().length;
    std::string bytes(end - first, '\0');
    for (const LoadedRun &run : runs)
        for (std::uint32_t a = run.first; a < run.first + run.length; ++a)
            bytes[a - first] = static_cast<char>(image.bytes[a]);
    return bytes;
}

} // namespace veslin
