// The archive reader on bytes: both forms of names, index members skipped,
// pad bytes, and each malformed header with its whole message.
#include "archive.h"
#include "archive_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using linktest::appendMember;
using linktest::archiveHeader;

// The members and the fault as one text: "name[size] ... | fault".
std::string describe(const std::string &bytes) {
    veslin::ArchiveContents contents = veslin::readArchive(bytes);
    std::string text;
    for (const veslin::ArchiveMember &member : contents.members)
        text += member.name + "[" + std::string(member.data) + "] ";
    // Without a fault the text still ends in "| ", so each expected string says both which members
    // were read and that no fault came with them. With a fault, the members read before it stay in
    // the text.
    if (!contents.fault.found())
        return text + "| ";
    return text + "| " +
           causeText(veslin::MessageForm::Classic, contents.fault.cause, contents.fault.args);
}

// At 29 characters this name is too long for the 16-character header field in both forms. It
// becomes "/0" plus a table entry in the GNU archive, and "#1/32" in the BSD one, where three NULs
// pad it.
const std::string longName = "a_rather_long_member_name.REL";

TEST(Archive, GnuNamesLongNamesAndTheIndex) {
    // "XL1" and "X" have odd lengths, so a pad byte follows each, and a reader that did not step
    // over it would look for the next header one byte early. The blank in "x y.REL" must survive
    // because the slash ends a GNU name, and an empty member is still a member.
    std::string bytes = linktest::gnuArchive(
        {{"putc.REL", "XL1"}, {longName, "XL22"}, {"odd.REL", "X"}, {"x y.REL", ""}});
    EXPECT_EQ(describe(bytes), "putc.REL[XL1] " + longName + "[XL22] odd.REL[X] x y.REL[] | ");
    EXPECT_TRUE(veslin::isArchive(bytes));
}

TEST(Archive, BsdNamesAndTheirIndex) {
    std::string bytes = linktest::bsdArchive({{"putc.REL", "XL1"}, {longName, "XL22"}});
    EXPECT_EQ(describe(bytes), "putc.REL[XL1] " + longName + "[XL22] | ");
    // These index members carry their names in the header field itself, unlike the "#1/20" index
    // that bsdArchive writes. Neither may show up as a member.
    std::string plainIndex = "!<arch>\n";
    appendMember(plainIndex, "__.SYMDEF", "idx");
    appendMember(plainIndex, "/SYM64/", "idx");
    appendMember(plainIndex, "a.REL", "A");
    EXPECT_EQ(describe(plainIndex), "a.REL[A] | ");
}

TEST(Archive, EmptyArchivesAndAMissingLastPadByte) {
    EXPECT_EQ(describe("!<arch>\n"), "| ");
    // The data ends at 8 + 60 + 3 = 71, an odd offset, and the file stops there.
    std::string bytes = "!<arch>\n" + archiveHeader("a.REL/", 3) + "XYZ"; // no pad byte
    EXPECT_EQ(describe(bytes), "a.REL[XYZ] | ");
    EXPECT_FALSE(veslin::isArchive("XL\nH 0 areas 0 global symbols\n"));
    // The line feed is part of the eight-byte signature, so these seven bytes are not enough.
    EXPECT_FALSE(veslin::isArchive("!<arch>"));
}

struct MalformedRow {
    std::string bytes;
    std::string expected;
};

TEST(Archive, MalformedHeadersNameTheirOffset) {
    // The signature, one header and two data bytes make 8 + 60 + 2 = 70.
    std::string good = "!<arch>\n" + archiveHeader("a.REL/", 2) + "XL"; // next header at 70
    std::string header = archiveHeader("b.REL/", 4);
    // The size field takes bytes 48 to 57 of a header, so substr(0, 48) plus ten characters swaps
    // just the size, and substr(0, 58) keeps all but the two end bytes. In the "/8" row an 8-byte
    // name table comes first, which puts the faulty header at 70 + 60 + 8 = 138; offset 8 is the
    // first one past that table.
    const MalformedRow rows[] = {
        {"!<thin>\n" + archiveHeader("a.REL/", 2),
         "| archive header at offset 0: a thin archive, whose members are files of their own, "
         "is not read"},
        {good + header.substr(0, 40),
         "a.REL[XL] | archive header at offset 70: only 40 bytes, a header has 60"},
        {good + header.substr(0, 58) + "x\n" + "DATA",
         "a.REL[XL] | archive header at offset 70: it does not end in a back-quote and a line "
         "feed"},
        {good + header.substr(0, 48) + "12x       `\n" + "DATA",
         "a.REL[XL] | archive header at offset 70: size \"12x\" is not a decimal number"},
        {good + header.substr(0, 48) + "          `\n",
         "a.REL[XL] | archive header at offset 70: size \"\" is not a decimal number"},
        {good + header.substr(0, 48) + " 4        `\nDATA",
         "a.REL[XL] | archive header at offset 70: size \" 4\" is not a decimal number"},
        {good + archiveHeader("b.REL/", 9) + "DATA",
         "a.REL[XL] | archive header at offset 70: its member of 9 bytes runs past the end of "
         "the file (4 bytes follow the header)"},
        {good + archiveHeader("/0", 4) + "DATA",
         "a.REL[XL] | archive header at offset 70: long name \"/0\" is not in the name table"},
        {good + archiveHeader("//", 8) + "long.RE/" + archiveHeader("/8", 4) + "DATA",
         "a.REL[XL] | archive header at offset 138: long name \"/8\" is not in the name table"},
        {good + archiveHeader("/x1", 4) + "DATA",
         "a.REL[XL] | archive header at offset 70: long name \"/x1\" is not in the name table"},
        {good + archiveHeader("#1/9", 4) + "DATA",
         "a.REL[XL] | archive header at offset 70: name \"#1/9\" is longer than its member (4 "
         "bytes)"},
        {good + archiveHeader("#1/z", 4) + "DATA",
         "a.REL[XL] | archive header at offset 70: name \"#1/z\" is not #1/ and a decimal "
         "length"},
        {good + archiveHeader("\x1b[2J/", 9) + "DATA",
         "a.REL[XL] | archive header at offset 70: its member of 9 bytes runs past the end of "
         "the file (4 bytes follow the header)"},
        {good + archiveHeader("/\x1b", 4) + "DATA",
         "a.REL[XL] | archive header at offset 70: long name \"/\\x1B\" is not in the name "
         "table"},
    };
    for (const MalformedRow &row : rows)
        EXPECT_EQ(describe(row.bytes), row.expected);
}

} // namespace
