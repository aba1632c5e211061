// The gnu form of every message: one row per cause, each a small input run
// through the built veslin with --error-format=gnu and the whole message
// line it must print; a cause without a row fails the test. Then: the gnu
// form changes only the messages, never an output file or the status.
#include "archive_bytes.h"
#include "diagnostics.h"
#include "link_harness.h"
#include "run_program.h"
#include "undeletable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using linktest::archiveHeader;
using linktest::relText;
using testsupport::readFileIfExists;
using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::writeFile;
using veslin::Cause;

// VESLIN_PATH has to be supplied as a string when this file is compiled. The row test hands the
// path to the shell as $0, while the GnuForm test starts it directly.
const std::string veslinPath = VESLIN_PATH;

// A well-formed object: two bytes of _CODE and the global start.
const std::string good =
    relText({"A _CODE size 2 flags 0", "S start Def0000", "T 00 00 01 02", "R 00 00 00 00"});

// An object file of the given lines after the radix line, as written.
std::string lines(std::initializer_list<std::string> body) {
    std::string text = "XL\n";
    for (const std::string &line : body)
        text += line + "\n";
    return text;
}

// The H line and the lines given: an object with one _CODE area of size.
std::string code(const std::string &size, std::initializer_list<std::string> body) {
    std::string text = "XL\nH 1 areas 0 global symbols\nA _CODE size " + size + " flags 0\n";
    for (const std::string &line : body)
        text += line + "\n";
    return text;
}

// A row holds what its run needs apart from the program itself, and each row runs in a directory
// of its own, so rows do not depend on one another or on their order.
struct MessageRow {
    Cause cause;
    // Created in the order listed, so a folder must come before the files in it, as ro/ comes
    // before ro/out.hex. The bytes given for a folder are ignored.
    std::vector<std::pair<std::string, std::string>> files; // name, bytes; "name/": a folder
    // These run in the very shell that then turns into veslin, so a ulimit or an exec redirection
    // made here holds for the run as well. If the setup fails, veslin is not started and the row
    // fails for want of its message.
    std::string setup;                                      // shell commands before the run
    // Nothing is appended after these, so a row can end in an option that lacks its value, as the
    // MissingValue row does with -o.
    std::vector<std::string> args;                          // after --error-format=gnu
    // Compared for equality with a line of the error output, without the line feed. In the
    // CannotRemove row the word REASON is a placeholder that the test fills in at run time.
    std::string line;                                       // the whole message line
};

const std::string header = "XL\nH 0 areas 0 global symbols\n";
// The size of 4 matches the four bytes DATA. Two rows cut this header at fixed offsets of the ar
// format: the size field takes bytes 48 to 57, and the end bytes are 58 and 59.
const std::string memberHeader = archiveHeader("m.REL/", 4);

std::string manyFaults() {
    std::string text = header;
    // Each Z line is a fault of its own, an unknown line kind. With 101 of them the reader gives
    // up and prints its note, which is the line the row looks for; the errors printed before it
    // are not checked.
    for (int i = 0; i < 101; ++i)
        text += "Z\n";
    return text;
}

std::string manySymbols() {
    // 927C0 is 600000 in hexadecimal. It must change together with the loop bound, or the H line
    // would disagree with the symbols that follow.
    std::string text = "XL\nH 0 areas 927C0 global symbols\n";
    // The running number keeps the names distinct, so no symbol is defined twice. The text comes
    // to nearly 11 million bytes: well below the 64 MiB limit for an object file, yet too much,
    // together with its records, for the 20000 KiB of address space that the row allows.
    for (int i = 0; i < 600000; ++i)
        text += "S s" + std::to_string(i) + " Def0000\n";
    return text;
}

