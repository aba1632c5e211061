// Unix archives, as ar writes them: the eight bytes "!<arch>\n", then each
// member as a 60-byte header (name 16, date 12, owner 6, group 6, mode 8,
// size 10, then a back-quote and a line feed) and its bytes, padded to an
// even offset. Names as GNU/System V ar writes them ("name/", "/N" into the
// "//" table of long names) and as BSD ar does ("name" padded with blanks,
// "#1/N" with the name in the member's first N bytes). Index members ("/",
// "/SYM64/", "__.SYMDEF", "__.SYMDEF SORTED") are left out: the linker reads
// each member's S lines itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"

namespace veslin {

inline constexpr std::string_view ArchiveMagic = "!<arch>\n";     // an archive's first bytes
inline constexpr std::string_view ThinArchiveMagic = "!<thin>\n"; // members kept outside it

// One member as stored.
struct ArchiveMember {
    std::string name;         // without the GNU trailing '/', BSD blanks and #1/N padding
    std::string_view data;    // its bytes, inside the archive's
    std::uint64_t offset = 0; // of its header, for messages
};

// What an archive holds: its members in archive order but the index members,
// and its first fault, after which nothing more of it is read.
struct ArchiveContents {
    std::vector<ArchiveMember> members;
    Fault fault; // its first argument is the offset of the faulty header
};

// True when bytes begin as an archive (a thin one included).
bool isArchive(std::string_view bytes);

// Cuts the bytes of an archive (beginning with ArchiveMagic or
// ThinArchiveMagic) into its members; the views point into bytes.
ArchiveContents readArchive(std::string_view bytes);

} // namespace veslin
