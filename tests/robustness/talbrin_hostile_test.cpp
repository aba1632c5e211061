// Hostile input for the built talbrin: a megabyte line, NUL bytes, bytes
// 128-255, 100,000 nested parentheses, a file that includes itself, 20 nested
// .if, and output files on a full device or past a file-size limit. Lines
// longer than 127 characters come in pieces of 127, each counted and
// assembled as a line; the console shows each line's letters and its number
// as "%04d".
#include "run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::writeFile;

const std::string talbrinPath = TALBRIN_PATH;

// Assembles prog.ASM holding source in a fresh directory: talbrin [options] prog.
RunResult assemble(const std::string &source, const std::vector<std::string> &options = {}) {
    TempDir dir;
    writeFile(dir / "prog.ASM", source);
    std::vector<std::string> args = options;
    args.push_back("prog");
    RunOptions run;
    run.cwd = dir.path();
    return runProgram(talbrinPath, args, run);
}

// Console error lines: the letters, then each line number in four digits.
std::string errorLines(const std::string &letters, int first, int last) {
    std::string out;
    char line[32];
    for (int number = first; number <= last; ++number) {
        std::snprintf(line, sizeof line, "%s %04d\n", letters.c_str(), number);
        out += line;
    }
    return out;
}

struct HostileRow {
    const char *what;
    std::string source;
    int status;
    std::string err;
};

// Lines 1-128 each start with one of the bytes 128-255; lines 129-130 are comments of them.
std::string highByteLines() {
    std::string source, comments = "; ";
    for (int c = 128; c < 256; ++c) {
        source += static_cast<char>(c) + std::string(" nop\n");
        comments += static_cast<char>(c);
        if (c == 191)
            comments += "\n; ";
    }
    return source + comments + "\n";
}

// 20 nested .if 1, a nop, then 20 .endif.
std::string nestedIfs() {
    std::string source;
    for (int i = 0; i < 20; ++i)
        source += "\t.if\t1\n";
    source += "\tnop\n";
    for (int i = 0; i < 20; ++i)
        source += "\t.endif\n";
    return source;
}

// .byte, 100,000 "(", 1, 100,000 ")": 200,008 characters, so 1575 pieces.
const std::string nestedParentheses =
    "\t.byte " + std::string(100000, '(') + "1" + std::string(100000, ')') + "\n";

TEST(TalbrinHostile, StrangeInputEndsInADefinedResult) {
    const HostileRow rows[] = {
        // 8257 pieces of 127 blanks, then "bogus" alone as line 8258: an unknown operation.
        {"a megabyte line", std::string(127 * 8257, ' ') + "bogus\n", 2, "o 8258\n"},
        // 65536 NULs are 516 pieces of 127 and one of 4; a NUL ends the text of its line.
        {"NUL bytes", std::string(65536, '\0') + "\n\tbogus\n", 2, "o 0518\n"},
        {"bytes 128-255", highByteLines(), 2, errorLines("q", 1, 128)},
        // The first piece ends inside the expression; every later piece starts with a parenthesis.
        {"100,000 nested parentheses", nestedParentheses, 2, errorLines("q", 1, 1575)},
        // Levels 11-20 are refused; the 10 .endif after the first 10 have no open .if.
        {"20 nested .if", nestedIfs(), 2, errorLines("i", 11, 20) + errorLines("i", 32, 41)},
    };
    for (const HostileRow &row : rows) {
        SCOPED_TRACE(row.what);
        RunResult result = assemble(row.source);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.err, row.err);
    }
}

TEST(TalbrinHostile, AFileThatIncludesItself) {
    // prog.ASM is read once as the source and six times as an include file; the
    // seventh .include, line 7 of the pass, finds six files open.
    TempDir dir;
    writeFile(dir / "prog.ASM", "\t.include \"prog.ASM\"\n\t.byte 1\n");
    RunOptions run;
    run.cwd = dir.path();
    RunResult result = runProgram(talbrinPath, {"prog"}, run);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "i 0007\n");
}

TEST(TalbrinHostile, OutputFilesOnAFullDevice) {
    // 2000 instructions make a listing far larger than any write buffer; the symbol
    // table is small, so its failure shows only when the file is flushed or closed.
    std::string source = "start::\n";
    for (int i = 0; i < 2000; ++i)
        source += "\tld\ta,#1\n";
    for (const char *output : {"prog.LST", "prog.REL", "prog.SYM"}) {
        SCOPED_TRACE(output);
        TempDir dir;
        writeFile(dir / "prog.ASM", source);
        std::filesystem::create_symlink("/dev/full", dir / output);
        RunOptions run;
        run.cwd = dir.path();
        RunResult result = runProgram(talbrinPath, {"-los", "prog"}, run);
        EXPECT_NE(result.status, 0);
        EXPECT_LT(result.status, 128); // ended by itself, not by a signal
        EXPECT_NE(result.err.find(output), std::string::npos) << result.err;
    }
}

TEST(TalbrinHostile, OutputFilesPastAFileSizeLimit) {
    // Under a limit of 50 blocks of 512 bytes the listing (about 600 KB) and the
    // object file (about 100 KB) are cut off: the writes fail instead of the
    // signal ending the run, and both files are named. The symbol file fits.
    std::string source = "start::\n";
    for (int i = 0; i < 20000; ++i)
        source += "\tld\ta,#1\n";
    TempDir dir;
    writeFile(dir / "prog.ASM", source);
    RunOptions run;
    run.cwd = dir.path();
    RunResult result =
        runProgram("/bin/sh", {"-c", "ulimit -f 50 && exec \"$0\" -los prog", talbrinPath}, run);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "prog.LST: cannot write.\nprog.REL: cannot write.\n");
}

} // namespace
