// Message text helpers.
#include "messages.h"

#include <cstdarg>
#include <cstdio>

namespace veslin {

std::string formatText(const char *format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // With no buffer and size 0 this only measures; the result excludes the terminating null,
    // hence size() + 1 in the second call.
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

std::string placeText(const Linker &linker, Place place) {
    const std::string &file = linker.modules[place.module].fileName;
    return place.line == 0 ? file : file + ":" + std::to_string(place.line);
}

std::string shownText(std::string_view text) {
    constexpr std::size_t longest = 24;
    std::string shown;
    // The limit applies to input bytes, not to the longer escaped text.
    for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= ' ' && c <= '~')
            shown.push_back(static_cast<char>(c));
        else
            shown += formatText("\\x%02X", c);
    }
    // Exactly 24 bytes appear whole; a 25th is dropped and marked by the dots.
    if (text.size() > longest)
        shown += "...";
    return shown;
}

void reportAt(Linker &linker, Place place, const std::string &message) {
    linker.errors.push_back(placeText(linker, place) + ": " + message);
}

} // namespace veslin
