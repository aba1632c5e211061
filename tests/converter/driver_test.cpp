// Tests of quillon's main sequence. Most run the converter in process
// (quillon::run with string streams) on small HEX (or binary) inputs in a
// temporary directory; whole DX and ISX files, the messages on the message and
// error streams and the exit status are compared with bytes worked out by
// hand. Every record line below carries a correct checksum unless its row
// says not. A few run the built program, for what main adds: the arguments,
// the standard streams, a file-size limit. The last section feeds it hostile
// input (a megabyte line, NUL bytes, bytes 128-255, a million symbol lines,
// output on a full device): each run must end in the defined result below,
// never in a crash or a hang.
#include "command_line.h"
#include "driver.h"
#include "isx_bytes.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using isxbytes::isxHeader;
using isxbytes::isxRecord;

using testsupport::readFile;
using testsupport::readFileIfExists;
using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::writeFile;

const std::string quillonPath = QUILLON_PATH;

const std::string usage(quillon::usageText);

// Bytes from a list of values 0-255.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// What one run left behind.
struct Outcome {
    int status = -1;                // exit status
    std::string out;                // the message stream
    std::string err;                // the error stream
    std::optional<std::string> dx;  // out.dx, if it exists
    std::optional<std::string> isx; // out.isx, if it exists
};

// The name of file inside dir; an absolute name such as /dev/full stays as it is.
std::string in(const TempDir &dir, const std::string &file) {
    return (dir / file).string();
}

// Runs quillon in process with options, then files named inside dir.
Outcome runIn(const TempDir &dir, const std::vector<std::string> &options,
              const std::vector<std::string> &files) {
    std::vector<std::string> args = options;
    for (const std::string &file : files)
        args.push_back(in(dir, file));
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.status = quillon::run(args, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    outcome.dx = readFileIfExists(dir / "out.dx");
    outcome.isx = readFileIfExists(dir / "out.isx");
    return outcome;
}

// Runs quillon [options] in.hex out.dx [out.isx] on input in a fresh directory.
Outcome convert(const std::string &input, bool withIsx,
                const std::vector<std::string> &options = {}) {
    TempDir dir;
    writeFile(dir / "in.hex", input);
    std::vector<std::string> files = {"in.hex", "out.dx"};
    if (withIsx)
        files.push_back("out.isx");
    return runIn(dir, options, files);
}

// ---------------------------------------------------------------------------
// The DX image

struct ImageRow {
    const char *what;
    std::string hex;
    std::string dx;
};

std::string wholeAddressSpace() {
    std::string image(65536, '\0');
    image.front() = 0x11; // address 0x0000
    image.back() = 0x22;  // address 0xFFFF
    return image;
}

const std::string record255 = ":7A000000" + std::string(244, '0') + "86"; // 122 zero bytes at 0
const std::string record521 = ":FF000000" + std::string(510, '0') + "01"; // 255 zero bytes at 0

TEST(QuillonImage, WritesTheImageInAddressOrder) {
    const ImageRow rows[] = {
        {"a gap is filled with 0x00", ":020000001122CB\n:0100050033C7\n:00000001FF\n",
         bytes({0x11, 0x22,       // 0x0000-0x0001
                0x00, 0x00, 0x00, // fill 0x0002-0x0004
                0x33})},          // 0x0005
        {"a record at the next free address continues without fill",
         ":020000001122CB\n:02000200334485\n:00000001FF\n", bytes({0x11, 0x22, 0x33, 0x44})},
        {"the image starts at the first record's address", ":02010000AABB98\n:00000001FF\n",
         bytes({0xAA, 0xBB})}, // nothing for 0x0000-0x00FF
        {"no data record gives an empty image", ":00000001FF\n", ""},
        {"without an end record the input is converted to its end",
         ":020000001122CB\n:02000200334485\n", bytes({0x11, 0x22, 0x33, 0x44})},
        {"a last data record without a line feed is converted", ":020000001122CB\n:02000200334485",
         bytes({0x11, 0x22, 0x33, 0x44})},
        {"a type 2 record ends the data; later records are ignored",
         ":020000001122CB\n:020000021000EC\n:02000200334485\n", bytes({0x11, 0x22})},
        {"a type 4 record ends the data; later lines are not read",
         ":020000001122CB\n:020000040000FA\nnot a record\n:zz\n", bytes({0x11, 0x22})},
        {"the end record's own data is not written", ":020000001122CB\n:020000011234B7\n",
         bytes({0x11, 0x22})},
        {"lower-case digits in every field", ":0200fa00abcd8c\n:00000001ff\n", bytes({0xAB, 0xCD})},
        {"CR LF line ends", ":020000001122CB\r\n:0100050033C7\r\n:00000001FF\r\n",
         bytes({0x11, 0x22, 0x00, 0x00, 0x00, 0x33})},
        {"a CR inside a record is dropped", ":0200\r000011\r22CB\n:00000001FF\n",
         bytes({0x11, 0x22})},
        {"blanks and TABs after the checksum", ":020000001122CB \t \n:00000001FF\t\n",
         bytes({0x11, 0x22})},
        {"a data record without bytes still moves the image on",
         ":020000001122CB\n:00000500FB\n:0200050055663E\n:00000001FF\n",
         bytes({0x11, 0x22,       // 0x0000-0x0001
                0x00, 0x00, 0x00, // fill up to the empty record at 0x0005
                0x55, 0x66})},    // 0x0005-0x0006, continuing
        {"addresses wrap from 0xFFFF to 0x0000", ":02FFFF001122CD\n:0100010033CB\n:00000001FF\n",
         bytes({0x11, 0x22, // 0xFFFF, 0x0000: the next free address is 0x0001
                0x33})},    // 0x0001, continuing
        {"a gap across the whole address space", ":0100000011EE\n:01FFFF0022DF\n:00000001FF\n",
         wholeAddressSpace()},
        {"a record of 122 bytes: 255 characters and a line feed", record255 + "\n:00000001FF\n",
         std::string(122, '\0')},
        {"a record of 128 bytes", ":80000000" + std::string(256, '0') + "80\n:00000001FF\n",
         std::string(128, '\0')},
        {"a record of 255 bytes: 521 characters", record521 + "\r\n:00000001FF\r\n",
         std::string(255, '\0')},
        {"a record of 255 bytes followed by a thousand blanks",
         record521 + std::string(1000, ' ') + "\n:00000001FF\n", std::string(255, '\0')},
        {"a record of 255 bytes then one of 122 bytes",
         record521 + "\n:7A00FF00" + std::string(244, '0') + "87\n", std::string(255 + 122, '\0')},
    };
    for (const ImageRow &row : rows) {
        SCOPED_TRACE(row.what);
        Outcome out = convert(row.hex, false);
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.out, "");
        EXPECT_EQ(out.dx, row.dx);
        EXPECT_EQ(out.isx, std::nullopt);
    }
}

