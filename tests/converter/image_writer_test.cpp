// Unit tests of the image writer's descriptor, which no file carries: the
// 16 bytes built for a HEX image and for a binary copy.
#include "image_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

std::string asString(const std::uint8_t *bytes, std::size_t size) {
    return std::string(reinterpret_cast<const char *>(bytes), size);
}

TEST(ImageDescriptor, DescribesTheHexImage) {
    RunState state;
    state.imageStart = 0x0100;
    state.nextAddress = 0x0126;
    ImageDescriptor d = imageDescriptor(state);
    EXPECT_EQ(asString(d.data(), d.size()), std::string("ARAMDATA"  // tag
                                                        "\x00\x01"  // start 0x0100
                                                        "\x00\x00"  // zeros
                                                        "\x25\x01"  // last byte 0x0125
                                                        "\x00\x00", // zeros
                                                        16));
}

TEST(ImageDescriptor, DescribesTheBinaryCopyFromTheStartOption) {
    RunState state;
    state.binaryMode = true;
    state.startAddress = 0x8000;
    state.bytesCopied = 0x10;
    ImageDescriptor d = imageDescriptor(state);
    EXPECT_EQ(asString(d.data(), d.size()), std::string("ARAMDATA"  // tag
                                                        "\x00\x80"  // start 0x8000 (-s)
                                                        "\x00\x00"  // zeros
                                                        "\x0F\x80"  // last byte 0x800F
                                                        "\x00\x00", // zeros
                                                        16));
}

} // namespace
} // namespace quillon