// Builds the table afresh at each call. The instantiation and the coverage test below both call
// it, so a row added here is run and counted with no other change. Device files stand in for
// conditions that are hard to arrange: /dev/zero never ends and so exceeds the size limit, and
// /dev/full refuses writes for lack of space.
std::vector<MessageRow> messageRows() {
    // Bytes 0 to 57 are kept and the two end bytes become xx, so the header still has its 60 bytes
    // and its size field still matches DATA. That leaves the end bytes as the one fault; a shorter
    // header would bring the message about a header cut short instead.
    const std::string badEnd = memberHeader.substr(0, 58) + "xx" + "DATA";
    // In the DisplacementRange row, T 00 00 18 00 02 puts 18 at address 0000 and the word 0200,
    // low byte first, at 0001. Index 3 counts from the first address byte, so it means address
    // 0001. The target 0200 is 512; less 2, the address after a one-byte displacement, it gives
    // 510. In the AreaPastEnd row F000 plus 2000 is 11000, past FFFF. In the LoadedTwice row the
    // object good fills 0000 and 0001, and the absolute area VEC loads 0001 again.
    return {
        {Cause::UnknownOption, {}, "", {"-z", "a"}, "veslin: error: unknown option '-z'"},
        {Cause::EmptyArgument, {}, "", {"", "a"}, "veslin: error: empty argument"},
        {Cause::MissingValue, {}, "", {"a", "-o"}, "veslin: error: option '-o' needs a value"},
        {Cause::EmptyValue, {}, "", {"-L", "", "a"}, "veslin: error: empty value of option '-L'"},
        {Cause::MalformedPlacement,
         {},
         "",
         {"-a", "DATA", "a"},
         "veslin: error: malformed -a value 'DATA' (expected AREA=ADDR, ADDR hexadecimal up to "
         "FFFF)"},
        {Cause::MalformedErrorFormat,
         {},
         "",
         {"--error-format=xml", "a"},
         "veslin: error: malformed option '--error-format=xml' (expected --error-format=gnu or "
         "--error-format=classic)"},
        {Cause::NoObjectFile, {}, "", {"-i"}, "veslin: error: no object file"},
        {Cause::CannotOpen,
         {},
         "",
         {"missing"},
         "missing.REL: error: cannot open: No such file or directory"},
        {Cause::CannotRead,
         {{"d.REL/", ""}},
         "",
         {"d.REL"},
         "d.REL: error: cannot read: Is a directory"},
        {Cause::TooLarge,
         {},
         "ln -s /dev/zero zero.REL",
         {"zero"},
         "zero.REL: error: larger than 64 MiB, too large for an object file"},
        {Cause::LibraryNotFound,
         {{"a.REL", good}},
         "",
         {"a", "-Llib", "-lnone"},
         "veslin: error: cannot find library '-lnone': tried lib/libnone.a, libnone.a"},
        {Cause::ThinArchive,
         {{"a.REL", good}, {"libt.a", "!<thin>\n"}},
         "",
         {"a", "libt.a"},
         "libt.a: error: archive header at offset 0: a thin archive, whose members are files of "
         "their own, is not read"},
        {Cause::HeaderCutShort,
         {{"a.REL", good}, {"libc.a", "!<arch>\nshort"}},
         "",
         {"a", "libc.a"},
         "libc.a: error: archive header at offset 8: only 5 bytes, a header has 60"},
        {Cause::HeaderEnd,
         {{"a.REL", good}, {"libe.a", "!<arch>\n" + badEnd}},
         "",
         {"a", "libe.a"},
         "libe.a: error: archive header at offset 8: it does not end in a back-quote and a line "
         "feed"},
        {Cause::SizeNotDecimal,
         {{"a.REL", good}, {"libs.a", "!<arch>\n" + memberHeader.substr(0, 48) + "12x       `\n"}},
         "",
         {"a", "libs.a"},
         "libs.a: error: archive header at offset 8: size '12x' is not a decimal number"},
        {Cause::MemberPastEnd,
         {{"a.REL", good}, {"libp.a", "!<arch>\n" + archiveHeader("m.REL/", 9) + "DATA"}},
         "",
         {"a", "libp.a"},
         "libp.a: error: archive header at offset 8: its member of 9 bytes runs past the end of "
         "the file (4 bytes follow the header)"},
        {Cause::LongNameMissing,
         {{"a.REL", good}, {"libl.a", "!<arch>\n" + archiveHeader("/0", 4) + "DATA"}},
         "",
         {"a", "libl.a"},
         "libl.a: error: archive header at offset 8: long name '/0' is not in the name table"},
        {Cause::BsdNameNotDecimal,
         {{"a.REL", good}, {"libb.a", "!<arch>\n" + archiveHeader("#1/z", 4) + "DATA"}},
         "",
         {"a", "libb.a"},
         "libb.a: error: archive header at offset 8: name '#1/z' is not #1/ and a decimal "
         "length"},
        {Cause::BsdNameTooLong,
         {{"a.REL", good}, {"libb.a", "!<arch>\n" + archiveHeader("#1/9", 4) + "DATA"}},
         "",
         {"a", "libb.a"},
         "libb.a: error: archive header at offset 8: name '#1/9' is longer than its member (4 "
         "bytes)"},
        {Cause::EmptyFile,
         {{"e.REL", ""}},
         "",
         {"e"},
         "e.REL: error: empty file, not an object file"},
        {Cause::HighByteFirst,
         {{"h.REL", "XH\n"}},
         "",
         {"h"},
         "h.REL:1: error: high byte first ('XH') is not supported"},
        {Cause::RadixExpected,
         {{"r.REL", "ZZ\n"}},
         "",
         {"r"},
         "r.REL:1: error: radix line expected: XL, QL or DL"},
        {Cause::RadixLineLater,
         {{"f.REL", header + "XL\n"}},
         "",
         {"f"},
         "f.REL:3: error: radix line after line 1"},
        {Cause::EmptyLine, {{"f.REL", header + "\n"}}, "", {"f"}, "f.REL:3: error: empty line"},
        {Cause::UnknownLineKind,
         {{"f.REL", header + "Zebra\n"}},
         "",
         {"f"},
         "f.REL:3: error: unknown line kind 'Z'"},
        {Cause::NotANumber,
         {{"f.REL", lines({"H 1G areas 0 global symbols"})}},
         "",
         {"f"},
         "f.REL:2: error: '1G' is not a hexadecimal number"},
        {Cause::DoesNotFit,
         {{"f.REL", code("10000", {})}},
         "",
         {"f"},
         "f.REL:3: error: '10000' does not fit in 16 bits"},
        {Cause::AfterFirstCodeLine,
         {{"f.REL", code("1", {"T 00 00 01", "R 00 00 00 00", "S late Def0000"})}},
         "",
         {"f"},
         "f.REL:6: error: S line after the first T line"},
        {Cause::BeforeHeader,
         {{"f.REL", lines({"A _CODE size 0 flags 0", "H 1 areas 0 global symbols"})}},
         "",
         {"f"},
         "f.REL:2: error: A line before the H line"},
        {Cause::SecondHeader,
         {{"f.REL", header + "H 0 areas 0 global symbols\n"}},
         "",
         {"f"},
         "f.REL:3: error: second H line (the first is line 2)"},
        {Cause::NoHeader, {{"f.REL", "XL\n"}}, "", {"f"}, "f.REL: error: no H line"},
        {Cause::MalformedHeader,
         {{"f.REL", lines({"H 0 areas"})}},
         "",
         {"f"},
         "f.REL:2: error: malformed H line (expected 'H n areas n global symbols')"},
        {Cause::MalformedModuleLine,
         {{"f.REL", header + "M\n"}},
         "",
         {"f"},
         "f.REL:3: error: malformed M line (expected 'M name')"},
        {Cause::MalformedAreaLine,
         {{"f.REL", lines({"H 1 areas 0 global symbols", "A _CODE size 0"})}},
         "",
         {"f"},
         "f.REL:3: error: malformed A line (expected 'A name size n flags n')"},
        {Cause::MalformedSymbolLine,
         {{"f.REL", lines({"H 0 areas 1 global symbols", "S x Abc0"})}},
         "",
         {"f"},
         "f.REL:3: error: malformed S line (expected 'S name Defnnnn' or 'S name Refnnnn')"},
        {Cause::MalformedByteLine,
         {{"f.REL", code("2", {"TX 00 00", "R 00 00 00 00"})}},
         "",
         {"f"},
         "f.REL:4: error: malformed T line (expected 'T' and bytes)"},
        {Cause::MalformedName,
         {{"f.REL", header + "M a-b\n"}},
         "",
         {"f"},
         "f.REL:3: error: malformed name 'a-b'"},
        {Cause::UnknownAreaFlags,
         {{"f.REL", lines({"H 1 areas 0 global symbols", "A _CODE size 0 flags 20"})}},
         "",
         {"f"},
         "f.REL:3: error: unknown area flags '20'"},
        {Cause::HeaderAreaCount,
         {{"f.REL", lines({"H 2 areas 0 global symbols", "A _CODE size 0 flags 0"})}},
         "",
         {"f"},
         "f.REL:2: error: H line counts 2 areas but there are 1"},
        {Cause::HeaderSymbolCount,
         {{"f.REL", lines({"H 0 areas 2 global symbols", "S x Def0000"})}},
         "",
         {"f"},
         "f.REL:2: error: H line counts 2 global symbols but there are 1"},
        {Cause::TooFewCodeBytes,
         {{"f.REL", code("2", {"T 00", "R 00 00 00 00"})}},
         "",
         {"f"},
         "f.REL:4: error: T line with fewer than two bytes"},
        {Cause::CodeWithoutRelocation,
         {{"f.REL", code("2", {"T 00 00 01"})}},
         "",
         {"f"},
         "f.REL:4: error: T line without its R line"},
        {Cause::RelocationWithoutCode,
         {{"f.REL", code("2", {"R 00 00 00 00"})}},
         "",
         {"f"},
         "f.REL:4: error: R line without a T line before it"},
        {Cause::TooFewRelocationBytes,
         {{"f.REL", code("2", {"T 00 00 01", "R 00 00"})}},
         "",
         {"f"},
         "f.REL:5: error: R line with fewer than four bytes"},
        {Cause::RelocationStart,
         {{"f.REL", code("2", {"T 00 00 01", "R 01 00 00 00"})}},
         "",
         {"f"},
         "f.REL:5: error: R line does not start with 00 00"},
        {Cause::PartialEntry,
         {{"f.REL", code("2", {"T 00 00 01", "R 00 00 00 00 00"})}},
         "",
         {"f"},
         "f.REL:5: error: R line ends inside a relocation entry"},
        {Cause::NumberBeyondTable,
         {{"f.REL", code("2", {"T 00 00 01", "R 00 00 03 00"})}},
         "",
         {"f"},
         "f.REL:5: error: area number 3 beyond the 1 area of this file"},
        {Cause::UnknownMode,
         {{"f.REL", code("2", {"T 00 00 00 00", "R 00 00 00 00 05 02 00 00"})}},
         "",
         {"f"},
         "f.REL:5: error: relocation mode 05 unknown"},
        {Cause::IndexBelowTwo,
         {{"f.REL", code("2", {"T 00 00 00 00", "R 00 00 00 00 00 01 00 00"})}},
         "",
         {"f"},
         "f.REL:5: error: relocation index 1 below 2"},
        {Cause::IndexBeyondLine,
         {{"f.REL", code("2", {"T 00 00 01", "R 00 00 00 00 00 02 00 00"})}},
         "",
         {"f"},
         "f.REL:5: error: relocation index 2 beyond the code line"},
        {Cause::EntriesOverlap,
         {{"f.REL", code("3", {"T 00 00 01 02 03", "R 00 00 00 00 00 02 00 00 00 03 00 00"})}},
         "",
         {"f"},
         "f.REL:5: error: relocation entries at index 2 and 3 overlap"},
        {Cause::TooManyFaults,
         {{"f.REL", manyFaults()}},
         "",
         {"f"},
         "f.REL: note: too many faults; the rest was not read"},
        {Cause::AreaTwiceInFile,
         {{"f.REL", lines({"H 2 areas 0 global symbols", "A _CODE size 0 flags 0",
                           "A _CODE size 0 flags 0"})}},
         "",
         {"f"},
         "f.REL:4: error: area '_CODE' appears twice in this file (first at line 3)"},
        {Cause::AreaFlagsDiffer,
         {{"a.REL", relText({"A DATA size 0 flags 0"})},
          {"b.REL", relText({"A DATA size 0 flags 4"})}},
         "",
         {"a", "b"},
         "b.REL:3: error: area 'DATA' has flags 04 here but 00 in a.REL:3"},
        {Cause::PagedAreaTooLarge,
         {{"f.REL", relText({"A TAB size 102 flags 10"})}},
         "",
         {"f"},
         "f.REL:3: error: area 'TAB' is paged and its size 0102 is more than 0100"},
        {Cause::AreaPastEnd,
         {{"f.REL", relText({"A _CODE size 2000 flags 0"})}},
         "",
         {"-a", "_CODE=F000", "f"},
         "f.REL:3: error: area '_CODE' at F000 with size 2000 passes FFFF"},
        {Cause::PlacedTwice,
         {{"a.REL", good}},
         "",
         {"-a", "_CODE=100", "-a_code=200", "a"},
         "veslin: error: option '-a _code=200': area '_code' placed twice"},
        {Cause::NoSuchArea,
         {{"a.REL", good}},
         "",
         {"-a", "DATA=8000", "a"},
         "veslin: error: option '-a DATA=8000': no module has an area 'DATA'"},
        {Cause::PlacedAbsolute,
         {{"f.REL", relText({"A VEC size 0 flags 8"})}},
         "",
         {"-a", "VEC=0", "f"},
         "veslin: error: option '-a VEC=0': area 'VEC' is absolute"},
        {Cause::PagedPlacement,
         {{"f.REL", relText({"A TAB size 1 flags 10"})}},
         "",
         {"-a", "TAB=1234", "f"},
         "veslin: error: option '-a TAB=1234': paged area 'TAB' must start at a multiple of "
         "0100"},
        {Cause::DefinedTwice,
         {{"a.REL", good}, {"b.REL", good}},
         "",
         {"a", "b"},
         "b.REL:4: error: symbol 'start' already defined in a.REL:4"},
        {Cause::Undefined,
         {{"a.REL", relText({"S a_very_long_name_that_no_module_defines_at_all Ref0000"})},
          {"b.REL", relText({"S a_very_long_name Ref0000"})}},
         "",
         {"a", "b"},
         "a.REL:3: error: undefined symbol 'a_very_long_name_that_no_module_defines_...' (also "
         "referred to in b.REL:3)"},
        {Cause::LoadedTwice,
         {{"a.REL", good},
          {"b.REL", relText({"A VEC size 0 flags 8", "T 01 00 05", "R 00 00 00 00"})}},
         "",
         {"a", "b"},
         "b.REL:4: error: address 0001 already loaded from a.REL:5"},
        {Cause::RangeLoadedTwice,
         {{"a.REL", good},
          {"b.REL", relText({"A VEC size 0 flags 8", "T 00 00 05 06", "R 00 00 00 00"})}},
         "",
         {"a", "b"},
         "b.REL:4: error: addresses 0000-0001 already loaded from a.REL:5"},
        {Cause::CodePastArea,
         {{"f.REL", code("1", {"T 00 00 01 02", "R 00 00 00 00"})}},
         "",
         {"f"},
         "f.REL:4: error: code at offset 0000 passes the end of area '_CODE' (size 0001)"},
        {Cause::CodePastFFFF,
         {{"f.REL", relText({"A VEC size 0 flags 8", "T FF FF 01 02", "R 00 00 00 00"})}},
         "",
         {"f"},
         "f.REL:4: error: code passes address FFFF"},
        {Cause::DisplacementRange,
         {{"f.REL", code("2", {"T 00 00 18 00 02", "R 00 00 00 00 0D 03 00 00"})}},
         "",
         {"f"},
         "f.REL:4: error: pc-relative displacement 510 at address 0001 out of range -128..127"},
        {Cause::OutputIsInput,
         {{"x.hex", good}},
         "",
         {"-o", "x", "x.hex"},
         "x.hex: error: output file is also an input file"},
        {Cause::OutputsOneFile,
         {{"a.REL", good}},
         "ln -s out.hex out.map",
         {"-m", "-o", "out", "a"},
         "out.map: error: output file is the same file as out.hex"},
        {Cause::CannotRemove,
         {{"a.REL", relText({"S ext Ref0000"})}, {"ro/", ""}, {"ro/out.hex", "stale"}},
         "",
         {"-o", "ro/out", "a"},
         "veslin: error: cannot remove 'ro/out.hex': REASON"},
        {Cause::CannotCreate,
         {{"a.REL", good}},
         "",
         {"-o", "nodir/out", "a"},
         "nodir/out.hex: error: cannot create: No such file or directory"},
        {Cause::CannotWrite,
         {{"a.REL", good}},
         "ln -s /dev/full out.hex",
         {"-o", "out", "a"},
         "out.hex: error: cannot write: No space left on device"},
        {Cause::OutOfMemory,
         {{"many.REL", manySymbols()}},
         "ulimit -v 20000",
         {"many"},
         "veslin: fatal error: out of memory"},
        {Cause::StandardOutput,
         {},
         "exec >/dev/full",
         {"--help"},
         "veslin: error: cannot write the standard output"},
    };
}