// ---------------------------------------------------------------------------
// The ISX file

struct SymbolRow {
    const char *what;
    std::string hex;
    std::string isx;
};

TEST(QuillonSymbols, WritesOneRecordPerSymbolLine) {
    const SymbolRow rows[] = {
        {"the symbol line \"; 1A2B START\"", ":00000001FF\n; 1A2B START\n",
         isxHeader(1) + bytes({0x05}) + "START" + bytes({0x00, 0x00, 0x2B, 0x1A})},
        {"a last symbol line without a line feed is read", ":00000001FF\n; 1A2B START\n; 0010 LAST",
         isxHeader(2) + bytes({0x05}) + "START" + bytes({0x00, 0x00, 0x2B, 0x1A}) + // first line
             bytes({0x04}) + "LAST" + bytes({0x00, 0x00, 0x10, 0x00})}, // line without LF
        {"a symbol line of exactly 7 characters has an empty name", ":00000001FF\n; 1A2B \n",
         isxHeader(1) + bytes({0x00, 0x00, 0x00, 0x2B, 0x1A})},
        {"other lines are skipped and the order is kept",
         ":00000001FF\n; 0001 ONE\n:020000001122CB\ncomment\n\n; BEEF two\n",
         isxHeader(2) + bytes({0x03}) + "ONE" + bytes({0x00, 0x00, 0x01, 0x00}) + bytes({0x03}) +
             "two" + bytes({0x00, 0x00, 0xEF, 0xBE})},
        {"names may hold blanks", ":00000001FF\n; 0102 MY NAME\n",
         isxHeader(1) + bytes({0x07}) + "MY NAME" + bytes({0x00, 0x00, 0x02, 0x01})},
        {"symbol lines follow any record of a type other than 0", ":020000021000EC\n; 00FF X\n",
         isxHeader(1) + bytes({0x01}) + "X" + bytes({0x00, 0x00, 0xFF, 0x00})},
        {"CR LF symbol lines", ":00000001FF\r\n; 1A2B START\r\n",
         isxHeader(1) + bytes({0x05}) + "START" + bytes({0x00, 0x00, 0x2B, 0x1A})},
        {"nothing after the end record: no symbols", ":00000001FF\n", isxHeader(0)},
        {"no end record: no symbols", ":020000001122CB\n", isxHeader(0)},
    };
    for (const SymbolRow &row : rows) {
        SCOPED_TRACE(row.what);
        Outcome out = convert(row.hex, true);
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.out, "");
        EXPECT_EQ(out.isx, row.isx);
    }
}

