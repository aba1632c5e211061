// The gnu form of every message: one row per cause with a small source or
// command line and the whole line it gives on standard error; a cause
// without a row fails the test, so no cause can go without its gnu text.
// Then the gnu form over every fixture: the same outputs and status as the
// classic form, only the messages differ; and the long options.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_line.h"
#include "diagnostics.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using morvel::Cause;
using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::writeFile;

// Fails with status 1, as an assembler that finds errors does.
constexpr const char *FailingTool = "#!/bin/sh\nexit 1\n";

// count lines of text.
std::string lines(const std::string &text, int count) {
    // A count of zero or less gives an empty string, since the loop body never runs.
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// An empty source means no prog.m is written. An empty shell marks a row that is never run: its
// text comes from directLine instead. The line is given without its final LF, which the test adds
// when it compares a real run.
struct Row {
    Cause cause;
    std::string source; // prog.m; none when empty
    std::string shell;  // sh -c with the program as $0, in the directory of prog.m
    std::string line;   // the whole standard error
};

// Both tests use these rows. The first runs each command and compares its message; the second
// takes only the sources and runs them under its own options.
std::vector<Row> causeRows() {
    // The program replaces the shell through exec, so nothing of the shell's own follows the
    // message. The trailing blank matters, because the rows append their options directly.
    const std::string gnu = "exec \"$0\" --error-format=gnu ";
    // The text is 237 characters long and its LF the 238th. In the step store a line also takes CR
    // LF and a NUL, so 240 places: 17 lines fill 4080, and the 18th would need 4320 of 4096. As 18
    // is below 32, the store overflows before the line table does.
    const std::string step = "\tld hl," + std::string(230, 'n') + "\n";
    return {
        {Cause::MissingToken, "\ta <<x 1\n", gnu + "-S prog.m", "prog.m:1:6: error: missing '='"},
        {Cause::MissingGroupEnd, "\tgoto (x\n", gnu + "-S prog.m",
         "prog.m:1:9: error: missing ')' before the end of the line"},
        {Cause::MissingIdentifier, "\t= 1\n", gnu + "-S prog.m",
         "prog.m:1:2: error: missing identifier '='"},
        {Cause::IllegalOperator, "\ta }\n", gnu + "-S prog.m",
         "prog.m:1:4: error: illegal operator '}'"},
        {Cause::SameOperands, "\ta = a;\n", gnu + "-S prog.m",
         "prog.m:1:7: error: both operands are the same and ';' is not + - & | ^ * or /"},
        {Cause::MissingFunctionBrace, "main() nop\n", gnu + "-S prog.m",
         "prog.m:1:8: error: missing '{' after the function name, found 'nop'"},
        {Cause::MisplacedBreak, "\tbreak\n", gnu + "-S prog.m",
         "prog.m:1:2: error: break outside a loop or switch"},
        {Cause::IllegalCondition, "\tif (q) nop;\n", gnu + "-S prog.m",
         "prog.m:1:6: error: illegal condition 'q'"},
        {Cause::IllegalCompareOperator, "\tif (a = 5) nop;\n\t)\n", gnu + "-S prog.m",
         "prog.m:1:8: error: illegal compare operator '='"},
        {Cause::NestingOverflow, lines("\twhile (z) {\n", 17), gnu + "-S prog.m",
         "prog.m:17:2: fatal error: nesting deeper than 16 statements"},
        {Cause::NestingUnderflow, "\tswitch (a) {\n\tdefault:\n\tcase 1:\n\t}\n", gnu + "-S prog.m",
         "prog.m:4:2: fatal error: more statements closed than opened (a case after default?)"},
        {Cause::StepStoreOverflow, "\tfor (; z; {\n" + lines(step, 18) + "\t}) nop\n",
         gnu + "-S prog.m",
         "prog.m:19: fatal error: the steps of the open for statements hold more than 4 KiB"},
        {Cause::StepLineOverflow, "\tfor (; z; {\n" + lines("\tnop;\n", 33) + "\t}) nop\n",
         gnu + "-S prog.m",
         "prog.m:34: fatal error: the steps of the open for statements hold more than 32 lines"},
        {Cause::StatementDepthOverflow, lines("f() {\n", 300), gnu + "-S prog.m",
         "prog.m:257: fatal error: statements nested deeper than 256"},
        {Cause::UnclosedBlock, "\twhile (z) {\n\tnop;\n", gnu + "-S prog.m",
         "prog.m:1:12: warning: '{' is not closed before the end of the file"},
        {Cause::CannotOpenSource, "", gnu + "-S nothere",
         "nothere.m: error: cannot open: No such file or directory"},
        {Cause::CannotCreateAsm, "\tnop\n", "mkdir prog.asm; " + gnu + "-S prog.m",
         "prog.asm: error: cannot create: Is a directory"},
        {Cause::BadExtension, "", gnu + "x.exe",
         "x.exe: error: bad extension: .exe and .com files are neither translated nor assembled"},
        {Cause::SameFile, "", "",
         "prog.m: error: the source and its assembly file are the same file"},
        {Cause::TooManyObjects, "",
         gnu + "-e a1.obj a2.obj a3.obj a4.obj a5.obj a6.obj a7.obj "
               "a8.obj a9.obj a10.obj a11.obj",
         "a11.obj: error: too many object files (11): a link takes at most 10"},
        {Cause::CannotRead, "", "mkdir dir.m; " + gnu + "-S dir.m",
         "dir.m: error: cannot read: Is a directory"},
        {Cause::CannotWrite, "\tnop\n", "ln -s /dev/full prog.asm; " + gnu + "-S prog.m",
         "prog.asm: error: cannot write: No space left on device"},
        {Cause::CannotWriteOutput, "\tnop\n", gnu + "-S prog.m >/dev/full",
         "morvel: error: cannot write standard output: No space left on device"},
        {Cause::ToolFailed, "\tnop\n", gnu + "prog.m",
         "morvel: error: 'optasm' failed with status 1"},
        {Cause::ToolNotStarted, "\tnop\n", "PATH=/nonexistent " + gnu + "prog.m",
         "morvel: error: 'optasm' cannot be started: No such file or directory"},
        {Cause::ToolLost, "", "", "morvel: error: lost 'optasm': Interrupted system call"},
        {Cause::OutOfMemory, "", "ln -s /dev/zero zero.m; ulimit -v 40000; " + gnu + "-S zero.m",
         "morvel: fatal error: out of memory"},
        {Cause::UnknownOption, "", gnu + "-x prog.m", "morvel: error: unknown option '-x'"},
        {Cause::NoFileName, "", gnu + "-S", "morvel: error: no file name"},
        {Cause::BadOptionValue, "", gnu + "--error-format=xml prog.m",
         "morvel: error: bad value in '--error-format=xml': the message form is gnu or classic"},
    };
}

// The lines that cannot be brought about from outside: formatted directly.
std::string directLine(Cause cause) {
    // Whatever a cause does not set stays zero or empty. With no file name the line starts with
    // the program's name, as the ToolLost row shows.
    morvel::Report report{cause, {}, 0, 0, {}, {}};
    if (cause == Cause::SameFile)
        report.file = "prog.m";
    if (cause == Cause::ToolLost) {
        // The detail ends up between the quotes and the reason after the last colon: "lost
        // 'optasm': Interrupted system call".
        report.detail = "optasm";
        report.reason = "Interrupted system call";
    }
    // The line comes back without an LF, so it is compared with the row as it stands.
    return morvel::messageLine(morvel::ErrorFormat::Gnu, report);
}

TEST(MessagesTest, EveryCauseHasItsGnuLine) {
    std::vector<Row> rows = causeRows();
    // A set, so a cause may have several rows without upsetting the check.
    std::set<int> covered;
    for (const Row &row : rows)
        covered.insert(static_cast<int>(row.cause));
    // This walk needs the causes to be numbered from 0 without gaps up to CauseCount. It uses
    // EXPECT rather than ASSERT, so one run names every cause that lacks a row.
    for (std::size_t cause = 0; cause < morvel::CauseCount; ++cause)
        EXPECT_TRUE(covered.count(static_cast<int>(cause))) << "no row for cause " << cause;

    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        // Only SameFile and ToolLost take this path.
        if (row.shell.empty()) {
            EXPECT_EQ(directLine(row.cause), row.line);
            continue;
        }
#if defined(__SANITIZE_ADDRESS__)
        // The row still counts as covered, because the set was filled before this loop.
        if (row.cause == Cause::OutOfMemory)
            continue; // a virtual-memory limit cannot work under AddressSanitizer
#endif
        // Each row needs a directory of its own: some make prog.asm a directory or a link, which
        // would spoil the rows after them.
        TempDir dir;
        fs::create_directory(dir / "tools");
        writeFile(dir / "tools" / "optasm", FailingTool);
        // The script needs execute permission. Without it the tool could not be started, and the
        // ToolFailed row would not get its status 1.
        fs::permissions(dir / "tools" / "optasm", fs::perms::owner_all);
        if (!row.source.empty())
            writeFile(dir / "prog.m", row.source);
        RunOptions run;
        // Running inside the directory keeps the file names in the messages short and the same on
        // every run, "prog.m" and not a temporary path.
        run.cwd = dir.path();
        // The tools directory comes first so that optasm is the failing script; the system
        // directories stay for the mkdir and ln of some rows. The ToolNotStarted row replaces this
        // PATH in its own command.
        run.extraEnv = {"PATH=" + (dir / "tools").string() + ":/usr/bin:/bin"};
        // The argument after the script becomes $0, which is how the rows reach the program
        // without knowing its path.
        RunResult result = runProgram("/bin/sh", {"-c", row.shell, MORVEL_PATH}, run);
        // The whole of standard error is compared, so a second message or a stray line from the
        // shell fails the row too.
        EXPECT_EQ(result.err, row.line + "\n");
    }
}

