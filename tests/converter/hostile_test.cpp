// Hostile input for the built quillon: a megabyte line without a line feed,
// NUL bytes, bytes 128-255, a count that the line cannot hold, a million
// symbol lines, and output files on a full device. Each run must end in a
// defined result (the files and messages below), never in a crash or a hang.
#include "isx_bytes.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::writeFile;

using isxbytes::contentsIfPresent;
using isxbytes::isxHeader;
using isxbytes::isxRecord;

const std::string quillonPath = QUILLON_PATH;

// What one run left behind.
struct Outcome {
    RunResult run;
    std::optional<std::string> dx;  // out.dx, if it exists
    std::optional<std::string> isx; // out.isx, if it exists
};

// Runs quillon [options] in.hex out.dx out.isx in a fresh directory.
Outcome convert(const std::string &input, const std::vector<std::string> &options = {}) {
    TempDir dir;
    writeFile(dir / "in.hex", input);
    std::vector<std::string> args = options;
    args.insert(args.end(), {"in.hex", "out.dx", "out.isx"});
    RunOptions run;
    run.cwd = dir.path();
    Outcome outcome{runProgram(quillonPath, args, run), std::nullopt, std::nullopt};
    outcome.dx = contentsIfPresent(dir / "out.dx");
    outcome.isx = contentsIfPresent(dir / "out.isx");
    return outcome;
}

// Every byte value from first to 255, once each.
std::string byteRange(int first) {
    std::string out;
    for (int c = first; c < 256; ++c)
        out.push_back(static_cast<char>(c));
    return out;
}

struct HostileRow {
    const char *what;
    std::string input;
    std::vector<std::string> options;
    int status;
    std::string out;
    std::optional<std::string> dx;
    std::optional<std::string> isx; // created only after a complete conversion
};

const std::string megabyte(1 << 20, 'N');
const std::string nuls(1 << 16, '\0');
const std::string highBytes = byteRange(128);

TEST(QuillonHostile, StrangeInputEndsInADefinedResult) {
    const HostileRow rows[] = {
        // The record's length byte is the low 8 bits of the name's length, and it
        // carries that many of the name's characters: here 2^20 + 3, so three.
        {"a megabyte symbol line without a line feed",
         ":00000001FF\n; 1A2B ABC" + megabyte,
         {},
         0,
         "",
         "",
         isxHeader(1) + isxRecord("ABC", 0x1A2B)},
        {"a symbol name of 300 characters carries its first 44",
         ":00000001FF\n; 1A2B " + std::string(300, 'L') + "\n; 0001 NEXT\n",
         {},
         0,
         "",
         "",
         isxHeader(2) + isxRecord(std::string(44, 'L'), 0x1A2B) + isxRecord("NEXT", 0x0001)},
        // The empty data record :00 0000 00 with checksum 00, then a megabyte of zeros.
        {"a megabyte data line without a line feed",
         ":" + std::string(1 << 20, '0'),
         {},
         1,
         "fatal:line 1: characters after the checksum\n",
         "",
         std::nullopt},
        {"NUL bytes only", nuls, {}, 1, "fatal:err :\n", "", std::nullopt},
        {"NUL bytes copied with -b", nuls, {"-b"}, 0, "", nuls, isxHeader(0)},
        {"a NUL byte inside a symbol name",
         std::string(":00000001FF\n; 0041 A\0B\n", 24),
         {},
         0,
         "",
         "",
         isxHeader(1) + isxRecord(std::string("A\0B", 3), 0x0041)},
        {"bytes 128-255 as a first line",
         highBytes + "\n",
         {},
         1,
         "fatal:err :\n",
         "",
         std::nullopt},
        {"bytes 128-255 in the count field",
         ":\x80\xFF"
         "0000001122CB\n",
         {},
         1,
         "fatal:line 1: count field is not two hexadecimal digits\n",
         "",
         std::nullopt},
        {"bytes 128-255 in the data field",
         ":02000000\xC1\xC2\xC3\xC4"
         "CB\n",
         {},
         1,
         "fatal:line 1: data field is not hexadecimal digits\n",
         "",
         std::nullopt},
        {"bytes 128-255 in the checksum field",
         ":020000001122\xCB\xCB\n",
         {},
         1,
         "fatal:line 1: checksum field is not two hexadecimal digits\n",
         "",
         std::nullopt},
        {"bytes 128-255 in a symbol name",
         ":00000001FF\n; 1A2B " + highBytes + "\n",
         {},
         0,
         "",
         "",
         isxHeader(1) + isxRecord(highBytes, 0x1A2B)},
        {"bytes 0-255 copied with -b",
         byteRange(0) + byteRange(0),
         {"-b"},
         0,
         "",
         byteRange(0) + byteRange(0),
         isxHeader(0)},
        {"count FF on a short line",
         ":FF000000\n",
         {},
         1,
         "fatal:line 1: line too short for its count\n",
         "",
         std::nullopt},
        // 9 + 510 + 2 characters: the longest record.
        {"count FF with all its data and checksum",
         ":FF000000" + std::string(510, '0') + "01\n",
         {},
         0,
         "",
         std::string(255, '\0'),
         isxHeader(0)},
    };
    for (const HostileRow &row : rows) {
        SCOPED_TRACE(row.what);
        Outcome outcome = convert(row.input, row.options);
        EXPECT_EQ(outcome.run.status, row.status);
        EXPECT_EQ(outcome.run.out, row.out);
        EXPECT_EQ(outcome.run.err, "");
        EXPECT_EQ(outcome.dx, row.dx);
        EXPECT_EQ(outcome.isx, row.isx);
    }
}

