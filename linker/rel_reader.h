// Reads object files as the assembler writes them: the radix line (XL, QL or
// DL), the H line, M, A and S lines, then T/R pairs, every number in the
// file's radix. Every line is checked; a faulty line gives one message
// "file:line: what" and reading goes on with the next line, up to the 100th
// fault of a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "veslin.h"

namespace veslin {

// Why a number field was refused.
enum class NumberFault {
    None,      // read
    NotDigits, // empty, or a character that is no digit of the radix
    TooBig,    // its value exceeds the field's limit
};

// Reads an unsigned number of the radix (16, 8 or 10; hexadecimal digits in
// either case, any count of digits) whose value must not exceed limit.
NumberFault readNumber(std::string_view text, int radix, std::uint32_t limit, std::uint32_t &value);

// Reads the text of linker.modules[module]'s file into that module; its
// faults go to the run's errors.
void readObjectText(Linker &linker, std::uint32_t module, std::string_view text);

} // namespace veslin
