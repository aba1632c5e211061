// Hostile input for the built morvel (translate only, -S): a source past
// 64 MiB and /dev/zero as a source, a megabyte line,
// NUL bytes, bytes 128-255, 100,000 nested parentheses in a group, 17 nested
// statements, for steps that fill the step store, and the assembly file on a
// full device or past a file-size limit. Where the result of a line longer
// than 255 characters is not fixed, the run must still end by itself and
// leave its assembly file.
#include "run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using testsupport::readFileIfExists;
using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::writeFile;

const std::string morvelPath = MORVEL_PATH;

// What one run left behind.
struct Outcome {
    RunResult run;
    std::optional<std::string> asmText; // prog.asm, if it exists
};

// Translates prog.m holding source in a fresh directory: morvel -S prog.m.
Outcome translate(const std::string &source) {
    TempDir dir;
    writeFile(dir / "prog.m", source);
    RunOptions run;
    run.cwd = dir.path();
    RunResult result = runProgram(morvelPath, {"-S", "prog.m"}, run);
    return {result, readFileIfExists(dir / "prog.asm")};
}

bool endsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string byteRange(int first) {
    std::string out;
    for (int c = first; c < 256; ++c)
        out.push_back(static_cast<char>(c));
    return out;
}

// count copies of line, each with its line feed.
std::string repeatLine(const std::string &line, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += line + "\n";
    return out;
}

// One line of "\tld a,b " over and over, a megabyte long.
std::string megabyteOfInstructions() {
    std::string line;
    while (line.size() < (1 << 20))
        line += "\tld a,b ";
    return line + "\n";
}

// Every byte value except Ctrl-Z (0x1A, which ends the input), times copies, then a line feed.
std::string everyByteButCtrlZ(int times) {
    std::string once = byteRange(0).erase(0x1A, 1), out;
    for (int i = 0; i < times; ++i)
        out += once;
    return out + "\n";
}

struct ExactRow {
    const char *what;
    std::string source;
    std::string asmText; // between the empty first and last lines of every output
};

// A source is held whole, so one past 64 MiB is refused before it is
// translated, as an unreadable one is; /dev/zero never ends and is refused too.
TEST(MorvelHostile, ASourcePast64MiBIsRefused) {
    TempDir dir;
    std::filesystem::create_symlink("/dev/zero", dir / "zero.m");
    {
        std::ofstream big(dir / "big.m", std::ios::binary);
        const std::string line = std::string(1023, ';') + "\n";
        for (int i = 0; i < 64 * 1024; ++i)
            big << line;
        big << "\tnop\n"; // 64 MiB and 5 bytes
    }
    RunOptions run;
    run.cwd = dir.path();
    RunResult result = runProgram(morvelPath, {"-S", "zero.m", "big.m"}, run);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "cannot read 'zero.m': larger than 64 MiB\n"
                          "cannot read 'big.m': larger than 64 MiB\n");
    EXPECT_EQ(readFileIfExists(dir / "big.asm"), "\r\n\r\n");
}

TEST(MorvelHostile, StrangeBytesTranslateExactly) {
    const std::string high = byteRange(128);
    const ExactRow rows[] = {
        {"NUL bytes end the text of their line", std::string(200, '\0') + "\n\tnop\n", "\tnop\r\n"},
        {"bytes 128-255 in a block comment", "/* " + high + " */\n\tnop\n", "\tnop\r\n"},
        {"bytes 128-255 in a literal", "\tdb '" + high + "'\n", "\tdb\t'" + high + "'\r\n"},
    };
    for (const ExactRow &row : rows) {
        SCOPED_TRACE(row.what);
        Outcome outcome = translate(row.source);
        EXPECT_EQ(outcome.run.status, 0);
        EXPECT_EQ(outcome.asmText, "\r\n" + row.asmText + "\r\n");
    }
}