TEST(QuillonSymbols, CountsPastOneByte) {
    // 300 symbol lines: the header's count is 300 = 0x012C, low byte first.
    std::string hex = ":00000001FF\n";
    std::string records;
    for (int i = 0; i < 300; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "; %04X S%03d\n", i, i);
        hex += line;
        char name[8];
        std::snprintf(name, sizeof name, "S%03d", i);
        records += bytes({0x04}) + name + bytes({0x00, 0x00, i & 0xFF, i >> 8});
    }
    Outcome out = convert(hex, true);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.isx, bytes({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x2C, 0x01}) + records);
}

// ---------------------------------------------------------------------------
// Fatal conversions: one message, status 1, the DX file keeps what was
// written before the fault, and the ISX file is not created.

struct FatalRow {
    const char *what;
    std::string hex;
    std::string message;
    std::string dx;
};

TEST(QuillonFatal, StopsWithOneMessage) {
    const FatalRow rows[] = {
        {"a symbol line before the end record", ":020000001122CB\n; 1A2B START\n:00000001FF\n",
         "fatal:err :\n", bytes({0x11, 0x22})},
        {"an empty line before the end record", ":020000001122CB\n\n:00000001FF\n", "fatal:err :\n",
         bytes({0x11, 0x22})},
        {"a first line without a colon", "020000001122CB\n", "fatal:err :\n", ""},
        {"characters after the checksum", ":020000001122CB\n:02000200334485  ;x\n",
         "fatal:line 2: characters after the checksum\n", bytes({0x11, 0x22})},
        {"characters after the end record's checksum", ":00000001FF x\n",
         "fatal:line 1: characters after the checksum\n", ""},
        {"a character after a thousand blanks behind the checksum",
         ":020000001122CB" + std::string(1000, ' ') + "x\n",
         "fatal:line 1: characters after the checksum\n", ""},
        {"a character right behind a record of 255 bytes", record521 + "0\n",
         "fatal:line 1: characters after the checksum\n", ""},
        {"a record below the data written so far", ":020010001122BB\n:01000F0033BD\n",
         "fatal:address back!\n", bytes({0x11, 0x22})},
        {"a record overlapping the data written so far", ":020010001122BB\n:0100110033BB\n",
         "fatal:address back!\n", bytes({0x11, 0x22})},
        {"a count field that is not hexadecimal", ":020000001122CB\n:0G000000CB\n",
         "fatal:line 2: count field is not two hexadecimal digits\n", bytes({0x11, 0x22})},
        {"a colon alone", ":\n", "fatal:line 1: count field is not two hexadecimal digits\n", ""},
        {"a line too short for its count", ":020000001122CB\n:020002003344\n",
         "fatal:line 2: line too short for its count\n", bytes({0x11, 0x22})},
        {"a record of 255 bytes one digit short", ":FF000000" + std::string(509, '0') + "01\n",
         "fatal:line 1: line too short for its count\n", ""},
        {"an address field that is not hexadecimal, on line 3",
         ":020000001122CB\n:02000200334485\n:0200X0001122CB\n",
         "fatal:line 3: address field is not four hexadecimal digits\n",
         bytes({0x11, 0x22, 0x33, 0x44})},
        {"a type field that is not hexadecimal", ":020000G01122CB\n",
         "fatal:line 1: type field is not two hexadecimal digits\n", ""},
        {"a data field that is not hexadecimal", ":020000001G22CB\n",
         "fatal:line 1: data field is not hexadecimal digits\n", ""},
        {"a checksum field that is not hexadecimal", ":020000001122CG\n",
         "fatal:line 1: checksum field is not two hexadecimal digits\n", ""},
        {"a wrong checksum (85 is right)", ":020000001122CB\n:02000200334484\n",
         "fatal:line 2: bad checksum\n", bytes({0x11, 0x22})},
        {"a wrong checksum on a last line without a line feed", ":020000001122CB\n:02000200334484",
         "fatal:line 2: bad checksum\n", bytes({0x11, 0x22})},
        {"a wrong checksum in the end record (FF is right)", ":020000001122CB\n:00000001FE\n",
         "fatal:line 2: bad checksum\n", bytes({0x11, 0x22})},
        {"line numbers count CR LF lines", ":020000001122CB\r\n:02000200334485\r\n:00000001FE\r\n",
         "fatal:line 3: bad checksum\n", bytes({0x11, 0x22, 0x33, 0x44})},
    };
    for (const FatalRow &row : rows) {
        SCOPED_TRACE(row.what);
        Outcome out = convert(row.hex, true);
        EXPECT_EQ(out.status, 1);
        EXPECT_EQ(out.out, row.message);
        EXPECT_EQ(out.err, "");
        EXPECT_EQ(out.dx, row.dx);
        EXPECT_EQ(out.isx, std::nullopt);
    }
}

