// Hostile input for the built talbrin: a megabyte line, NUL bytes, bytes
// 128-255, 100,000 nested parentheses, a file that includes itself, 20 nested
// .if, and output files on a full device or past a file-size limit. Lines
// longer than 127 characters come in pieces of 127, each counted and
// assembled as a line; the console shows each line's
// letters and its number as "%04d". Macros and repeat blocks that never end
// by themselves stop at 64 nested expansions or 1,048,576 lines inside
// expansions; .incbin reads only regular files, and only what it may emit.
#include "run_program.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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

// n lines of text.
std::string repeated(const std::string &line, int n) {
    std::string text;
    text.reserve(line.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        text += line;
    return text;
}

// Each of these takes a second or two in the sanitizer build: they run a
// million lines or more in each pass.
TEST(TalbrinHostile, RecursionAndRepeatsThatWouldRunForever) {
    const HostileRow rows[] = {
        // The 65th nested invocation is refused; the 64 open expansions end.
        {"a recursion without end", "\t.macro r\n\tr\n\t.endm\n\tr\n", 2, "i 0004\n"},
        // 16 outer repetitions of 65,536 lines reach 1,048,576; the 17th .rept is refused.
        {".rept 65535 inside .rept 65535",
         "\t.rept 65535\n\t.rept 65535\n\tnop\n\t.endr\n\t.endr\n\t.db 1\n", 2, "i 0005\n"},
        // An empty body repeats nothing, so no repetition goes uncounted.
        {"empty .rept 65535 inside .rept 65535",
         "\t.rept 65535\n\t.rept 65535\n\t.endr\n\t.endr\n\t.db 1\n", 0, ""},
    };
    for (const HostileRow &row : rows) {
        SCOPED_TRACE(row.what);
        RunResult result = assemble(row.source, {"-o"});
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.err, row.err);
    }
}

TEST(TalbrinHostile, AnIncludeFileInsideRepeats) {
    // The lines of an include file opened by an expansion count against the
    // limit: 104 repetitions of the .include line and its 10,000 lines, and
    // 8,471 lines into the 105th. Line numbers count the include file's lines.
    TempDir dir;
    writeFile(dir / "inc.ASM", repeated("\tnop\n", 10000));
    writeFile(dir / "prog.ASM",
              "\t.rept 65535\n\t.rept 65535\n\t.include \"inc.ASM\"\n\t.endr\n\t.endr\n");
    RunOptions run;
    run.cwd = dir.path();
    RunResult result = runProgram(talbrinPath, {"-o", "prog"}, run);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "i 1048476\n");
}

TEST(TalbrinHostile, AMacroBodyOfAMillionLines) {
    // Read and stored in full in each pass; its expansion ends at its first line.
    RunResult result = assemble("\t.macro big\n\t.mexit\n" + repeated("\tnop\n", 1000000) +
                                    "\t.endm\n\tbig\n\t.db 1\n",
                                {"-o"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
}

TEST(TalbrinHostile, AHundredThousandMacros) {
    std::string source;
    for (int i = 0; i < 100000; ++i)
        source +=
            "\t.macro m" + std::to_string(i) + "\n\t.db " + std::to_string(i % 256) + "\n\t.endm\n";
    RunResult result = assemble(source + "\tm0\n\tm99999\n\tm100000\n", {"-o"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "o 300003\n"); // the one that was never defined
}

TEST(TalbrinHostile, IncbinReadsOnlyRegularFiles) {
    // A directory, a FIFO without a writer and /dev/zero are refused (i)
    // without reading; of a 100 MB file no more than 65,537 bytes are read.
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::resize_file((writeFile(dir / "big.bin", ""), dir / "big.bin"), 100000000);
    writeFile(dir / "prog.ASM", "\t.incbin \".\"\n\t.incbin \"fifo\"\n\t.incbin \"/dev/zero\"\n"
                                "\t.incbin \"/dev/zero\", 0, 10\n\t.incbin \"big.bin\"\n"
                                "\t.incbin \"big.bin\", 100, 20\n\t.db 1\n");
    RunOptions run;
    run.cwd = dir.path();
    RunResult result = runProgram(talbrinPath, {"-o", "prog"}, run);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "i 0001\ni 0002\ni 0003\ni 0004\na 0005\n");
    std::string rel = testsupport::readFile(dir / "prog.REL");
    // 65,536 bytes wrap the location counter to 0; then 20 bytes and the .db.
    EXPECT_NE(rel.find("A _CODE size 15 flags 0"), std::string::npos) << rel.substr(0, 80);
}

} // namespace