// A classic run and a gnu run of every fixture, and of every source of the
// rows above, leave the same files, the same status and the same console but
// for the error lines.
TEST(MessagesTest, TheGnuFormChangesOnlyTheMessages) {
    std::vector<std::string> sources;
    for (const char *root : {"", "../examples"})
        for (const auto &entry :
             fs::recursive_directory_iterator(testsupport::testDataPath(root).lexically_normal()))
            if (entry.is_regular_file() && entry.path().extension() == ".m")
                sources.push_back(testsupport::readFile(entry.path()));
    // A wrong data path would leave nothing to compare and the test would pass idly. The check
    // stands before the row sources are added, as they would hide that.
    ASSERT_GE(sources.size(), 4u);
    for (const Row &row : causeRows())
        if (!row.source.empty())
            sources.push_back(row.source);
    for (const std::string &source : sources) {
        // Each string goes unquoted into the shell command, so "-S -r -t" arrives as three
        // arguments.
        for (const char *options : {"-S", "-S -l", "-S -r -t", "-v"}) {
            SCOPED_TRACE(source.substr(0, 60) + " " + options);
            // Index 0 is the classic run and index 1 the gnu run, in both arrays.
            std::string asmText[2];
            RunResult results[2];
            for (int gnu = 0; gnu < 2; ++gnu) {
                // A new directory for each form: a prog.asm left by the classic run could
                // otherwise pass for the output of a gnu run that wrote none.
                TempDir dir;
                writeFile(dir / "prog.m", source);
                RunOptions run;
                run.cwd = dir.path();
                std::string form = gnu ? "--error-format=gnu " : "";
                results[gnu] = runProgram(
                    "/bin/sh", {"-c", "exec \"$0\" " + form + options + " prog.m", MORVEL_PATH},
                    run);
                // A run that leaves no prog.asm counts as an empty text, so sources that stop
                // early are compared as well.
                asmText[gnu] = testsupport::readFileIfExists(dir / "prog.asm").value_or("");
            }
            EXPECT_EQ(asmText[1], asmText[0]);
            EXPECT_EQ(results[1].status, results[0].status);
            // The classic error lines leave the console; the gnu ones are on stderr.
            std::string kept;
            std::size_t start = 0;
            // Only lines ended by LF are collected. Text after the last LF would be missing from
            // kept, so the comparison relies on the console ending with a full line.
            for (std::size_t end; (end = results[0].out.find('\n', start)) != std::string::npos;
                 start = end + 1) {
                // The LF is taken along, so kept can be compared byte for byte. For example
                // "prog.m\n" stays, while "prog.m(1):*** Error Illegal Operator (})***\n" is
                // dropped.
                std::string line = results[0].out.substr(start, end - start + 1);
                if (line.find(":*** Error ") == std::string::npos)
                    kept += line;
            }
            EXPECT_EQ(results[1].out, kept);
            // The classic form must leave standard error empty; the gnu text there is checked by
            // the test above.
            EXPECT_EQ(results[0].err, "");
        }
    }
}

