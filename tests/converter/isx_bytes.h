// Expected bytes of quillon's ISX file, and reading back an output file that
// a run may or may not have created; shared by the end-to-end tests.
#pragma once

#include "run_program.h"

#include <filesystem>
#include <optional>
#include <string>

namespace isxbytes {

// The ISX header: fixed bytes, then the 16-bit count low byte first.
inline std::string isxHeader(int count) {
    return std::string("\x01\x00\x00\x00\x00\x00\x04", 7) + static_cast<char>(count & 0xFF) +
           static_cast<char>((count >> 8) & 0xFF);
}

// One ISX symbol record: length, name, 00 00, value low byte first.
inline std::string isxRecord(const std::string &name, int value) {
    return static_cast<char>(name.size()) + name + std::string(2, '\0') +
           static_cast<char>(value & 0xFF) + static_cast<char>((value >> 8) & 0xFF);
}

// The file's contents, or nullopt when the run did not create it.
inline std::optional<std::string> contentsIfPresent(const std::filesystem::path &file) {
    if (!std::filesystem::exists(file))
        return std::nullopt;
    return testsupport::readFile(file);
}

} // namespace isxbytes