// ---------------------------------------------------------------------------
// Command line

struct UsageRow {
    const char *what;
    std::vector<std::string> options;
    std::vector<std::string> files;
};

TEST(QuillonCommandLine, FewerThanTwoFileArgumentsPrintTheUsageText) {
    const UsageRow rows[] = {
        {"no arguments", {}, {}},
        {"only the input", {}, {"in.hex"}},
        {"options do not count as files", {"-b"}, {"in.hex"}},
        {"several options", {"-s100", "-x", "-"}, {"in.hex"}},
    };
    for (const UsageRow &row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        writeFile(dir / "in.hex", ":00000001FF\n");
        Outcome result = runIn(dir, row.options, row.files);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, usage);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  1); // only in.hex
    }
}

TEST(QuillonCommandLine, AMessageStreamThatCannotBeWrittenIsToldOnTheErrorStream) {
    std::ostream broken(nullptr); // every write fails
    std::ostringstream err;
    EXPECT_EQ(quillon::run({}, broken, err), 1);
    EXPECT_EQ(err.str(), "Fatal: can't write standard output\n");
}

TEST(QuillonCommandLine, HelpAndVersionActBeforeAnyFile) {
    const std::string help = usage +
                             "long options, before the first file name:\n"
                             "\t--error-format=gnu\tmessages as FILE:LINE: error: TEXT, on "
                             "standard error\n"
                             "\t--error-format=classic\tquillon's own messages (the default)\n"
                             "\t--help\tthis text\n"
                             "\t--version\tthe version\n";
    const struct {
        std::vector<std::string> options;
        int status;
        std::string out;
    } rows[] = {
        {{"--help"}, 0, help},
        {{"--version"}, 0, "quillon 1.1\n"},
        {{"-b", "--version", "--help"}, 0, "quillon 1.1\n"}, // the first one acts
        {{"--error-format=gnu", "--help"}, 0, help},         // no banner, nothing else
        {{"--error-format=xml", "--help"}, 1, usage},        // a usage error came first
        {{"--help", "--error-format=xml"}, 0, help},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testsupport::joinArgs(row.options));
        TempDir dir;
        writeFile(dir / "in.hex", ":00000001FF\n");
        Outcome result = runIn(dir, row.options, {"in.hex", "out.dx", "out.isx"});
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.dx, std::nullopt);
    }
}

TEST(QuillonCommandLine, LongOptionsEndAtTheFirstFileName) {
    // "--help" after the input is the DX file's name.
    TempDir dir;
    writeFile(dir / "in.hex", ":020000001122CB\n:00000001FF\n");
    std::ostringstream out;
    std::ostringstream err;
    std::vector<std::string> args = {(dir / "in.hex").string(), (dir / "--help").string()};
    EXPECT_EQ(quillon::run(args, out, err), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(readFile(dir / "--help"), bytes({0x11, 0x22}));
}

TEST(QuillonCommandLine, UnknownLongOptionsHaveNoEffect) {
    const std::string hex = ":020000001122CB\n:00000001FF\n; 1A2B START\n";
    for (const char *option : {"--xyz", "--", "--error-formatx=gnu", "--b"}) {
        SCOPED_TRACE(option);
        Outcome out = convert(hex, true, {option});
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.out, "");
        EXPECT_EQ(out.err, "");
        EXPECT_EQ(out.dx, bytes({0x11, 0x22}));
    }
}

