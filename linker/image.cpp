// The runs of loaded addresses and the binary image.
#include "image.h"

namespace veslin {

std::vector<LoadedRun> loadedRuns(const Image &image) {
    std::vector<LoadedRun> runs;
    for (std::uint32_t address = image.lowest; address < image.end; ++address) {
        if (!isLoaded(image, address))
            continue;
        // Addresses only ascend, so a gap leaves the last run's end below address: 0100, 0101 and
        // 0103 give {0100, 2} and {0103, 1}.
        if (!runs.empty() && runs.back().first + runs.back().length == address)
            ++runs.back().length;
        else
            runs.push_back({address, 1});
    }
    return runs;
}

std::string_view binaryImage(const Image &image) {
    if (image.end == 0)
        return {};
    // The view borrows image.bytes and must not outlive that storage.
    return {reinterpret_cast<const char *>(image.bytes.data()) + image.lowest,
            image.end - image.lowest};
}

} // namespace veslin
