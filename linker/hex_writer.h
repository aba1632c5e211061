// Intel HEX output: each run of consecutive loaded addresses cut into type 00
// records of 16 data bytes from its first address, runs in ascending order,
// upper-case digits, LF line ends, the end record ":00000001FF"; with -s one
// line "; VVVV NAME" per global symbol after it, sorted by value, then name.
#pragma once

#include <cstdint>
#include <string>

#include "veslin.h"

namespace veslin {

// One record line with its checksum and line feed.
std::string hexRecord(std::uint32_t address, std::uint8_t type, const std::uint8_t *data,
                      std::uint32_t count);

// The symbol lines, "; VVVV NAME" each, sorted by value and then by name.
std::string symbolLines(const Linker &linker);

// The whole HEX file of the run (symbol lines when -s is given).
std::string hexText(const Linker &linker);

} // namespace veslin
