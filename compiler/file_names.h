// File names: the class of a file argument by its extension, and the names
// of the files made from it. Both look at the last path component only, so
// a "." in a directory name is no extension.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace morvel {

// File classes: the index of a name's extension in the extension table.
enum FileClass : int {
    ClassNone = 0,   // no "." in the name
    ClassSource = 1, // ".m"
    ClassAsm = 2,    // ".asm"
    ClassObject = 3, // ".obj"
    ClassExe = 4,    // ".exe"
    ClassCom = 5,    // ".com"
    ClassOther = 6,  // any other extension: translated as source
};

// Extension of each file class but ClassOther, indexed by FileClass.
inline constexpr std::array<std::string_view, 6> extensionTable = {"",     ".m",   ".asm",
                                                                   ".obj", ".exe", ".com"};

// The class of a name by the extension of its last path component (case ignored).
FileClass classifyExtension(std::string_view name);

// Cuts a short extension (at most three characters after the ".") and appends ext.
void replaceExtension(std::string &name, std::string_view ext);

} // namespace morvel
