// Text helpers for the messages of the run: printf into a string, the
// "file:line" of a place, and input text shown safely (control and high bytes
// escaped, long words cut) so a damaged file cannot garble the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "veslin.h"

namespace veslin {

// printf into a std::string.
[[gnu::format(printf, 1, 2)]] std::string formatText(const char *format, ...);

// "file:line" of a place, or "file" for line 0.
std::string placeText(const Linker &linker, Place place);

// Input text for a message: bytes outside blank..tilde as \xNN, cut after 24 characters.
std::string shownText(std::string_view text);

// A file name or option value for a message: bytes outside blank..tilde as \xNN, never cut.
std::string shownName(std::string_view name);

// Appends the low digits (at most 8) hexadecimal digits of value, upper case, leading zeros kept.
inline void appendHex(std::string &text, std::uint32_t value, int digits) {
    constexpr const char *hexDigits = "0123456789ABCDEF";
    char buffer[8];
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        buffer[i] = hexDigits[value & 0xF];
    text.append(buffer, static_cast<std::size_t>(digits));
}

// Appends "file:line: message" to the run's errors.
void reportAt(Linker &linker, Place place, const std::string &message);

} // namespace veslin
