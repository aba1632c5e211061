// The whole chain on programs of two to four modules (tests/chain/programs):
// each module is assembled by the real talbrin, the objects are linked by the
// real veslin into HEX with symbols, a binary image and a map, the HEX is
// converted by the real quillon, and the image runs in the test machine from
// the value of its entry symbol. Each program prints what it computed from
// the linked addresses, so a wrong relocation shows as wrong output.
#include "isx_bytes.h"
#include "run_program.h"
#include "z80_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::readFile;
using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::writeFile;

// One symbol line of the HEX file, "; VVVV NAME".
struct SymbolLine {
    std::string name;
    std::uint16_t value;
};

// Everything one trip through the chain produced.
struct Chain {
    std::string hex, bin, map, dx, isx;
    std::vector<SymbolLine> symbols; // in the order of the HEX file
    std::uint16_t loadAddress = 0;   // the address of the first data record
    z80chain::RunResult run;

    std::optional<std::uint16_t> symbol(const std::string &name) const {
        for (const SymbolLine &s : symbols)
            if (s.name == name)
                return s.value;
        return std::nullopt;
    }
};

// Parses the address of the first data record and the symbol lines.
void readHex(Chain &chain) {
    bool seenData = false;
    std::size_t at = 0;
    while (at < chain.hex.size()) {
        std::size_t end = chain.hex.find('\n', at);
        std::string line = chain.hex.substr(at, end - at);
        at = end == std::string::npos ? chain.hex.size() : end + 1;
        if (line.size() >= 9 && line[0] == ':' && line.substr(7, 2) == "00" && !seenData) {
            chain.loadAddress =
                static_cast<std::uint16_t>(std::stoul(line.substr(3, 4), nullptr, 16));
            seenData = true;
        } else if (line.size() > 7 && line.compare(0, 2, "; ") == 0 && line[6] == ' ') {
            chain.symbols.push_back({line.substr(7), static_cast<std::uint16_t>(std::stoul(
                                                         line.substr(2, 4), nullptr, 16))});
        }
    }
}

// Runs one tool in dir and fails the test unless it ends with status 0 and
// says nothing on its error stream.
bool runTool(const std::string &tool, const std::vector<std::string> &args, const TempDir &dir) {
    RunOptions options;
    options.cwd = dir.path();
    RunResult run = runProgram(tool, args, options);
    EXPECT_EQ(run.status, 0) << tool << ": " << run.err;
    EXPECT_EQ(run.err, "") << tool;
    return run.status == 0;
}

// Assembles each programs/NAME.ASM, links NAME.REL ... with the options,
// converts the HEX and runs the image from the entry symbol. With
// libraryCount, the last that many modules go into the library lib/librt.a
// (made by ar), linked with -l rt given before the objects.
std::optional<Chain> throughTheChain(const std::vector<std::string> &modules,
                                     const std::vector<std::string> &options,
                                     const std::string &entry, std::size_t libraryCount = 0) {
    TempDir dir;
    std::vector<std::string> link = options;
    link.insert(link.end(), {"-i", "-s", "-m", "-b", "-o", "prog"});
    std::vector<std::string> archive = {"rc", "lib/librt.a"};
    if (libraryCount > 0) {
        std::filesystem::create_directory(dir / "lib");
        link.insert(link.end(), {"-lrt", "-L", "lib"});
    }
    for (std::size_t m = 0; m < modules.size(); ++m) {
        const std::string &module = modules[m];
        writeFile(dir / (module + ".ASM"),
                  testsupport::readTestData("chain/programs/" + module + ".ASM"));
        if (!runTool(TALBRIN_PATH, {"-o", module}, dir))
            return std::nullopt;
        if (m + libraryCount < modules.size())
            link.push_back(module + ".REL");
        else
            archive.push_back(module + ".REL");
    }
    if (libraryCount > 0 && !runTool("/usr/bin/ar", archive, dir))
        return std::nullopt;
    if (!runTool(VESLIN_PATH, link, dir) ||
        !runTool(QUILLON_PATH, {"prog.hex", "prog.dx", "prog.isx"}, dir))
        return std::nullopt;

    Chain chain;
    chain.hex = readFile(dir / "prog.hex");
    chain.bin = readFile(dir / "prog.bin");
    chain.map = readFile(dir / "prog.map");
    chain.dx = readFile(dir / "prog.dx");
    chain.isx = readFile(dir / "prog.isx");
    readHex(chain);
    std::optional<std::uint16_t> start = chain.symbol(entry);
    if (!start) {
        ADD_FAILURE() << "no symbol line for " << entry;
        return std::nullopt;
    }
    z80chain::RunRequest request;
    request.image.assign(chain.bin.begin(), chain.bin.end());
    request.loadAddress = chain.loadAddress;
    request.startAddress = *start;
    request.stepLimit = 100'000;
    chain.run = z80chain::runImage(request);
    return chain;
}

