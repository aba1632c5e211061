// quillon turns an Intel HEX file (or, with -b, a raw binary) into a DX memory
// image and, on request, writes the symbol lines that follow the HEX end record
// as an ISX symbol file. Everything is streamed: no image is kept in memory.
// Stages: hex_reader (lines and record fields), output_file (checked writes),
// image_writer (the DX image), isx_writer (the ISX file), driver (command line
// and main sequence). This header holds what the stages share: the run state and
// the FatalError that carries every fatal message up to the driver.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace quillon {

// Where the driver prints a fatal message.
enum class MessageStream {
    messages, // standard output: the command line, the input's contents
    errors,   // standard error: a file that cannot be read or written completely,
              // a failure of the host rather than of the input
};

// A fatal condition, thrown up to the driver, which prints it and ends the run.
struct FatalError {
    std::string message;                            // the whole text as printed, line end included
    int status = 1;                                 // the exit status of the run
    MessageStream stream = MessageStream::messages; // where message is printed
};

// Longest well-formed record: ":", count, address, type, 255 data bytes, checksum.
// readLine keeps this much of a line; the rest is only checked as it is read.
inline constexpr std::size_t maxRecordLength = 1 + 2 + 4 + 2 + 2 * 255 + 2;

// The 16-byte image descriptor. It is built after the image but written to no file.
//   offset 0  8 bytes  "ARAMDATA"
//   offset 8  2 bytes  image start address, low byte first
//   offset 10 2 bytes  0x00 0x00
//   offset 12 2 bytes  address of the image's last byte, low byte first
//   offset 14 2 bytes  0x00 0x00
using ImageDescriptor = std::array<std::uint8_t, 16>;

// The state of one run: command line, image bookkeeping and symbol count.
struct RunState {
    // Command line
    bool binaryMode = false;            // -b: the input is copied unchanged
    std::uint16_t startAddress = 0;     // -s<start>: image start in binary mode (descriptor only)
    std::string inputName;              // first file argument: HEX or binary input
    std::string dxName;                 // second file argument: the DX image
    std::optional<std::string> isxName; // third file argument: the ISX file, if given

    // DX image
    bool imageStarted = false;         // a data record has set the image start
    std::uint16_t imageStart = 0;      // address of the image's first byte (HEX mode)
    std::uint16_t nextAddress = 0;     // next free address of the image (HEX mode)
    std::uint64_t bytesCopied = 0;     // bytes copied in binary mode
    ImageDescriptor imageDescriptor{}; // built once the image is complete; never written

    // ISX file
    std::uint16_t symbolCount = 0; // symbol records written so far
};

} // namespace quillon