// The lines of a text.
std::set<std::string> linesOf(const std::string &text) {
    // Being a set, it drops the order of the lines and any repeats. The callers ask just whether a
    // line is there, or how many different lines there are.
    std::set<std::string> found;
    // An empty text gives no lines, and a final line feed adds no empty line after it. A text of
    // a, two line feeds and b gives three entries: a, the empty line and b.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        // When no line feed is left, end is npos and end - at is a count far past the text, which
        // substr cuts down to what remains.
        found.insert(text.substr(at, end - at));
        // npos + 1 would wrap to 0 and the loop would start over without end, so a last line
        // without a line feed jumps to the end of the text instead.
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return found;
}

// A failing row is shown by its expected line, not dumped as bytes.
void PrintTo(const MessageRow &row, std::ostream *os) {
    *os << row.line;
}

// Adds nothing to the gtest fixture but the row type. PrintTo has to stay in the namespace of
// MessageRow, where gtest finds it by argument-dependent lookup; elsewhere it would silently go
// unused.
class MessageRows : public testing::TestWithParam<MessageRow> {};

// Lays out the row's files in a new directory, runs the setup and veslin there in one shell, and
// looks for the expected line in the error output. Other messages may stand beside it, since one
// bad input can have several faults.
TEST_P(MessageRows, PrintTheWholeGnuLine) {
    const MessageRow &row = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves a huge range of address space for its shadow memory at the start,
    // so under the row's ulimit the program would die before it could report anything.
    if (row.cause == Cause::OutOfMemory)
        GTEST_SKIP() << "an address space limit does not work under AddressSanitizer";
#endif
    // Declared before guard and therefore destroyed after it. Keep this order, since guard works
    // on a file inside this directory.
    TempDir dir;
    for (const auto &[name, bytes] : row.files) {
        // create_directory makes a single level, so the parent of a nested folder needs an entry
        // of its own before it.
        if (name.back() == '/')
            fs::create_directory(dir / name);
        else
            writeFile(dir / name, bytes);
    }
    std::string expected = row.line;
    // Declared out here, and optional, because just one row needs it and it must last until the
    // run is over; a local inside the if would be gone before veslin starts.
    std::optional<linktest::Undeletable> guard;
    if (row.cause == Cause::CannotRemove) {
        // The file to protect must exist by now, so this comes after the loop that writes the
        // row's files. The undefined symbol ext in that row makes the link fail, and the stale
        // out.hex is then what veslin tries to remove.
        guard.emplace(dir / "ro", dir / "ro/out.hex");
        if (!guard->ok)
            GTEST_SKIP() << "no way to make a file undeletable here";
        // 6 is the length of REASON. The word must be present in the row's line: with npos as its
        // position, replace would throw.
        expected.replace(expected.find("REASON"), 6, guard->reason);
    }
    // After -c, the argument that follows the script becomes $0 and the rest become $1 onwards, so
    // the quoted "$@" passes them on unsplit, even the empty argument of the EmptyArgument row.
    // The colon is a command that does nothing, needed because && must have a command before it.
    // exec replaces the shell, so the status seen below is veslin's own.
    std::vector<std::string> args = {
        "-c", (row.setup.empty() ? ":" : row.setup) + " && exec \"$0\" \"$@\"", veslinPath,
        "--error-format=gnu"};
    // The row's arguments follow the format option, so the gnu form is already chosen when a bad
    // argument is met, even a second --error-format.
    args.insert(args.end(), row.args.begin(), row.args.end());
    RunOptions options;
    // Running inside the directory lets the rows use bare file names, and the messages then name
    // a.REL and not a temporary path that changes from run to run.
    options.cwd = dir.path();
    RunResult run = runProgram("/bin/sh", args, options);
    EXPECT_NE(run.status, 0);
    // The whole line must match, not a part of it. The full error output is printed on a mismatch,
    // since the expected line alone would not show what came instead.
    EXPECT_EQ(linesOf(run.err).count(expected), 1u) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Causes, MessageRows, testing::ValuesIn(messageRows()),
                         [](const testing::TestParamInfo<MessageRow> &row) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // which rules out the message text. The names must also be unique, so
                             // a second row for the same cause would be refused at the start.
                             return "Cause" + std::to_string(static_cast<int>(row.param.cause));
                         });