TEST(MorvelHostile, LinesBeyondTheBufferEndByThemselves) {
    const struct {
        const char *what;
        std::string source;
    } rows[] = {
        {"a megabyte line of one name", "\t" + std::string(1 << 20, 'x') + "\n\tnop\n"},
        {"a megabyte line of instructions", megabyteOfInstructions()},
        {"64 KiB of NUL bytes", std::string(1 << 16, '\0') + "\n\tnop\n"},
        {"every byte value but Ctrl-Z, three times over", everyByteButCtrlZ(3)},
        {"100,000 nested parentheses in a group",
         "\tld a," + std::string(100000, '(') + "1" + std::string(100000, ')') + "\n"},
        {"100,000 nested parentheses in a condition",
         "\tif (" + std::string(100000, '(') + "a" + std::string(100000, ')') + " == 1) nop\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        Outcome outcome = translate(row.source);
        EXPECT_LT(outcome.run.status, 128); // ended by itself, not by a signal
        EXPECT_TRUE(outcome.asmText.has_value());
    }
}

// A comment is white space that reaches into the next line, so one
// instruction runs on through 100,000 commented lines; each line read gets
// its remark, which goes out before the instruction still being built.
TEST(MorvelHostile, AnInstructionThroughAHundredThousandCommentedLines) {
    const int lines = 100000;
    TempDir dir;
    writeFile(dir / "prog.m", repeatLine("\tdb 1 // c", lines));
    RunOptions run;
    run.cwd = dir.path();
    RunResult result = runProgram(morvelPath, {"-S", "-r", "prog.m"}, run);
    EXPECT_EQ(result.status, 0);
    std::string expected = "\r\n";
    for (int i = 0; i < lines; ++i)
        expected += ";\tdb 1 // c\r\n";
    expected += "\tdb\t1 ";
    for (int i = 1; i < lines; ++i)
        expected += "db 1 ";
    expected += "\r\n\r\n";
    EXPECT_EQ(readFileIfExists(dir / "prog.asm"), expected);
}

// depth nested while statements, one a line, then their closing braces.
std::string nestedWhiles(int depth) {
    return repeatLine("\twhile (z) {", depth) + repeatLine("\t}", depth);
}

TEST(MorvelHostile, SixteenNestedStatementsTranslate) {
    Outcome outcome = translate(nestedWhiles(16));
    EXPECT_EQ(outcome.run.status, 0);
    EXPECT_EQ(outcome.run.out.find("Error"), std::string::npos) << outcome.run.out;
}

TEST(MorvelHostile, TheSeventeenthNestedStatementIsFatal) {
    Outcome outcome = translate(nestedWhiles(17));
    EXPECT_EQ(outcome.run.status, 9);
    EXPECT_TRUE(endsWith(outcome.run.out,
                         "prog.m(17):*** Error  FATAL>  (NESTING LEVEL OVERFLOW(16))***\n"))
        << outcome.run.out;
}

TEST(MorvelHostile, AForStepThatFillsTheStepStore) {
    // Each step line is TAB ld TAB hl,<230 letters> CR LF: 239 characters and a NUL.
    // 17 of them take 4080 places; the 18th, on line 19, would reach 4320.
    const std::string step = "\tld hl," + std::string(230, 'n');
    Outcome outcome = translate("\tfor (; z; {\n" + repeatLine(step, 18) + "\t}) nop\n");
    EXPECT_EQ(outcome.run.status, 9);
    EXPECT_TRUE(
        endsWith(outcome.run.out, "prog.m(19):*** Error  FATAL>  ( 'FOR' STACK OVERFLOW)***\n"))
        << outcome.run.out;
}

TEST(MorvelHostile, AForStepOfMoreThan32Lines) {
    // 33 short lines fit the store's text but not its table of 32 line starts.
    Outcome outcome = translate("\tfor (; z; {\n" + repeatLine("\tnop;", 33) + "\t}) nop\n");
    EXPECT_EQ(outcome.run.status, 9);
    EXPECT_NE(outcome.run.out.find("*** Error  FATAL>  ("), std::string::npos) << outcome.run.out;
}

TEST(MorvelHostile, TheAssemblyFileOnAFullDevice) {
    // One short output fails only when flushed at the close; the long one on a write.
    for (int lines : {1, 2000}) {
        SCOPED_TRACE(lines);
        TempDir dir;
        writeFile(dir / "prog.m", repeatLine("\tld a,1", lines));
        std::filesystem::create_symlink("/dev/full", dir / "prog.asm");
        RunOptions run;
        run.cwd = dir.path();
        RunResult result = runProgram(morvelPath, {"-S", "prog.m"}, run);
        EXPECT_NE(result.status, 0);
        EXPECT_LT(result.status, 128);
        EXPECT_NE(result.err.find("prog.asm"), std::string::npos) << result.err;
    }
}

// Under a file-size limit of 50 blocks (25,600 bytes for the shell's ulimit)
// a write past it fails: the run reports it and ends with a status of its
// own instead of being killed by the signal. In view mode the text goes to
// standard output, whose failure is one more failed step.
TEST(MorvelHostile, AFileSizeLimit) {
    const std::string source = repeatLine("\tld a,1", 20000); // 180,000 bytes of assembly
    struct Row {
        const char *options;
        int status;
        std::string err;
    };
    const Row rows[] = {
        {"-S", 1, "cannot write 'prog.asm': File too large\n"},
        // The view goes to standard output: the console device, then the stream.
        {"-v", 2,
         "cannot write 'con': File too large\n"
         "cannot write 'standard output': File too large\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.options);
        TempDir dir;
        writeFile(dir / "prog.m", source);
        RunOptions run;
        run.cwd = dir.path();
        RunResult result = runProgram(
            "/bin/sh", {"-c", "ulimit -f 50; exec \"$0\" $1 prog.m", morvelPath, row.options}, run);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.err, row.err);
    }
}

} // namespace
