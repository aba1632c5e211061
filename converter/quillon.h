// quillon turns an Intel HEX file (or, with -b, a raw binary) into a DX memory
// image and, on request, writes the symbol lines that follow the HEX end record
// as an ISX symbol file. Everything is streamed: no image is kept in memory.
// Stages: command_line (options), hex_reader (lines and record fields),
// image_writer (the DX image), isx_writer (the ISX file), output_file (checked
// writes), diagnostics (the messages), driver (the main sequence). This
// header holds what the stages share: the causes of messages and the run state.
#pragma once

#include "command_line.h"
#include "output_file.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quillon {

// Longest well-formed record: ":", count, address, type, 255 data bytes, checksum.
// readLine keeps this much of a line; the rest is only checked as it is read.
inline constexpr std::size_t maxRecordLength = 1 + 2 + 4 + 2 + 2 * 255 + 2;

// Every cause of a message quillon prints; each has its classic and its gnu
// text (diagnostics.cpp). The record faults come in the order they are checked.
enum class Cause {
    missingFiles,        // fewer than two file names after the options
    badErrorFormat,      // --error-format without the value gnu or classic
    optionWithoutEffect, // a long option quillon does not know (a warning)
    cannotOpen,          // the input cannot be opened
    cannotCreate,        // an output file cannot be created
    cannotRead,          // reading the input failed
    cannotWrite,         // an output file was not written completely
    cannotWriteOutput,   // standard output cannot be written
    outOfMemory,         // memory ran out
    notARecord,          // a line before the end of the data does not begin with ":"
    addressBack,         // a record starts below the data written so far
    countField,          // columns 2-3 are not two hexadecimal digits
    tooShort,            // the line ends before the checksum of its count bytes
    addressField,        // columns 4-7 are not four hexadecimal digits
    typeField,           // columns 8-9 are not two hexadecimal digits
    dataField,           // a data byte is not two hexadecimal digits
    checksumField,       // the checksum is not two hexadecimal digits
    checksum,            // the record's bytes do not add up to 0 modulo 256
    trailingText,        // something other than blanks and TABs follows the checksum
};
inline constexpr std::size_t causeCount = static_cast<std::size_t>(Cause::trailingText) + 1;

// A fault of a record line: its cause and the column (from 1) where it starts.
struct RecordFault {
    Cause cause;          // one of the record faults, countField to trailingText
    std::uint64_t column; // where the faulty field or text starts
};

// The state of one run: command line, output files, image bookkeeping and
// symbol count.
struct RunState {
    Options options; // the command line

    // Output files, held here so that whatever ends the run can close them
    std::optional<OutputFile> dx;  // the DX image, once created
    std::optional<OutputFile> isx; // the ISX file, once created

    // DX image (HEX mode)
    bool imageStarted = false;     // a data record has set the image start
    std::uint16_t nextAddress = 0; // next free address of the image

    // ISX file
    std::uint16_t symbolCount = 0; // symbol records written so far
};

} // namespace quillon
