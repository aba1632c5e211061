// The fault list and the message text helpers.
#include "diagnostics.h"

#include <cstdarg>
#include <cstdio>

namespace veslin {

void report(Linker &linker, std::string message) {
    linker.errors.push_back(std::move(message));
}

bool reportAt(Linker &linker, Place place, const std::string &message, const char *rest) {
    Module &module = linker.modules[place.module];
    if (module.faults >= MaxFaultsPerFile)
        return false;
    report(linker, placeText(linker, place) + ": " + message);
    if (++module.faults < MaxFaultsPerFile)
        return true;
    report(linker,
           placeText(linker, {place.module, 0}) + ": too many faults; the rest was not " + rest);
    return false;
}

std::string formatText(const char *format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

std::string placeText(const Linker &linker, Place place) {
    std::string file = shownName(linker.modules[place.module].fileName);
    return place.line == 0 ? file : file + ":" + std::to_string(place.line);
}

std::string shownName(std::string_view name) {
    std::string shown;
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= ' ' && byte <= '~')
            shown.push_back(c);
        else
            shown += formatText("\\x%02X", byte);
    }
    return shown;
}

std::string shownText(std::string_view text) {
    constexpr std::size_t longest = 24;
    std::string shown = shownName(text.substr(0, longest));
    if (text.size() > longest)
        shown += "...";
    return shown;
}

} // namespace veslin
