// The command line: grouping, option values attached or separate, -h and
// --version where they are reached, object names and the default base name,
// -a addresses, and the usage errors with their messages.
#include "command_line.h"
#include "diagnostics.h"
#include "outputs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using veslin::Action;
using veslin::FatalError;
using veslin::parseCommandLine;

// The options as one line of text, for whole comparisons.
std::string describe(const veslin::Options &o) {
    // Help and version are described by the action alone, so a row expecting them says nothing
    // about options read earlier, such as the -i in "-ih".
    if (o.action == Action::Help)
        return "help";
    if (o.action == Action::Version)
        return "version";
    // An empty base means that no -o was given; parsing leaves the default name to a later step.
    std::string text = "base=" + o.baseName;
    text += std::string(" hex=") + (o.hex ? "1" : "0") + " bin=" + (o.binary ? "1" : "0") +
            " sym=" + (o.symbolLines ? "1" : "0") + " map=" + (o.map ? "1" : "0");
    // Objects and -l names share one list, so their order relative to each other is checked.
    // Directories and placements are printed after them wherever they stood on the command line.
    for (const veslin::InputName &input : o.inputs)
        text += (input.searched ? " lib=" : " obj=") + input.name;
    for (const std::string &dir : o.libraryDirs)
        text += " L=" + dir;
    // The address is printed in decimal though -a reads hexadecimal: DATA=8000 shows as
    // DATA@32768.
    for (const veslin::Placement &p : o.placements)
        text += " a=" + p.area + "@" + std::to_string(p.address);
    return text;
}

struct ParseRow {
    std::vector<std::string> args;
    // What this text holds depends on the test: the output of describe() in one, the planned file
    // names in the other.
    std::string expected;
};

TEST(CommandLine, ReadsOptionsAndFiles) {
    // An option that takes a value uses up the rest of its group, or the next argument if nothing
    // is left, even one that starts with a dash. So "-so out" gives the base "out", but "-sout"
    // gives "ut". ".REL" is added only when the last path component has no dot: "lib.v2/mon" gets
    // it, while ".hidden" does not. The rows with -x or --bogus after help or version show that
    // later arguments raise no error.
    const ParseRow rows[] = {
        {{"a"}, "base= hex=0 bin=0 sym=0 map=0 obj=a.REL"},
        {{"a.REL", "b"}, "base= hex=0 bin=0 sym=0 map=0 obj=a.REL obj=b.REL"},
        {{"-ism", "a"}, "base= hex=1 bin=0 sym=1 map=1 obj=a.REL"},
        {{"-i", "-s", "-m", "-b", "a"}, "base= hex=1 bin=1 sym=1 map=1 obj=a.REL"},
        {{"a", "-b"}, "base= hex=0 bin=1 sym=0 map=0 obj=a.REL"}, // options after files
        {{"-o", "out", "a"}, "base=out hex=0 bin=0 sym=0 map=0 obj=a.REL"},
        {{"-oout", "a"}, "base=out hex=0 bin=0 sym=0 map=0 obj=a.REL"},
        {{"-so", "out", "a"}, "base=out hex=0 bin=0 sym=1 map=0 obj=a.REL"},
        {{"-sout", "a"}, "base=ut hex=0 bin=0 sym=1 map=0 obj=a.REL"},             // -s -o ut
        {{"-o", "x", "-o", "y", "a"}, "base=y hex=0 bin=0 sym=0 map=0 obj=a.REL"}, // last wins
        {{"-o", "-i", "a"}, "base=-i hex=0 bin=0 sym=0 map=0 obj=a.REL"}, // a value, as getopt
        {{"-a", "DATA=8000", "-aTAB=0x200", "a"},
         "base= hex=0 bin=0 sym=0 map=0 obj=a.REL a=DATA@32768 a=TAB@512"},
        {{"-ma", "C=1", "a"}, "base= hex=0 bin=0 sym=0 map=1 obj=a.REL a=C@1"},
        {{"lib/mon.REL"}, "base= hex=0 bin=0 sym=0 map=0 obj=lib/mon.REL"},
        {{"lib/mon"}, "base= hex=0 bin=0 sym=0 map=0 obj=lib/mon.REL"},
        {{"lib.v2/mon"}, "base= hex=0 bin=0 sym=0 map=0 obj=lib.v2/mon.REL"},
        {{"./a.b.rel"}, "base= hex=0 bin=0 sym=0 map=0 obj=./a.b.rel"},
        {{".hidden"}, "base= hex=0 bin=0 sym=0 map=0 obj=.hidden"},
        {{"-l", "mon", "a", "-lio"}, "base= hex=0 bin=0 sym=0 map=0 lib=mon obj=a.REL lib=io"},
        {{"-Llib", "-lmon", "-L", "/opt/z80"},
         "base= hex=0 bin=0 sym=0 map=0 lib=mon L=lib L=/opt/z80"}, // -L after its -l counts
        {{"-sl", "mon", "libio.a"}, "base= hex=0 bin=0 sym=1 map=0 lib=mon obj=libio.a"},
        {{"-h"}, "help"},
        {{"-ih", "-x"}, "help"}, // acts where reached
        {{"a", "--help", "-x"}, "help"},
        {{"--version", "--bogus"}, "version"},
    };
    for (const ParseRow &row : rows) {
        // The brackets keep argument boundaries and empty arguments visible in a failure's trace:
        // {"-o", "", "a"} shows as [-o][][a].
        std::string joined;
        for (const std::string &arg : row.args)
            joined += "[" + arg + "]";
        SCOPED_TRACE(joined);
        EXPECT_EQ(describe(parseCommandLine(row.args)), row.expected);
    }
}

