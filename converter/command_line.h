// The command line: options come before the first argument that does not
// begin with "-", then the input, the DX image and, if named, the ISX file.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillon {

// What the command line asks for.
struct Options {
    bool binaryMode = false;            // -b: the input is copied unchanged
    std::string inputName;              // first file argument: HEX or binary input
    std::string dxName;                 // second file argument: the DX image
    std::optional<std::string> isxName; // third file argument: the ISX file, if given
};

// Reads options and file names (args without the program name); throws a
// FatalError with the usage text when fewer than two file arguments follow.
Options parseCommandLine(const std::vector<std::string> &args);

} // namespace quillon