TEST(MessagesTest, LongOptions) {
    const std::string usage = std::string(morvel::UsageText) + "\n";
    const std::string banner = "Morvel80 Structured Assembly Compiler  Release 0.01\n"
                               "Copyright (C) the Morvel80 developers. All rights reserved.\n";
    // The arguments go straight to the program without a shell, so each string is exactly one
    // argument.
    struct LongRow {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    // The first of --version and --help decides, even after an unknown -x. The last valid
    // --error-format holds, and a bad value leaves the earlier form in force, so the xml row is
    // reported in gnu form. Sources that cannot be opened add up in the status: x.m and --help.m
    // give 2, x.m alone gives 1.
    const std::vector<LongRow> rows = {
        {{"--help"}, 0, usage + std::string(morvel::LongOptionsText) + "\n", ""},
        {{"-S", "--version", "--help", "x.m"}, 0, "morvel 0.01\n", ""},
        {{"-x", "--help"}, 0, usage + std::string(morvel::LongOptionsText) + "\n", ""},
        // after the first file name an argument is a file name
        {{"-S", "x.m", "--help"},
         2,
         banner + "x.m\ncannot open 'x.m'.\n--help.m\ncannot open '--help.m'.\n",
         ""},
        {{"--error-format=gnu", "--error-format=classic", "-S", "x.m"},
         1,
         banner + "x.m\ncannot open 'x.m'.\n",
         ""},
        {{"--error-format=gnu", "--error-format=xml"},
         1,
         banner + usage,
         "morvel: error: bad value in '--error-format=xml': the message form is gnu or classic\n"},
        {{"--error-format", "x.m"}, 1, banner + usage, ""},
        {{"--error-format=gnu", "--xyz", "x.m"},
         1,
         banner + usage,
         "morvel: error: unknown option '--xyz'\n"},
    };
    for (const LongRow &row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        // The directory stays empty, so x.m is certain not to exist and the "cannot open" texts
        // can be expected.
        TempDir dir;
        RunOptions run;
        run.cwd = dir.path();
        RunResult result = runProgram(MORVEL_PATH, row.args, run);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(result.err, row.err);
    }
}

} // namespace
