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

#include <sys/resource.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

// ---- Hostile input in the gnu message form ----

namespace gnu {

// Where a run of talbrin --error-format=gnu -o prog left its messages.
struct GnuRun {
    int status;
    std::string err;
};

GnuRun assembleGnu(const std::string &source) {
    RunResult result = assemble(source, {"--error-format=gnu", "-o"});
    return {result.status, result.err};
}

// Counts the characters of the original inside a quoted word: \xNN is one byte.
size_t originalLength(const std::string &quoted) {
    size_t count = 0;
    for (size_t i = 0; i < quoted.size(); ++i, ++count)
        if (quoted.compare(i, 2, "\\x") == 0 && i + 3 < quoted.size() &&
            std::isxdigit(static_cast<unsigned char>(quoted[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(quoted[i + 3])))
            i += 3;
    return count;
}

// Checks one message line against the limits of the gnu form: printable ASCII
// only, TEXT after the severity at most 240 bytes, quoted words at most 40
// characters of the original (then "..."). Returns "" or what is wrong.
std::string limitFault(const std::string &line) {
    for (char c : line)
        if (c < ' ' || c > '~')
            return "a byte outside blank..tilde";
    size_t severity = std::string::npos;
    for (const char *word : {": error: ", ": warning: ", ": note: ", ": fatal error: "}) {
        size_t at = line.find(word);
        if (at != std::string::npos && at < severity)
            severity = at + std::string(word).size();
    }
    if (severity == std::string::npos)
        return "no severity";
    std::string text = line.substr(severity);
    if (text.size() > 240)
        return "TEXT of " + std::to_string(text.size()) + " bytes";
    // Quoted words stand between pairs of single quotes; a quote character
    // itself is quoted as '''.
    for (size_t open = text.find('\''); open != std::string::npos;) {
        size_t close = text.find('\'', open + (text.compare(open, 3, "'''") == 0 ? 2 : 1));
        if (close == std::string::npos)
            return "an unclosed quote";
        std::string word = text.substr(open + 1, close - open - 1);
        bool cut = word.size() >= 3 && word.compare(word.size() - 3, 3, "...") == 0;
        size_t length = originalLength(cut ? word.substr(0, word.size() - 3) : word);
        if (length > 40 || (cut && length != 40))
            return "a quoted word of " + std::to_string(length) + " characters";
        open = text.find('\'', close + 1);
    }
    return "";
}

// Every line of err within the limits; err ends with a line end.
void expectWithinLimits(const std::string &err) {
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.back(), '\n');
    size_t start = 0;
    for (size_t end; (end = err.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = err.substr(start, end - start);
        EXPECT_EQ(limitFault(line), "") << line;
    }
}

// The bytes 1-31 except the line end, 127 and 128-255.
std::string controlAndHighBytes() {
    std::string bytes;
    for (int c = 1; c < 256; ++c)
        if ((c < ' ' && c != '\n') || c >= 127)
            bytes += static_cast<char>(c);
    return bytes;
}

// bytes as \xNN each.
std::string escaped(const std::string &bytes) {
    std::string out;
    char hex[8];
    for (char c : bytes) {
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
        out += hex;
    }
    return out;
}

} // namespace gnu

TEST(TalbrinHostileGnu, ControlBytesAndLongWordsStayWithinTheLimits) {
    const std::string bytes = gnu::controlAndHighBytes();
    const std::string word(10000, 'w');
    const std::string cutWord = std::string(40, 'w') + "...";
    struct Row {
        const char *what;
        std::string source;
        std::string err;
    };
    // clang-format off
    const Row rows[] = {
        {"a control byte where a value starts", "\t.byte \x01\n",
         "prog.ASM:1:8: error: expected a value, found '\\x01' [q]\n"},
        {"a byte 200 where a value starts", "\t.byte \xC8\x01\n",
         "prog.ASM:1:8: error: expected a value, found '\\xC8' [q]\n"},
        {"a control byte after an operation word", "\tdjnx\x01\x7F\n",
         "prog.ASM:1:2: error: unknown instruction or directive 'djnx' [o]\n"},
        {"a control byte at a statement", "\tjp 0\x1B\n",
         "prog.ASM:1:6: error: expected a label or an operation, found '\\x1B' [q]\n"},
        {"a character constant of a control byte, unclosed", "\t.byte '\x01\n",
         "prog.ASM:1:10: error: expected ''' after the character of a constant, found the end of "
         "the line [q]\n"},
        // The 40 bytes 196-235 of the 60 bytes 196-255 are kept, each as \xNN.
        {"an include name of control and high bytes", "\t.include \"" + bytes.substr(100) + "\"\n",
         "prog.ASM:1:2: error: cannot open include file '" + gnu::escaped(bytes.substr(100, 40)) +
         "...': No such file or directory [i]\n"},
        {"a control byte in a macro argument", "\t.macro m p\n\tjp \\p\n\t.endm\n\tm \x01\n",
         "prog.ASM:2: error: expected a value, found '\\x01' [q]\n"
         "prog.ASM:4:2: note: in expansion of macro 'm'\n"},
        {"a word of 40 characters", "\t" + std::string(40, 'q') + "\n",
         "prog.ASM:1:2: error: unknown instruction or directive '" + std::string(40, 'q') +
         "' [o]\n"},
        {"a word of 41 characters", "\t" + std::string(41, 'q') + "\n",
         "prog.ASM:1:2: error: unknown instruction or directive '" + std::string(40, 'q') +
         "...' [o]\n"},
        // 10,001 characters are 78 pieces of 127 and one of 95: each piece is an
        // operation word, at column 2 of the first piece and at 128 + 127n after.
        {"a word of 10,000 characters", "\t" + word + "\n",
         [&] {
             std::string err;
             for (int column = 1; column <= 10001; column += 127)
                 err += "prog.ASM:1:" + std::to_string(column == 1 ? 2 : column) +
                        ": error: unknown instruction or directive '" + cutWord + "' [o]\n";
             return err;
         }()},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        gnu::GnuRun run = gnu::assembleGnu(row.source);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, row.err);
        gnu::expectWithinLimits(run.err);
    }
}

TEST(TalbrinHostileGnu, AFileNameOfControlAndHighBytesIsEscaped) {
    TempDir dir;
    writeFile(dir / "p\x01\xC8.ASM", "\tdjnx\n");
    RunOptions run;
    run.cwd = dir.path();
    RunResult result = runProgram(talbrinPath, {"--error-format=gnu", "-o", "p\x01\xC8"}, run);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "p\\x01\\xC8.ASM:1:2: error: unknown instruction or directive 'djnx' [o]\n");
}

