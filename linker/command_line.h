// The command line. Options, object files and libraries may be mixed; flag
// letters group as with getopt (-ism); -o, -a, -l and -L take the rest of
// their argument or else the next one; -h, --help and --version act where they are reached, before
// any file is read. A usage error is a FatalError with status 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veslin.h"

namespace veslin {

// Printed for -h and --help (standard output) and after a usage error (standard error).
inline constexpr std::string_view usageText =
    "usage: veslin [-ibsm] [-o NAME] [-a AREA=ADDR]... [-L DIR]... file.REL ... [-l NAME]...\n"
    "  -o NAME       output base name (default: the first object's name without extension)\n"
    "  -i            write NAME.hex, Intel HEX (the default when neither -i nor -b is given)\n"
    "  -b            write NAME.bin, the image from the lowest to the highest loaded address\n"
    "  -s            write the global symbols after the HEX end record\n"
    "  -m            write NAME.map, the areas and the global symbols\n"
    "  -a AREA=ADDR  place relocatable area AREA at hexadecimal address ADDR\n"
    "  -l NAME       link the members that the program needs of the library libNAME.a\n"
    "  -L DIR        look for -l libraries in DIR first\n"
    "  -h, --help    show this text\n"
    "  --version     show the version\n"
    "  --error-format=gnu|classic\n"
    "                messages as FILE:LINE: error: TEXT (gnu) or as FILE:LINE: TEXT (classic)\n";

// Reads args (without the program name); throws FatalError{message, 2} on a usage error.
Options parseCommandLine(const std::vector<std::string> &args);

// The default output base name: the object's name without the extension of
// its last path component.
std::string defaultBaseName(const std::string &object);

// The usage error of a link without an object file.
[[noreturn]] void noObjectFile(const Options &options);

// An -a address: 0x1000, 0X1000, 1000h, 1000H or 1000, at most FFFF; nullopt if malformed.
std::optional<std::uint32_t> parseAddress(std::string_view text);

} // namespace veslin
