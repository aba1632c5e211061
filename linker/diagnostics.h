// The faults of a run and their texts. A usage error ends the run at once as
// a FatalError; every other fault goes into Linker::errors through report(),
// the one way in, and the driver prints them when the run ends. Text from
// the command line or a file is shown safely (bytes outside blank..tilde
// escaped), so that no message can drive the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "veslin.h"

namespace veslin {

// A usage error: a fault of the command line, or a link without an object file.
struct FatalError {
    std::string message; // one line, without its line feed (the driver adds it)
    int status;          // exit status of the run
};

// Appends a fault to the run's errors: one line, without its line feed.
void report(Linker &linker, std::string message);

// Faults reported of one file (an object or a library member), whichever
// stage finds them; the rest of that file's faults are left out.
inline constexpr std::uint32_t MaxFaultsPerFile = 100;

// Appends "file:line: message" (or "file: message" for line 0) to the run's
// errors as a fault of that file. The file's MaxFaultsPerFile-th fault is
// followed by "file: too many faults; the rest was not " + rest, and later
// faults of the file are dropped. Returns false once the file has reached
// the cap.
bool reportAt(Linker &linker, Place place, const std::string &message,
              const char *rest = "reported");

// printf into a std::string.
[[gnu::format(printf, 1, 2)]] std::string formatText(const char *format, ...);

// "file:line" of a place, or "file" for line 0.
std::string placeText(const Linker &linker, Place place);

// A file name or option value for a message: bytes outside blank..tilde as \xNN.
std::string shownName(std::string_view name);

// A word of a file for a message: as shownName, cut after 24 characters.
std::string shownText(std::string_view text);

// Appends the lowest `digits` hexadecimal digits of value (at most 8), upper
// case, leading zeros kept.
inline void appendHex(std::string &text, std::uint32_t value, int digits) {
    constexpr const char *hexDigits = "0123456789ABCDEF";
    char buffer[8];
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        buffer[i] = hexDigits[value & 0xF];
    text.append(buffer, static_cast<std::size_t>(digits));
}

} // namespace veslin