std::string everyByteValue() {
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    return all + "\n:00000001FF\n; 1A2B START\n" + all; // HEX-like text is copied too
}

TEST(QuillonCommandLine, BinaryModeCopiesTheInputExactly) {
    const std::vector<std::string> optionSets[] = {
        {"-b"}, {"-s8000", "-b"}, {"-bxyz"}, {"-b", "-b"}};
    for (const auto &options : optionSets) {
        SCOPED_TRACE(options.front());
        Outcome out = convert(everyByteValue(), true, options);
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.out, "");
        EXPECT_EQ(out.dx, everyByteValue());
        EXPECT_EQ(out.isx, isxHeader(0)); // the input is read to its end: no symbols
    }
}

TEST(QuillonCommandLine, BinaryModeCopiesAnEmptyInput) {
    Outcome out = convert("", true, {"-b"});
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.dx, "");
    EXPECT_EQ(out.isx, isxHeader(0));
}

TEST(QuillonCommandLine, OtherOptionLettersHaveNoEffect) {
    const std::string hex = ":020000001122CB\n:00000001FF\n; 1A2B START\n";
    const std::vector<std::string> optionSets[] = {
        {"-x"}, {"-B"}, {"-"}, {"-s"}, {"-sFFFF", "-q9"}};
    for (const auto &options : optionSets) {
        SCOPED_TRACE(options.front());
        Outcome out = convert(hex, true, options);
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.dx, bytes({0x11, 0x22}));
        EXPECT_EQ(out.isx,
                  isxHeader(1) + bytes({0x05}) + "START" + bytes({0x00, 0x00, 0x2B, 0x1A}));
    }
}

