// Intel HEX output: each run of consecutive loaded addresses cut into type 00
// records of 16 data bytes from its first address, runs in ascending order,
// upper-case digits, LF line ends, the end record ":00000001FF"; with -s one
// line "; VVVV NAME" per global symbol after it, sorted by value, then name.
#pragma once

#include <cstdint>
#include <string>

#include "output_file.h"
#include "veslin.h"

namespace veslin {

// Appends one record line (count at most 255) with its checksum and line feed.
void appendRecord(std::string &text, std::uint32_t address, std::uint8_t type,
                  const std::uint8_t *data, std::uint32_t count);

// Writes the whole HEX file of the run (symbol lines when -s is given).
void writeHex(const Linker &linker, OutputFile &file);

} // namespace veslin