struct ChainCase {
    const char *name;
    std::vector<std::string> modules; // programs/NAME.ASM, linked in this order
    std::vector<std::string> options; // veslin options in front of the objects
    const char *entry;                // the global symbol where the run starts
    std::string output;               // what the program prints on port 1
};

const ChainCase chainCases[] = {
    // "main " from main1's DATA, "lib " through lib1's own pointer, "+ " at
    // greet+6, count+2 = 07, table[3] = 43, "=" when the byte reference to
    // table+3 equals the word's low byte, then hello+1
    {"WordsAndBytesAcrossModules", {"main1", "lib1", "io"}, {}, "start", "main lib + 0743=a"},
    // jr and djnz into loopb and back (c = 2 + 1 + 1 + 1), jr to loopa's TAIL
    // behind loopb's and io's parts of _CODE
    {"RelativeJumpsBetweenModules", {"loopa", "loopb", "io"}, {}, "start", "05"},
    // MSG's parts follow the command line; msgone's text is found either way
    {"ConcatenationInCommandLineOrder",
     {"cmain", "msgone", "msgtwo", "io"},
     {},
     "start",
     "<onetwo>o"},
    {"ConcatenationInOtherOrder", {"cmain", "msgtwo", "msgone", "io"}, {}, "start", "<twoone>o"},
    // COMMON starts at one address for both modules and is as large as the
    // larger part: ouse writes its last two bytes without reaching TAIL
    {"OverlaidAreaSharedByTwoModules", {"omain", "ouse", "io"}, {}, "start", "031234YZ"},
    // from the reset vector at 0: rst 8 to putc, calls through the table
    {"AbsoluteVectors", {"vmain", "vlib", "io"}, {"-a", "_CODE=100"}, "reset", "[hb]"},
    // DATA at 8000, LAST behind it at 8003, PTAB from 8004 up to the page 8100
    {"PagedTableAndPlacement",
     {"pmain", "ptab", "io"},
     {"-a", "DATA=8000"},
     "start",
     "02PAGE@80008003"},
};

// A failing row is named, not dumped as bytes.
void PrintTo(const ChainCase &c, std::ostream *os) {
    *os << c.name;
}

class ChainRuns : public testing::TestWithParam<ChainCase> {};

TEST_P(ChainRuns, ProgramPrintsWhatItComputed) {
    const ChainCase &c = GetParam();
    std::optional<Chain> chain = throughTheChain(c.modules, c.options, c.entry);
    ASSERT_TRUE(chain);
    EXPECT_EQ(z80chain::stopReasonName(chain->run.stop), "halted");
    EXPECT_EQ(chain->run.output, c.output);
}

TEST_P(ChainRuns, QuillonImageEqualsTheBinaryImage) {
    const ChainCase &c = GetParam();
    std::optional<Chain> chain = throughTheChain(c.modules, c.options, c.entry);
    ASSERT_TRUE(chain);
    EXPECT_FALSE(chain->bin.empty());
    EXPECT_EQ(chain->dx, chain->bin);
    // the ISX file holds the symbol lines, in their order
    std::string isx = isxbytes::isxHeader(static_cast<int>(chain->symbols.size()));
    for (const SymbolLine &s : chain->symbols)
        isx += isxbytes::isxRecord(s.name, s.value);
    EXPECT_EQ(chain->isx, isx);
}

