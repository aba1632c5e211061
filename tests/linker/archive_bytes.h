// Archives built from bytes in the tests: the GNU/System V form that
// binutils' ar writes (names "name/", long names in a "//" table, an index
// member "/" first) and the BSD form ("#1/N" names in the data, short names
// padded with blanks, a "__.SYMDEF" index), each member padded to an even
// offset.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace linktest {

// One member: its name and its bytes.
struct MemberBytes {
    std::string name;
    std::string data;
};

// A 60-byte member header with the name field and size given.
inline std::string archiveHeader(const std::string &nameField, std::size_t size) {
    char header[61];
    std::snprintf(header, sizeof header, "%-16s%-12s%-6s%-6s%-8s%-10zu`\n", nameField.c_str(), "0",
                  "0", "0", "644", size);
    return std::string(header, 60);
}

// Appends a member with its header and its pad byte.
inline void appendMember(std::string &archive, const std::string &nameField,
                         const std::string &data) {
    archive += archiveHeader(nameField, data.size()) + data;
    if (archive.size() % 2 == 1)
        archive += '\n';
}

// The GNU form, with an index member first (its content is not read).
inline std::string gnuArchive(const std::vector<MemberBytes> &members) {
    std::string table;
    std::vector<std::string> fields;
    for (const MemberBytes &member : members) {
        if (member.name.size() < 16) {
            fields.push_back(member.name + "/");
        } else {
            fields.push_back("/" + std::to_string(table.size()));
            table += member.name + "/\n";
        }
    }
    std::string archive = "!<arch>\n";
    appendMember(archive, "/", std::string(4, '\0'));
    if (!table.empty())
        appendMember(archive, "//", table);
    for (std::size_t i = 0; i < members.size(); ++i)
        appendMember(archive, fields[i], members[i].data);
    return archive;
}

// The BSD form: names longer than 16 characters, or holding a blank, as
// "#1/N" with the name NUL-padded to a multiple of 4 in the data.
inline std::string bsdArchive(const std::vector<MemberBytes> &members) {
    std::string archive = "!<arch>\n";
    appendMember(archive, "#1/20", std::string("__.SYMDEF SORTED\0\0\0\0", 20) + "index");
    for (const MemberBytes &member : members) {
        if (member.name.size() <= 16 && member.name.find(' ') == std::string::npos) {
            appendMember(archive, member.name, member.data);
        } else {
            std::string name = member.name;
            name.resize((name.size() + 4) / 4 * 4, '\0');
            appendMember(archive, "#1/" + std::to_string(name.size()), name + member.data);
        }
    }
    return archive;
}

} // namespace linktest