TEST(QuillonCommandLine, ArgumentsAfterTheSymbolFileAreIgnored) {
    TempDir dir;
    writeFile(dir / "in.hex", ":00000001FF\n; 1A2B START\n");
    Outcome result = runIn(dir, {}, {"in.hex", "out.dx", "out.isx", "extra", "-b"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.isx, isxHeader(1) + bytes({0x05}) + "START" + bytes({0x00, 0x00, 0x2B, 0x1A}));
    EXPECT_FALSE(std::filesystem::exists(dir / "extra"));
}

// ---------------------------------------------------------------------------
// The built program: main hands over the arguments and the standard streams

TEST(QuillonProgram, RunsWithTheArgumentsAndStreamsOfTheProcess) {
    TempDir dir;
    writeFile(dir / "in.hex", ":020000001122CB\n:00000001FF\n; 1A2B START\n");
    RunOptions run;
    run.cwd = dir.path();
    RunResult converted = runProgram(quillonPath, {"in.hex", "out.dx", "out.isx"}, run);
    EXPECT_EQ(converted.status, 0);
    EXPECT_EQ(converted.out, "");
    EXPECT_EQ(converted.err, "");
    EXPECT_EQ(readFile(dir / "out.dx"), bytes({0x11, 0x22}));
    EXPECT_EQ(readFile(dir / "out.isx"),
              isxHeader(1) + bytes({0x05}) + "START" + bytes({0x00, 0x00, 0x2B, 0x1A}));

    RunResult usageRun = runProgram(quillonPath, {"in.hex"}, run);
    EXPECT_EQ(usageRun.status, 1);
    EXPECT_EQ(usageRun.out, usage);
    EXPECT_EQ(usageRun.err, "");

    RunResult writeFailure = runProgram(quillonPath, {"in.hex", "/dev/full"}, run);
    EXPECT_EQ(writeFailure.status, 1);
    EXPECT_EQ(writeFailure.out, "");
    EXPECT_EQ(writeFailure.err, "Fatal: can't write file:/dev/full\n");
}

TEST(QuillonProgram, AStandardOutputThatCannotBeWrittenIsTold) {
    RunResult result = runProgram("/bin/sh", {"-c", "exec \"$0\" >/dev/full", quillonPath});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Fatal: can't write standard output\n");
}

TEST(QuillonProgram, OptionsEndAtTheFirstFileName) {
    // "-b" after the input is the DX file's name, not an option.
    TempDir dir;
    writeFile(dir / "in.hex", ":020000001122CB\n:00000001FF\n");
    RunOptions run;
    run.cwd = dir.path();
    RunResult result = runProgram(quillonPath, {"in.hex", "-b"}, run);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(readFile(dir / "-b"), bytes({0x11, 0x22}));
}

// ---------------------------------------------------------------------------
// Files that cannot be opened, created, read or written

// text with "DIR/" standing for dir: how a message names a file inside it.
std::string named(std::string text, const TempDir &dir) {
    if (std::size_t at = text.find("DIR/"); at != std::string::npos)
        text.replace(at, 3, dir.path().string());
    return text;
}

struct FileRow {
    const char *what;
    std::vector<std::string> options;
    std::vector<std::string> files;
    std::string out;               // the message stream ("DIR/" for the directory)
    std::string err;               // the error stream: where a write failure is told
    std::optional<std::string> dx; // out.dx afterwards
};

TEST(QuillonFiles, FileFailuresAreFatal) {
    const std::string full = "/dev/full";
    const std::string cannotWrite = "Fatal: can't write file:/dev/full\n";
    const FileRow rows[] = {
        {"the DX file cannot be created",
         {},
         {"in.hex", "nodir/out.dx"},
         "Fatal: can't create file:DIR/nodir/out.dx\n",
         "",
         std::nullopt},
        {"the ISX file cannot be created; the DX file is complete",
         {},
         {"in.hex", "out.dx", "nodir/out.isx"},
         "Fatal: can't create file:DIR/nodir/out.isx\n",
         "",
         bytes({0x11, 0x22})},
        {"the DX file cannot be written", {}, {"in.hex", full}, "", cannotWrite, std::nullopt},
        {"the DX copy cannot be written", {"-b"}, {"in.hex", full}, "", cannotWrite, std::nullopt},
        {"the ISX file cannot be written; the DX file is complete",
         {},
         {"in.hex", "out.dx", full},
         "",
         cannotWrite,
         bytes({0x11, 0x22})},
        {"the input is missing",
         {},
         {"missing.hex", "out.dx", "out.isx"},
         "Fatal: can't open file:DIR/missing.hex\n",
         "",
         std::nullopt},
        // A directory opens for reading, but reading it fails: that is no end of file.
        {"the input cannot be read",
         {},
         {"indir", "out.dx", "out.isx"},
         "",
         "Fatal: can't read file:DIR/indir\n",
         ""},
        {"the input cannot be read for the copy",
         {"-b"},
         {"indir", "out.dx", "out.isx"},
         "",
         "Fatal: can't read file:DIR/indir\n",
         ""},
    };
    for (const FileRow &row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        writeFile(dir / "in.hex", ":020000001122CB\n:00000001FF\n; 1A2B START\n");
        std::filesystem::create_directory(dir / "indir");
        Outcome result = runIn(dir, row.options, row.files);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, named(row.out, dir));
        EXPECT_EQ(result.err, named(row.err, dir));
        EXPECT_EQ(result.dx, row.dx);
        EXPECT_EQ(result.isx, std::nullopt);
    }
}

