// File names. The extension is the text from the last "." of the last path
// component to the end.
#include "file_names.h"

#include <algorithm>
#include <cctype>

namespace morvel {

namespace {

// Start of the last path component of name.
std::size_t lastComponentStart(std::string_view name) {
    std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// Position of the extension's "." in the last path component, or npos.
std::size_t extensionDot(std::string_view name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < lastComponentStart(name))
        return std::string_view::npos;
    return dot;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

FileClass classifyExtension(std::string_view name) {
    std::size_t dot = extensionDot(name);
    if (dot == std::string_view::npos)
        return ClassNone;
    std::string_view ext = name.substr(dot);
    for (std::size_t i = 0; i < extensionTable.size(); ++i)
        if (equalIgnoringCase(ext, extensionTable[i]))
            return static_cast<FileClass>(i);
    return ClassOther;
}

void replaceExtension(std::string &name, std::string_view ext) {
    std::size_t dot = extensionDot(name);
    if (dot != std::string::npos && name.size() - dot < 5)
        name.resize(dot);
    name += ext;
}

} // namespace morvel