// The runtime module io, moved into a library, joins behind the objects as
// it stood on the command line: the same image, the same run.
TEST_P(ChainRuns, RuntimeModuleInALibraryRunsTheSame) {
    const ChainCase &c = GetParam();
    std::optional<Chain> plain = throughTheChain(c.modules, c.options, c.entry);
    std::optional<Chain> withLibrary = throughTheChain(c.modules, c.options, c.entry, 1);
    ASSERT_TRUE(plain && withLibrary);
    EXPECT_EQ(withLibrary->hex, plain->hex);
    EXPECT_EQ(withLibrary->bin, plain->bin);
    EXPECT_EQ(withLibrary->run.output, c.output);
    EXPECT_NE(withLibrary->map.find("lib/librt.a(io.REL)"), std::string::npos);
}

std::string chainCaseName(const testing::TestParamInfo<ChainCase> &row) {
    return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(Programs, ChainRuns, testing::ValuesIn(chainCases), chainCaseName);

// The symbols of main1 + lib1 + io, worked out from the sizes in their REL
// files: _CODE holds main1 (33h bytes), lib1 (none) and io at 33h (putc,
// then puts at +3 and puthex at +0Ch); DATA follows at 52h with main1's six
// bytes, then lib1's part at 58h: greet, ptr at +9, table at +0Bh.
TEST(Chain, IsxHoldsEveryGlobalSymbolSortedByValue) {
    std::optional<Chain> chain = throughTheChain({"main1", "lib1", "io"}, {}, "start");
    ASSERT_TRUE(chain);
    using isxbytes::isxRecord;
    EXPECT_EQ(chain->isx, isxbytes::isxHeader(8) + isxRecord("start", 0x0000) +
                              isxRecord("count", 0x0005) + isxRecord("putc", 0x0033) +
                              isxRecord("puts", 0x0036) + isxRecord("puthex", 0x003F) +
                              isxRecord("greet", 0x0058) + isxRecord("ptr", 0x0061) +
                              isxRecord("table", 0x0063));
    // what the symbols name is there in the image
    EXPECT_EQ(chain->bin.substr(0x58, 5), "xlib ");
    EXPECT_EQ(chain->bin.substr(0x63, 4), "\x10\x21\x32\x43");
    EXPECT_EQ(chain->bin.substr(0x33, 2), "\xD3\x01"); // putc: out (1),a
    EXPECT_EQ(chain->run.word(0x61), 0x0059);          // ptr: greet+1
}

// lib1 and io in one library: lib1 joins for main1's references, io for
// main1's and lib1's, in the archive's order.
TEST(Chain, TwoRuntimeModulesInALibrary) {
    std::optional<Chain> chain = throughTheChain({"main1", "lib1", "io"}, {}, "start", 2);
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->run.output, "main lib + 0743=a");
    EXPECT_EQ(chain->symbol("puthex"), 0x003F);
    EXPECT_EQ(chain->symbol("table"), 0x0063);
    std::string members = chain->map.substr(chain->map.find("\nMembers from libraries\n"));
    EXPECT_NE(members.find("\nlib/librt.a(lib1.REL)  "), std::string::npos) << members;
    EXPECT_NE(members.find("\nlib/librt.a(io.REL)    "), std::string::npos) << members;
}

TEST(Chain, LoopLeavesItsCountInRegisters) {
    std::optional<Chain> chain = throughTheChain({"loopa", "loopb", "io"}, {}, "start");
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->run.registers.bc, 0x0005); // b counted down by djnz, c the passes
    // loopa 0Ah bytes, loopb 4, io 1Fh: TAIL's halt is its fifth byte, at 31h
    EXPECT_EQ(chain->run.registers.pc, 0x0031);
}

// COMMON after _CODE's 10h + 1Dh + 1Fh bytes, at 4Ch: omain's loaded count,
// the word it stored, the two bytes ouse stored at +3; TAIL at 51h.
TEST(Chain, OverlaidAreaInMemory) {
    std::optional<Chain> chain = throughTheChain({"omain", "ouse", "io"}, {}, "start");
    ASSERT_TRUE(chain);
    const std::vector<std::uint8_t> &memory = chain->run.memory;
    EXPECT_EQ(std::vector<std::uint8_t>(memory.begin() + 0x4C, memory.begin() + 0x52),
              (std::vector<std::uint8_t>{0x03, 0x34, 0x12, 'X', 'Y', 'Z'}));
    EXPECT_EQ(chain->symbol("after"), 0x0051);
    EXPECT_EQ(chain->bin.size(), 0x52u); // the image ends with TAIL's byte
}

} // namespace