struct UsageRow {
    std::vector<std::string> args;
    std::string message;
};

TEST(CommandLine, UsageErrorsHaveStatusTwo) {
    // The message form is settled before other errors are reported: a later --error-format=gnu
    // already shapes the message about an earlier -z, and the last valid form wins. Text that is
    // the value of -o or -l does not count as a form. A malformed form is named as such only once
    // gnu is in force; alone, it is an unknown option. In a group only the offending letter is
    // reported, so "-iX" gives -X. The \x9b literal is split because a hex escape would otherwise
    // take in the digit 2 that follows.
    const UsageRow rows[] = {
        {{}, "veslin: no object file"},
        {{"-ism"}, "veslin: no object file"},
        {{"-o", "--help"}, "veslin: no object file"},
        {{"-x", "a"}, "veslin: unknown option -x"},
        {{"-iX", "a"}, "veslin: unknown option -X"},
        {{"-I", "a"}, "veslin: unknown option -I"},
        {{"-", "a"}, "veslin: unknown option -"},
        {{"--", "a"}, "veslin: unknown option --"},
        {{"--map", "a"}, "veslin: unknown option --map"},
        {{"a", "-o"}, "veslin: option -o needs a value"},
        {{"a", "-sa"}, "veslin: option -a needs a value"},
        {{"a", "-l"}, "veslin: option -l needs a value"},
        {{"a", "-L"}, "veslin: option -L needs a value"},
        {{"-l", "", "a"}, "veslin: empty -l value"},
        {{"-L", "", "a"}, "veslin: empty -L value"},
        {{"-L", "lib"}, "veslin: no object file"},
        {{"-z", "--error-format=gnu"},
         "veslin: error: unknown option '-z'"}, // the form comes first
        {{"--error-format=gnu", "-z", "--error-format=classic"}, "veslin: unknown option -z"},
        {{"-o", "--error-format=gnu", "-z"}, "veslin: unknown option -z"}, // a value of -o
        {{"-so", "--error-format=gnu", "-z"}, "veslin: unknown option -z"},
        {{"-l", "--error-format=gnu", "-z"}, "veslin: unknown option -z"},
        {{"-o--error-format=gnu", "-z"}, "veslin: unknown option -z"},
        {{"--error-format=gnu", "--error-format=xml"},
         "veslin: error: malformed option '--error-format=xml' (expected --error-format=gnu or "
         "--error-format=classic)"},
        {{"--error-format=xml", "a"}, "veslin: unknown option --error-format=xml"},
        {{"--error-format", "gnu", "a"}, "veslin: unknown option --error-format"},
        {{"-o", "", "a"}, "veslin: empty -o value"},
        {{"a", ""}, "veslin: empty argument"}, // not the object ".REL"
        {{"", "a"}, "veslin: empty argument"},
        {{"-i\x1b", "a"}, "veslin: unknown option -\\x1B"}, // control characters escaped
        {{"--\x9b"
          "2J",
          "a"},
         "veslin: unknown option --\\x9B2J"},
        {{"-a", "\x1b[7mX", "a"},
         "veslin: malformed -a value \"\\x1B[7mX\" (expected AREA=ADDR, ADDR hexadecimal up to "
         "FFFF)"},
        {{"-a", "DATA", "a"},
         "veslin: malformed -a value \"DATA\" (expected AREA=ADDR, ADDR hexadecimal up to FFFF)"},
        {{"-a", "=100", "a"},
         "veslin: malformed -a value \"=100\" (expected AREA=ADDR, ADDR hexadecimal up to FFFF)"},
        {{"-a", "D=", "a"},
         "veslin: malformed -a value \"D=\" (expected AREA=ADDR, ADDR hexadecimal up to FFFF)"},
        {{"-a", "D=10000", "a"},
         "veslin: malformed -a value \"D=10000\" (expected AREA=ADDR, ADDR hexadecimal up to "
         "FFFF)"},
        {{"-a", "X==1", "a"},
         "veslin: malformed -a value \"X==1\" (expected AREA=ADDR, ADDR hexadecimal up to FFFF)"},
        {{"-a", "D=12G", "a"},
         "veslin: malformed -a value \"D=12G\" (expected AREA=ADDR, ADDR hexadecimal up to FFFF)"},
    };
    for (const UsageRow &row : rows) {
        std::string joined;
        for (const std::string &arg : row.args)
            joined += "[" + arg + "]";
        SCOPED_TRACE(joined);
        try {
            parseCommandLine(row.args);
            // Reached only when parsing accepts the arguments. The failure is recorded without
            // leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "no usage error";
        } catch (const FatalError &error) {
            EXPECT_EQ(error.message, row.message);
            // Status 2 sets usage errors apart from link failures, which end with status 1.
            EXPECT_EQ(error.status, 2);
        }
    }
}