// This plain test can share the suite name with the parameterized one, because gtest registers the
// latter as Causes/MessageRows.
TEST(MessageRows, EveryCauseHasARowAndAText) {
    std::set<Cause> covered;
    for (const MessageRow &row : messageRows())
        covered.insert(row.cause);
    // Relies on the causes being numbered from 0 without gaps and on Count standing last. A new
    // cause placed before Count is then checked here by itself.
    for (int c = 0; c < static_cast<int>(Cause::Count); ++c) {
        auto cause = static_cast<Cause>(c);
        EXPECT_EQ(covered.count(cause), 1u)
            << "cause " << c << " has no row: " << veslin::textsOf(cause).classic;
        EXPECT_NE(std::string(veslin::textsOf(cause).gnu), "");
    }
}

// A run in the gnu form and the same run in the classic form: the same
// status, the same output files, and messages that differ only in form.
TEST(GnuForm, ChangesOnlyTheMessages) {
    // Carries no expected text: the classic run of the same case is what the gnu run is measured
    // against.
    struct Case {
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> args;
    };
    // One member that defines ext, so the second case is a link that has to take code from a
    // library to resolve its reference.
    const std::string lib = linktest::gnuArchive(
        {{"m.REL",
          relText({"A _CODE size 1 flags 0", "S ext Def0000", "T 00 00 07", "R 00 00 00 00"})}});
    // The cases mix links that succeed with ones that fail: a library search, a symbol defined
    // twice with -o out, and a line that cannot be read.
    const Case cases[] = {
        {{{"a.REL", good}}, {"-ismb", "a"}},
        {{{"a.REL",
           relText({"S ext Ref0000", "A _CODE size 1 flags 0", "T 00 00 01", "R 00 00 01 00"})},
          {"libm.a", lib}},
         {"-ismb", "a", "-L.", "-lm"}},
        {{{"a.REL", good}, {"b.REL", good}}, {"-ismb", "-o", "out", "a", "b"}},
        {{{"a.REL", header + "Z\n"}}, {"-ismb", "a"}},
        {{{"a.REL", good}}, {"-ismb", "-q", "a"}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> outputs[2];
        RunResult runs[2];
        // Index 0 is the classic run and index 1 the gnu run, in both arrays.
        for (int gnu = 0; gnu < 2; ++gnu) {
            // A new directory for each run, so files left by the classic run cannot pass for
            // output of the gnu run.
            TempDir dir;
            for (const auto &[name, bytes] : c.files)
                writeFile(dir / name, bytes);
            // An output file from an earlier link. Whether a run replaces it, removes it or leaves
            // it alone shows in the comparison, also when the link fails.
            writeFile(dir / "a.hex", "stale");
            std::vector<std::string> args = c.args;
            args.insert(args.begin(), gnu == 1 ? "--error-format=gnu" : "--error-format=classic");
            RunOptions options;
            options.cwd = dir.path();
            runs[gnu] = runProgram(veslinPath, args, options);
            // Covers both base names, a from the first object and out from -o. The text (none)
            // keeps a file that is absent apart from one that is empty.
            for (const char *name : {"a.hex", "a.bin", "a.map", "out.hex", "out.bin", "out.map"})
                outputs[gnu].push_back(readFileIfExists(dir / name).value_or("(none)"));
        }
        SCOPED_TRACE(runs[0].err);
        EXPECT_EQ(runs[1].status, runs[0].status);
        EXPECT_EQ(outputs[1], outputs[0]);
        EXPECT_EQ(runs[1].out, runs[0].out);
        // The wording may differ but the number of different lines may not, so a message missing
        // from one form, or split in two, is noticed.
        EXPECT_EQ(linesOf(runs[1].err).size(), linesOf(runs[0].err).size());
        EXPECT_EQ(runs[1].err.empty(), runs[0].err.empty());
    }
}

} // namespace