// 64 macros, m1 invoking m2 and so on; m64 holds the fault. With rept, each
// macro's body is a .rept 1 block around its line, so 32 macros open 64
// expansions. The message points to the innermost body line, then one note per
// open expansion, innermost first: at body lines without a column, and at the
// invocation of m1 (a line of the file) with its column.
std::string nestedSource(int macros, bool rept) {
    std::string source;
    for (int i = 1; i <= macros; ++i) {
        source += "\t.macro m" + std::to_string(i) + "\n" + (rept ? "\t.rept 1\n" : "");
        source += i < macros ? "\tm" + std::to_string(i + 1) + "\n" : std::string("\tdjnx\n");
        source += rept ? "\t.endr\n\t.endm\n" : "\t.endm\n";
    }
    return source + "\tm1\n\tnop\n";
}

std::string nestedMessages(int macros, bool rept) {
    const int linesPerMacro = rept ? 5 : 3;
    auto bodyLine = [&](int macro) {
        return std::to_string(linesPerMacro * macro - (rept ? 2 : 1));
    };
    std::string err =
        "prog.ASM:" + bodyLine(macros) + ": error: unknown instruction or directive 'djnx' [o]\n";
    for (int i = macros; i >= 1; --i) {
        if (rept)
            err += "prog.ASM:" + std::to_string(linesPerMacro * i - 3) +
                   ": note: in repetition 1 of .rept\n";
        std::string where =
            i > 1 ? bodyLine(i - 1) : std::to_string(linesPerMacro * macros + 1) + ":2";
        err += "prog.ASM:" + where + ": note: in expansion of macro 'm" + std::to_string(i) + "'\n";
    }
    return err;
}