TEST(QuillonFiles, AnEmptyImageOnAFullDeviceIsComplete) {
    // Nothing has to be written, so nothing fails.
    TempDir dir;
    writeFile(dir / "in.hex", ":00000001FF\n");
    Outcome result = runIn(dir, {}, {"in.hex", "/dev/full"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}

// ---------------------------------------------------------------------------
// The example shipped with the toolchain

TEST(QuillonExample, ConvertsTheSampleHexFile) {
    Outcome out =
        convert(readFile(std::filesystem::path(QUILLON_EXAMPLES_DIR) / "sample.hex"), true);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.out, "");
    // clang-format off
    const std::string image =
        bytes({0x31, 0x00, 0x80,                 // 0x0100 ld sp,8000h
               0xCD, 0x10, 0x01,                 // 0x0103 call 0110h
               0xC3, 0x00, 0x01}) +              // 0x0106 jp 0100h
        std::string(7, '\0') +                   // fill 0x0109-0x010F
        bytes({0x3E, 0x55,                       // 0x0110 ld a,55h
               0xD3, 0x10,                       // 0x0112 out (10h),a
               0xC9}) +                          // 0x0114 ret
        std::string(11, '\0') +                  // fill 0x0115-0x011F
        bytes({'H', 'E', 'L', 'L', 'O', 0x00});  // 0x0120 message
    const std::string symbols =
        isxHeader(3) +
        bytes({0x05}) + "START" + bytes({0x00, 0x00, 0x00, 0x01}) +    // START = 0x0100
        bytes({0x05}) + "BLINK" + bytes({0x00, 0x00, 0x10, 0x01}) +    // BLINK = 0x0110
        bytes({0x07}) + "MESSAGE" + bytes({0x00, 0x00, 0x20, 0x01});   // MESSAGE = 0x0120
    // clang-format on
    EXPECT_EQ(out.dx, image);
    EXPECT_EQ(out.isx, symbols);
}

// ---------------------------------------------------------------------------
// Hostile input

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
        Outcome outcome = convert(row.input, true, row.options);
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_EQ(outcome.out, row.out);
        EXPECT_EQ(outcome.err, "");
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
    Outcome outcome = convert(hex, true);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.dx, "");
    ASSERT_TRUE(outcome.isx.has_value());
    EXPECT_EQ(outcome.isx->size(), isx.size());
    EXPECT_TRUE(*outcome.isx == isx); // not EXPECT_EQ: a mismatch would print 12 MB
}

// A HEX file whose image fills the whole address space (64 KiB), then 20,000
// symbol lines: every output is larger than a file-size limit of 50 blocks.
std::string fullImageHex() {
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
    return hex;
}

TEST(QuillonHostile, LargeOutputOnAFullDevice) {
    // The image is as large as the write buffer; the copy and the ISX file are
    // larger. So each failure shows on a buffer flush, not at close.
    const std::string hex = fullImageHex();
    const struct {
        const char *what;
        std::vector<std::string> options;
        std::vector<std::string> files;
    } rows[] = {
        {"the DX image", {}, {"in.hex", "/dev/full"}},
        {"the DX copy", {"-b"}, {"in.hex", "/dev/full"}},
        {"the ISX file", {}, {"in.hex", "out.dx", "/dev/full"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        writeFile(dir / "in.hex", hex);
        Outcome result = runIn(dir, row.options, row.files);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "Fatal: can't write file:/dev/full\n");
    }
}

TEST(QuillonHostile, AFailedWriteEndsTheConversionBeforeALaterFault) {
    // The whole address space fills the write buffer; the next record, at 0x0000
    // again after the wrap, overflows it onto the full device. The bad record
    // after it is never read: the failure reported is the write's.
    std::string hex = fullImageHex();
    hex = hex.substr(0, hex.find(":00000001FF")) + ":0100000011EE\n:0100010022CC\n";
    TempDir dir;
    writeFile(dir / "in.hex", hex);
    Outcome result = runIn(dir, {}, {"in.hex", "/dev/full"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Fatal: can't write file:/dev/full\n");
}

TEST(QuillonHostile, LargeOutputPastAFileSizeLimit) {
    // Under a limit of 50 blocks the write fails (EFBIG) instead of a signal
    // ending the run, and the file that could not be written is named.
    const struct {
        const char *what;
        std::string args;
        std::string err;
        bool isxCreated; // the ISX file is created only after a complete DX file
    } rows[] = {
        {"the DX image", "in.hex out.dx out.isx", "Fatal: can't write file:out.dx\n", false},
        {"the DX copy", "-b in.hex out.dx out.isx", "Fatal: can't write file:out.dx\n", false},
        {"the ISX file", "in.hex /dev/null out.isx", "Fatal: can't write file:out.isx\n", true},
    };
    const std::string hex = fullImageHex();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        writeFile(dir / "in.hex", hex);
        RunOptions run;
        run.cwd = dir.path();
        RunResult result = runProgram(
            "/bin/sh", {"-c", "ulimit -f 50 && exec \"$0\" " + row.args, quillonPath}, run);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, row.err);
        EXPECT_EQ(std::filesystem::exists(dir / "out.isx"), row.isxCreated);
    }
}

} // namespace
