// Expected bytes of quillon's ISX file, shared by quillon's end-to-end tests
// and the chain tests.
#pragma once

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

} // namespace isxbytes