TEST(TalbrinHostileGnu, SixtyFourNestedExpansions) {
    struct Row {
        const char *what;
        std::string source;
        std::string err;
    };
    // The recursion is refused at its 65th invocation, inside 64 open expansions.
    std::string recursion = "prog.ASM:2: error: expansions nested deeper than 64 [i]\n";
    for (int i = 0; i < 63; ++i)
        recursion += "prog.ASM:2: note: in expansion of macro 'r'\n";
    recursion += "prog.ASM:4:2: note: in expansion of macro 'r'\n";
    const Row rows[] = {
        {"64 macros", nestedSource(64, false), nestedMessages(64, false)},
        {"32 macros, each around a .rept 1", nestedSource(32, true), nestedMessages(32, true)},
        {"a recursion without end", "\t.macro r\n\tr\n\t.endm\n\tr\n", recursion},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        gnu::GnuRun run = gnu::assembleGnu(row.source);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, row.err);
        gnu::expectWithinLimits(run.err);
    }
}

// Ten faulty lines of different causes; the label x and the temporary label 1$
// are defined on every tenth line, so each of their m messages has 16 notes and
// one of the definitions left out.
const char *const faultyLines[] = {
    "x: djnx 1\n",   "\tld a,(zz\n",     "\tjr 1000\n", "\t.byte undefsym\n", "\tbogus\n",
    "\t.byte 300\n", "\tld 200(ix),a\n", "\tbit 9,a\n", "\t.byte \x01\n",     "1$: jr 2$\n",
};

// n faulty lines (n a multiple of ten), then one more.
std::string faultySource(int n) {
    std::string source;
    source.reserve(static_cast<size_t>(n) * 12);
    for (int i = 0; i < n; ++i)
        source += faultyLines[i % 10];
    return source + "\tdjnx\n";
}

// The first 18 and the last message lines of n faulty lines.
std::string faultyHead(int n) {
    std::string head = "prog.ASM:1:1: error: 'x' is defined twice [m]\n";
    for (int line = 11; line <= 161; line += 10)
        head += "prog.ASM:" + std::to_string(line) + ":1: note: 'x' is also defined here\n";
    return head + "prog.ASM:1:1: note: " + std::to_string(n / 10 - 17) + " more definitions\n";
}

std::string faultyTail(int n) {
    return "prog.ASM:" + std::to_string(n + 1) +
           ":2: error: unknown instruction or directive 'djnx' [o]\n";
}

// The first and the last count bytes of a file.
std::pair<std::string, std::string> headAndTail(const std::filesystem::path &file, size_t count) {
    std::ifstream in(file, std::ios::binary);
    std::string head(count, '\0'), tail(count, '\0');
    in.read(head.data(), static_cast<std::streamsize>(count));
    in.seekg(-static_cast<std::streamoff>(count), std::ios::end);
    in.read(tail.data(), static_cast<std::streamsize>(count));
    return {head, tail};
}

// Assembles n faulty lines in the gnu form under an address-space limit of
// 64 MiB, messages to a file; checks the run and returns its wall time in seconds.
double timeFaultyLines(int n) {
    TempDir dir;
    writeFile(dir / "prog.ASM", faultySource(n));
#if defined(__SANITIZE_ADDRESS__)
    const std::string limit = ":"; // an address space limit does not work under AddressSanitizer
#else
    const std::string limit = "ulimit -v 65536";
#endif
    RunOptions run;
    run.cwd = dir.path();
    auto start = std::chrono::steady_clock::now();
    RunResult result = runProgram(
        "/bin/sh",
        {"-c", limit + " && exec \"$0\" --error-format=gnu -o prog 2>messages", talbrinPath}, run);
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "");
    std::string head = faultyHead(n), tail = faultyTail(n);
    auto [fileHead, fileTail] = headAndTail(dir / "messages", head.size());
    EXPECT_EQ(fileHead, head);
    EXPECT_EQ(fileTail.substr(fileTail.size() - tail.size()), tail);
    std::printf("%d faulty lines: %.2f s, %ju bytes of messages\n", n, seconds.count(),
                static_cast<uintmax_t>(std::filesystem::file_size(dir / "messages")));
    return seconds.count();
}

TEST(TalbrinHostileGnu, AMillionFaultyLinesInLinearTimeAndBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    const int small = 10000; // the sanitizer build runs many times slower
#else
    const int small = 100000;
#endif
    double smallSeconds = timeFaultyLines(small);
    double largeSeconds = timeFaultyLines(small * 10);
    EXPECT_LT(largeSeconds, 15 * smallSeconds);
#if !defined(__SANITIZE_ADDRESS__)
    // The largest resident set of any child so far: at most that of the runs above.
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    std::printf("peak resident set: %ld KiB\n", usage.ru_maxrss);
    EXPECT_LT(usage.ru_maxrss, 64 * 1024);
#endif
}