// Counts the decimal digits of a name such as S000041 up by one.
void countUp(std::string &name) {
    for (std::size_t i = name.size() - 1; i > 0 && ++name[i] > '9'; --i)
        name[i] = '0';
}

TEST(QuillonHostile, AMillionSymbolLines) {
    // The count in the header is 16 bits: 1,000,000 is 0x0F4240, so the header says 0x4240.
    // Line i is "; VVVV Sdddddd" with VVVV = i modulo 0x10000 and dddddd = i.
    constexpr int lines = 1000000;
    constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string hex = ":00000001FF\n";
    std::string isx = isxHeader(lines & 0xFFFF);
    hex.reserve(14 * lines + 16);
    isx.reserve(12 * lines + 16);
    std::string name = "S000000";
    for (int i = 0; i < lines; ++i, countUp(name)) {
        const int value = i & 0xFFFF;
        const char line[] = {';',
                             ' ',
                             hexDigits[value >> 12],
                             hexDigits[(value >> 8) & 15],
                             hexDigits[(value >> 4) & 15],
                             hexDigits[value & 15],
                             ' '};
        hex.append(line, sizeof line).append(name).push_back('\n');
        const char tail[] = {'\0', '\0', static_cast<char>(value & 0xFF),
                             static_cast<char>(value >> 8)};
        isx.append(1, static_cast<char>(name.size())).append(name).append(tail, sizeof tail);
    }
    Outcome outcome = convert(hex);
    EXPECT_EQ(outcome.run.status, 0);
    EXPECT_EQ(outcome.run.out, "");
    EXPECT_EQ(outcome.dx, "");
    ASSERT_TRUE(outcome.isx.has_value());
    EXPECT_EQ(outcome.isx->size(), isx.size());
    EXPECT_TRUE(*outcome.isx == isx); // not EXPECT_EQ: a mismatch would print 12 MB
}

TEST(QuillonHostile, LargeOutputOnAFullDevice) {
    // The image fills the whole address space, as large as the write buffer; the copy
    // and the ISX file are larger. So each failure shows on a buffer flush, not at close.
    std::string hex;
    for (int address = 0; address < 0x10000; address += 16) {
        char record[64];
        int sum = 16 + (address >> 8) + (address & 0xFF);
        std::snprintf(record, sizeof record, ":10%04X00%s%02X\n", address,
                      std::string(32, '0').c_str(), (256 - sum % 256) % 256);
        hex += record;
    }
    hex += ":00000001FF\n";
    for (int i = 0; i < 20000; ++i)
        hex += "; 1234 SYMBOL\n";
    const struct {
        const char *what;
        std::vector<std::string> args;
    } rows[] = {
        {"the DX image", {"in.hex", "/dev/full"}},
        {"the DX copy", {"-b", "in.hex", "/dev/full"}},
        {"the ISX file", {"in.hex", "out.dx", "/dev/full"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        writeFile(dir / "in.hex", hex);
        RunOptions run;
        run.cwd = dir.path();
        RunResult result = runProgram(quillonPath, row.args, run);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "Fatal: can't write file:/dev/full\n");
    }
}

} // namespace