TEST(CommandLine, OutputsFollowTheOptions) {
    // The expected names are in the order planned: HEX, binary, map. HEX is left out only when -b
    // is given without -i, so "-m" still yields a.hex beside a.map.
    const ParseRow rows[] = {
        {{"a"}, "a.hex"},        // HEX is the default
        {{"-s", "a"}, "a.hex"},  // -s adds lines, not files
        {{"-b", "a"}, "a.bin"},  // -b alone: no HEX file
        {{"-bs", "a"}, "a.bin"}, // ... so -s has nothing to act on
        {{"-ib", "a"}, "a.hex a.bin"},
        {{"-m", "a"}, "a.hex a.map"},
        {{"-bm", "-o", "x.v1", "a"}, "x.v1.bin x.v1.map"}, // extensions appended as they are
    };
    for (const ParseRow &row : rows) {
        SCOPED_TRACE(row.expected);
        std::string names;
        veslin::Options options = parseCommandLine(row.args);
        // With an empty base the names would be bare extensions such as ".hex". For "a" the input
        // name is already "a.REL", which gives the base "a". Taking front() needs at least one
        // input, which holds here because parsing throws when no object is named.
        if (options.baseName.empty()) // as the reading of the first object sets it
            options.baseName = veslin::defaultBaseName(options.inputs.front().name);
        for (const veslin::Output &output : veslin::plannedOutputs(options))
            names += (names.empty() ? "" : " ") + output.name;
        EXPECT_EQ(names, row.expected);
    }
}

TEST(CommandLine, TheDefaultBaseNameDropsTheLastExtension) {
    // Only a dot inside the last path component starts an extension, so "lib.v2" keeps its dot. A
    // leading dot does not count here, and ".hidden" stays whole instead of becoming an empty
    // base.
    const std::pair<const char *, const char *> rows[] = {
        {"a.REL", "a"},         {"lib/mon.REL", "lib/mon"}, {"lib.v2/mon.REL", "lib.v2/mon"},
        {"./a.b.rel", "./a.b"}, {".hidden", ".hidden"},     {"dir/.hidden", "dir/.hidden"},
        {"libmon.a", "libmon"},
    };
    // The object name is added to the failure text because these rows have no trace of their own.
    for (auto [object, base] : rows)
        EXPECT_EQ(veslin::defaultBaseName(object), base) << object;
}

struct AddressRow {
    const char *text;
    // Holds no value when the text must be rejected, which keeps a refusal distinct from a valid
    // address 0.
    std::optional<std::uint32_t> value;
};

TEST(CommandLine, AreaAddressesAreHexadecimalUpToFFFF) {
    // Digits are hexadecimal with or without a mark, so "1000" is 0x1000. The mark may be a 0x
    // prefix or an h suffix in either case, but not both, and at least one digit must remain. The
    // limit is on the value and not the length: thirteen digits with leading zeros pass as 0x100,
    // while "10000" is one above FFFF and fails. Signs and trailing blanks are refused.
    const AddressRow rows[] = {
        {"0x1000", 0x1000},
        {"0X1000", 0x1000},
        {"1000h", 0x1000},
        {"1000H", 0x1000},
        {"1000", 0x1000},
        {"ffff", 0xFFFF},
        {"0", 0},
        {"0000000000100", 0x100},
        {"0h", 0},
        {"ABh", 0xAB},
        {"10000", std::nullopt},
        {"0x", std::nullopt},
        {"h", std::nullopt},
        {"", std::nullopt},
        {"0x10h", std::nullopt},
        {"12 ", std::nullopt},
        {"-1", std::nullopt},
        {"0xFFFFFFFFFFFF", std::nullopt},
    };
    for (const AddressRow &row : rows) {
        SCOPED_TRACE(row.text);
        // Both sides are compared as optionals, so reading "" or "h" as 0 would fail the row
        // instead of passing as an empty result.
        EXPECT_EQ(veslin::parseAddress(row.text), row.value);
    }
}

} // namespace
