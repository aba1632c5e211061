// Tests of morvel's driver in a temporary directory. Runs that start optasm
// or tlink use the real program with stand-ins for them first (and alone) on
// PATH; the stand-ins log their arguments, so the exact command lines, the
// files kept or deleted, the messages and the exit statuses can be checked.
// The other runs call the driver in process on string streams.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_line.h"
#include "driver.h"
#include "file_names.h"
#include "run_program.h"
#include "translation_runner.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::writeFile;

// What a usage error prints after the banner: the usage text and a line end.
const std::string UsageText = std::string(morvel::UsageText) + "\n";

// Logs its arguments and whether the named assembly file exists; fails with
// status 3 for the files listed in OPTASM_FAIL.
constexpr const char *OptasmScript = R"(#!/bin/sh
{ printf 'optasm'; for a in "$@"; do printf ' [%s]' "$a"; done
  if [ -f "$2" ]; then echo ' found'; else echo ' absent'; fi; } >> tool.log
case " $OPTASM_FAIL " in *" $2 "*) exit 3;; esac
exit 0
)";

// Logs its arguments; exits with TLINK_STATUS.
constexpr const char *TlinkScript = R"(#!/bin/sh
{ printf 'tlink'; for a in "$@"; do printf ' [%s]' "$a"; done; echo; } >> tool.log
exit ${TLINK_STATUS:-0}
)";

// One accepted line and the assembly it becomes, shared by the tests where the content of the
// source doesn't matter. The text after the # passes through with its leading space, behind a tab,
// and sits between an opening and a closing CR LF.
constexpr const char *OrgSource = "# org 100h\n";
constexpr const char *OrgAssembly = "\r\n\t org 100h\r\n\r\n";

class DriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(tools());
        writeTool(tools() / "optasm", OptasmScript);
        writeTool(tools() / "tlink", TlinkScript);
    }

    fs::path tools() const { return dir.path() / "tools"; }
    fs::path file(const std::string &name) const { return dir / name; }

    static void writeTool(const fs::path &path, const char *script) {
        writeFile(path, script);
        fs::permissions(path, fs::perms::owner_all);
    }

    // Runs morvel in the temporary directory with only the stand-ins on PATH.
    RunResult run(const std::vector<std::string> &args, std::vector<std::string> env = {}) {
        testsupport::RunOptions options;
        options.cwd = dir.path();
        options.extraEnv = std::move(env);
        // pathValue is read at the time of the run, so a test can point PATH elsewhere by changing
        // it before calling run().
        options.extraEnv.push_back("PATH=" + pathValue);
        return testsupport::runProgram(MORVEL_PATH, args, options);
    }

    // Runs morvel in process, in the temporary directory, for the runs that
    // start no outside program.
    RunResult runHere(const std::vector<std::string> &args) {
        std::ostringstream out;
        std::ostringstream err;
        RunResult result;
        {
            // Relative names in the arguments resolve against this directory. The inner block ends
            // the object's lifetime as soon as the driver returns, before the results are
            // collected.
            morveltest::WorkingDirectory inDir(dir.path());
            result.status = morvel::run(args, out, err);
        }
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    // Standard output after the two banner lines, whose shape is checked.
    static std::string afterBanner(const std::string &out) {
        // The banner ends at the second line feed. If the first is missing, npos is carried over
        // to second, so one check below covers both a missing and an incomplete banner.
        std::size_t first = out.find('\n');
        std::size_t second = first == std::string::npos ? first : out.find('\n', first + 1);
        if (second == std::string::npos) {
            ADD_FAILURE() << "no banner in: " << out;
            return out;
        }
        std::string line = out.substr(0, first);
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        EXPECT_EQ(line.rfind("Morvel80", 0), 0u) << line;
        EXPECT_TRUE(line.ends_with("Release 0.01")) << line;
        // The two line feeds are exactly 1 apart when nothing stands between them, so a greater
        // distance means the second line has text.
        EXPECT_GT(second - first, 1u) << "second banner line is empty";
        return out.substr(second + 1);
    }

    std::string toolLog() const {
        return testsupport::readFileIfExists(file("tool.log")).value_or("");
    }

    // Must stay declared before pathValue: members are initialized in order of declaration, and
    // pathValue's initializer calls tools(), which uses dir.
    TempDir dir;
    std::string pathValue = tools().string();
};

TEST_F(DriverTest, UsageWhenNoFileOrABadOption) {
    // Covers no arguments at all, valid options with no file name, an unknown letter and a lone
    // dash.
    const std::vector<std::vector<std::string>> rows = {
        {}, {"-S"}, {"-x", "prog"}, {"-", "prog"}, {"-S", "-q"}, {"-e", "-r", "-l"}};
    // The source exists, so the rows naming prog fail because of their option and not for want of
    // a file. The missing prog.asm afterwards shows that nothing was translated first.
    writeFile(file("prog.m"), OrgSource);
    for (const auto &args : rows) {
        SCOPED_TRACE(testing::PrintToString(args));
        RunResult result = runHere(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(afterBanner(result.out), UsageText);
    }
    EXPECT_FALSE(fs::exists(file("prog.asm")));
    EXPECT_EQ(toolLog(), "");
}

TEST_F(DriverTest, SourceIsTranslatedAssembledAndItsAssemblyDeleted) {
    writeFile(file("prog.m"), OrgSource);
    RunResult result = run({"prog"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(afterBanner(result.out), "prog.m\n");
    EXPECT_EQ(toolLog(), "optasm [/ml] [prog.asm] [;] found\n");
    EXPECT_FALSE(fs::exists(file("prog.asm")));
    EXPECT_TRUE(fs::exists(file("prog.m")));
}

TEST_F(DriverTest, TranslateOnlyKeepsTheAssembly) {
    // The result must equal that of the same line with its line feed, so the end of the file has
    // to close the last line too.
    writeFile(file("prog.m"), "# org 100h"); // last line without a line feed
    RunResult result = runHere({"-s", "prog"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(afterBanner(result.out), "prog.m\n");
    EXPECT_EQ(readFile(file("prog.asm")), OrgAssembly);
    EXPECT_EQ(toolLog(), "");
}

TEST_F(DriverTest, NamesReachTheToolsUnchangedAndUncut) {
    // A shell would split this name at the space and the semicolon and expand the rest. The
    // brackets in the log mark where each argument begins and ends, so such a change would show.
    std::string odd = "my prog;$HOME`x`";
    // With its extension the name has 204 characters, still below the usual limit of 255 for one
    // file name.
    std::string longName(200, 'n');
    writeFile(file(odd + ".m"), OrgSource);
    writeFile(file(longName + ".m"), OrgSource);
    RunResult result = run({odd, longName});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(toolLog(), "optasm [/ml] [" + odd + ".asm] [;] found\n" + "optasm [/ml] [" +
                             longName + ".asm] [;] found\n");
    EXPECT_FALSE(fs::exists(file(odd + ".asm")));
    EXPECT_FALSE(fs::exists(file(longName + ".asm")));
}

// The executable takes its name from the first file, and the objects keep the order of the
// arguments whether they come from a source, an assembly file or directly.
TEST_F(DriverTest, LinkTakesEveryObjectInOrder) {
    writeFile(file("main.m"), OrgSource);
    writeFile(file("io.asm"), "\tnop\r\n");
    RunResult result = run({"-e", "main.m", "io.asm", "lib.obj"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(afterBanner(result.out), "main.m\n");
    EXPECT_EQ(toolLog(), "optasm [/ml] [main.asm] [;] found\n"
                         "optasm [/ml] [io.asm] [;] found\n"
                         "tlink [main.obj] [io.obj] [lib.obj] [,] [main.exe] [,NUL;]\n");
    EXPECT_FALSE(fs::exists(file("main.asm")));
    // io.asm was supplied by the user, so it must survive, whereas main.asm was generated by the
    // run and is deleted.
    EXPECT_TRUE(fs::exists(file("io.asm")));
}

TEST_F(DriverTest, ExecutableNames) {
    struct Row {
        std::vector<std::string> args;
        std::string link;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {{"-eprog", "a"}, "tlink [a.obj] [,] [prog.exe] [,NUL;]\n"},
        {{"-Eprog.bin", "a"}, "tlink [a.obj] [,] [prog.exe] [,NUL;]\n"},
        {{"-eprog.long", "a"}, "tlink [a.obj] [,] [prog.long.exe] [,NUL;]\n"},
        {{"-cthing", "a.obj"}, "tlink [a.obj] [,] [a.exe] [,NUL;]\n"},
        {{"-e", "sub.d/a.obj"}, "tlink [sub.d/a.obj] [,] [sub.d/a.exe] [,NUL;]\n"},
        {{"-e", "-S", "-e", "x.obj"}, "tlink [x.obj] [,] [x.exe] [,NUL;]\n"},
    };
    // clang-format on
    writeFile(file("a.m"), OrgSource);
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        fs::remove(file("tool.log"));
        RunResult result = run(row.args);
        EXPECT_EQ(result.status, 0);
        std::string log = toolLog();
        std::size_t link = log.find("tlink");
        // Drops the optasm line that rows with a source log before the link. Without a link the
        // whole log is compared, so a failure shows what did run.
        EXPECT_EQ(link == std::string::npos ? log : log.substr(link), row.link);
    }
}

TEST_F(DriverTest, OtherExtensionsAreSourcesAndOptionsEndAtTheFirstName) {
    writeFile(file("src.c"), OrgSource);
    // The second -S follows a file name and is therefore a name itself: it gets .m like other
    // names without an extension, and failing to open it accounts for the status of 1.
    RunResult result = runHere({"-S", "src.c", "-S"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(afterBanner(result.out), "src.c\n-S.m\ncannot open '-S.m'.\n");
    EXPECT_EQ(readFile(file("src.asm")), OrgAssembly);
}

TEST_F(DriverTest, TranslateOnlyPassesOverAssemblyAndObjects) {
    // Neither file exists, yet the status is 0: with -S these classes are skipped without being
    // opened or listed.
    RunResult result = runHere({"-S", "x.asm", "y.OBJ"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(afterBanner(result.out), "");
    EXPECT_EQ(toolLog(), "");
}

TEST_F(DriverTest, ExecutablesAndComFilesAreRefused) {
    RunResult result = runHere({"a.exe", "b.COM"});
    // Each refused file adds one to the exit status, and the second is still reported after the
    // first.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(afterBanner(result.out), "Bad extention 'a.exe'\nBad extention 'b.COM'\n");
}

TEST_F(DriverTest, FailedAssemblyKeepsItsFileAndStopsTheLink) {
    writeFile(file("good.m"), OrgSource);
    writeFile(file("bad.m"), OrgSource);
    RunResult result = run({"-e", "good", "bad"}, {"OPTASM_FAIL=bad.asm"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(toolLog(), "optasm [/ml] [good.asm] [;] found\noptasm [/ml] [bad.asm] [;] found\n");
    EXPECT_FALSE(fs::exists(file("good.asm")));
    // The generated file is deleted after a successful assembly but stays after a failed one.
    EXPECT_EQ(readFile(file("bad.asm")), OrgAssembly);
}

TEST_F(DriverTest, FailedLinkCounts) {
    RunResult result = run({"-e", "a.obj"}, {"TLINK_STATUS=4"});
    // The tool's own status of 4 is not passed on; a failed link counts as one failure.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(toolLog(), "tlink [a.obj] [,] [a.exe] [,NUL;]\n");
}

TEST_F(DriverTest, TenObjectsAtMost) {
    std::vector<std::string> args = {"-e"};
    // Twelve objects against a limit of ten: o11 and o12 each draw a message with their running
    // number and count as a failure, and no link follows.
    for (int i = 1; i <= 12; ++i) {
        std::string name = "o";
        name += std::to_string(i);
        args.push_back(name + ".obj");
    }
    RunResult result = runHere(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(afterBanner(result.out), "Too many .obj files.(11)\nToo many .obj files.(12)\n");
    EXPECT_EQ(toolLog(), "");
}

TEST_F(DriverTest, StatusIsCappedAt255) {
    // 300 refused files make 300 failures. An exit status keeps just its low 8 bits, so 300 would
    // appear as 44, and 256 would even look like success.
    std::vector<std::string> args(300, "x.exe");
    RunResult result = runHere(args);
    EXPECT_EQ(result.status, 255);
}

TEST_F(DriverTest, ToolThatCannotStartIsNamedAndCounts) {
    writeFile(file("prog.m"), OrgSource);
    // This copy could be run, so the failure below shows that the current directory is not
    // searched when PATH doesn't name it.
    writeTool(file("optasm"), OptasmScript); // in the current directory only
    fs::create_directory(file("empty"));
    pathValue = file("empty").string();
    RunResult result = run({"prog"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(afterBanner(result.out), "prog.m\ncannot run 'optasm': No such file or directory\n");
    EXPECT_EQ(toolLog(), "");
    // The translation itself succeeded, but with no assembly done its output is kept.
    EXPECT_TRUE(fs::exists(file("prog.asm")));
}

// The assembly goes to the console and the commands are printed rather than run. They use con in
// place of the assembly's name, while the executable is still named after prog.
TEST_F(DriverTest, ViewModeShowsTextAndCommands) {
    writeFile(file("prog.m"), OrgSource);
    RunResult result = runHere({"-v", "-e", "prog"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(afterBanner(result.out), std::string("prog.m\n") + OrgAssembly +
                                           "optasm /ml con ; \n"
                                           "tlink con.obj , prog.exe ,NUL; \n");
    EXPECT_EQ(toolLog(), "");
    EXPECT_FALSE(fs::exists(file("prog.asm")));
    EXPECT_FALSE(fs::exists(file("con")));
}

TEST_F(DriverTest, FilesThatCannotBeOpened) {
    // Makes the output of dir.m impossible to open although its source is fine, so the two names
    // fail on different sides: nofile at its source, dir at its assembly.
    fs::create_directory(file("dir.asm"));
    writeFile(file("dir.m"), OrgSource);
    RunResult result = runHere({"-S", "nofile", "dir"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(afterBanner(result.out),
              "nofile.m\ncannot open 'nofile.m'.\ndir.m\ncannot open 'dir.asm'.\n");
}

TEST_F(DriverTest, ASourceThatCannotBeReadIsAFailure) {
    // A directory opens for reading, but reading it fails: that is no empty source.
    fs::create_directory(file("prog.m"));
    writeFile(file("good.m"), OrgSource);
    struct Row {
        std::vector<std::string> args;
        // In the last row good.m is still translated and assembled after prog fails, but the
        // failure prevents the link.
        std::string tools; // what the stand-ins were asked to do
    };
    const std::vector<Row> rows = {
        {{"-S", "prog"}, ""},
        {{"prog"}, ""},
        {{"-e", "prog", "good"}, "optasm [/ml] [good.asm] [;] found\n"}, // no link
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        fs::remove(file("tool.log"));
        // Each row must produce this file anew; one left by the previous row would satisfy the
        // last check on its own.
        fs::remove(file("prog.asm"));
        RunResult result = run(row.args);
        EXPECT_EQ(result.status, 1);
        std::string console = "prog.m\n";
        if (row.args.back() == "good")
            console += "good.m\n";
        EXPECT_EQ(afterBanner(result.out), console);
        // Read failures go to standard error, unlike the messages about files that cannot be
        // opened, which the other tests find on standard output.
        EXPECT_EQ(result.err, "cannot read 'prog.m': Is a directory\n");
        EXPECT_EQ(toolLog(), row.tools);
        EXPECT_EQ(readFile(file("prog.asm")), "\r\n\r\n"); // left as written, not deleted
    }
}

TEST_F(DriverTest, AssemblyThatCannotBeWrittenIsAFailure) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    writeFile(file("prog.m"), OrgSource);
    // Opening this device succeeds and writing to it fails for lack of space, so the error has to
    // be noticed on writing or flushing, not on opening.
    fs::create_symlink("/dev/full", file("prog.asm"));
    RunResult result = runHere({"-e", "prog"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "cannot write 'prog.asm': No space left on device\n");
    EXPECT_EQ(toolLog(), "");
}

TEST_F(DriverTest, TranslationErrorsAreCountedAndNotAssembled) {
    writeFile(file("prog.m"), "\t+\n\t)\n# org 100h\n");
    RunResult result = runHere({"-e", "prog"});
    // Two errors in one source count as one failure, so the status is 1 although the summary
    // reports 2.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(afterBanner(result.out), "prog.m\n"
                                       "prog.m(1):*** Error Missing Identifier (+)***\n"
                                       "prog.m(2):*** Error Missing Identifier ())***\n"
                                       "\n 2 Error(s)\n");
    EXPECT_EQ(readFile(file("prog.asm")), OrgAssembly);
    EXPECT_EQ(toolLog(), "");
}

TEST_F(DriverTest, LabelNumbersRunOnAcrossFiles) {
    writeFile(file("a.m"), "\twhile (z) nop;\n");
    writeFile(file("b.m"), "\twhile (z) nop;\n");
    RunResult result = runHere({"-S", "a", "b"});
    EXPECT_EQ(result.status, 0);
    // The loop in b.m has number 001 because a.m has already used one. Numbers restarted for each
    // file would give both the same labels, which could clash when the objects are linked
    // together.
    EXPECT_EQ(readFile(file("b.asm")),
              "\r\n__wh001:\r\n\tjp\tnz,\t__ew001\r\n\tnop\r\n\tjp\t__wh001\r\n__ew001:\r\n\r\n");
}

// The order of options matters: -r after -l drops the line tags, -l after -r keeps both, and a
// second -r cancels the first. With -t a space replaces the tabs before the instruction, and
// remarks carry the line number.
TEST_F(DriverTest, LineTagsAndRemarks) {
    fs::create_directory(file("sub"));
    writeFile(file("sub/prog.m"), "\tnop;\n");
    struct Row {
        std::vector<std::string> options;
        std::string assembly;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {{"-l"}, "\r\n\tnop\t\t\t;~sub/prog.m(1)\r\n\r\n"},
        {{"-l", "-t"}, "\r\n nop;~sub/prog.m(1)\r\n\r\n"},
        {{"-l", "-r"}, "\r\n;\tnop;\r\n\tnop\r\n\r\n"},
        {{"-r", "-l"}, "\r\n;\tnop;\r\n\tnop\t\t\t;~sub/prog.m(1)\r\n\r\n"},
        {{"-r", "-t"}, "\r\n;1:\t\t\t\t\tnop;\r\n nop\r\n\r\n"},
        {{"-r", "-r"}, "\r\n\tnop\r\n\r\n"},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.options));
        std::vector<std::string> args = row.options;
        // The first name ends the options, so -S and the file go after those of the row.
        args.insert(args.end(), {"-S", "sub/prog"});
        RunResult result = runHere(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(readFile(file("sub/prog.asm")), row.assembly);
    }
}

TEST_F(DriverTest, FatalErrorEndsTheRunWithStatus9) {
    std::string source;
    for (int i = 0; i < 17; ++i)
        source += "\twhile (z) {\n";
    writeFile(file("a.m"), source);
    writeFile(file("b.m"), OrgSource);
    RunResult result = runHere({"-e", "a", "b"});
    EXPECT_EQ(result.status, 9);
    EXPECT_EQ(afterBanner(result.out),
              "a.m\na.m(17):*** Error  FATAL>  (NESTING LEVEL OVERFLOW(16))***\n");
    // b.m is not even listed on the console: a fatal error abandons the remaining files as well as
    // the current one.
    EXPECT_FALSE(fs::exists(file("b.asm")));
    EXPECT_EQ(toolLog(), "");
}

TEST_F(DriverTest, FullStepLineTableIsFatal) {
    std::string step;
    // One statement more than the table's 32. They all stand on the first line, hence the 1 in the
    // message.
    for (int i = 0; i < 33; ++i)
        step += " inc a;";
    writeFile(file("a.m"), "\tfor (; nz; {" + step + " }) nop;\n");
    RunResult result = runHere({"-S", "a"});
    EXPECT_EQ(result.status, 9);
    EXPECT_EQ(afterBanner(result.out),
              "a.m\na.m(1):*** Error  FATAL>  ( 'FOR' LINE TABLE OVERFLOW(32))***\n");
}

// What one run of the driver in process wrote to its two streams.
struct StreamRun {
    // Starts at a value that no row expects, until the driver's result replaces it.
    int status = -1;
    std::string console; // messages
    std::string errors;  // failures to read or write a file
};

// Unlike runHere(), this leaves the working directory alone, so callers pass full paths, and those
// appear in the messages.
StreamRun runInProcess(const std::vector<std::string> &args) {
    std::ostringstream console;
    std::ostringstream errors;
    StreamRun run;
    run.status = morvel::run(args, console, errors);
    run.console = console.str();
    run.errors = errors.str();
    return run;
}

TEST_F(DriverTest, InProcessMessagesAndFileFailuresGoToTheirStreams) {
    // The argument is given without .m; the driver adds it, so this is the name its messages must
    // show.
    std::string source = file("dir").string() + ".m";
    fs::create_directory(source);
    std::string fatal = file("deep").string() + ".m";
    std::string deep;
    for (int i = 0; i < 17; ++i)
        deep += "\twhile (z) {\n";
    writeFile(fatal, deep);
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string console; // after the banner
        std::string errors;
    };
    // The last row puts the unreadable source after the fatal one. Its empty error text shows that
    // the run ended before reaching it.
    const std::vector<Row> rows = {
        {{"-x"}, 1, UsageText, ""},
        {{"-S", file("dir").string()},
         1,
         source + "\n",
         "cannot read '" + source + "': Is a directory\n"},
        {{"-S", fatal, source},
         9,
         fatal + "\n" + fatal + "(17):*** Error  FATAL>  (NESTING LEVEL OVERFLOW(16))***\n",
         ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        StreamRun run = runInProcess(row.args);
        EXPECT_EQ(run.status, row.status);
        EXPECT_EQ(afterBanner(run.console), row.console);
        EXPECT_EQ(run.errors, row.errors);
    }
}

// What counts is the text after the last dot of the final path component, in either case. Dots in
// directory names are ignored, and a trailing dot gives an unknown extension rather than none.
TEST(FileNameTest, ClassifyExtension) {
    struct Row {
        const char *name;
        morvel::FileClass expected;
    };
    // clang-format off
    const Row rows[] = {
        {"prog", morvel::ClassNone},      {"prog.m", morvel::ClassSource},
        {"PROG.M", morvel::ClassSource},  {"a.asm", morvel::ClassAsm},
        {"a.b.Asm", morvel::ClassAsm},    {"a.OBJ", morvel::ClassObject},
        {"a.exe", morvel::ClassExe},      {"a.com", morvel::ClassCom},
        {"src.c", morvel::ClassOther},    {"a.", morvel::ClassOther},
        {"../src/prog", morvel::ClassNone}, {"./prog", morvel::ClassNone},
        {"dir.m/prog", morvel::ClassNone}, {"dir.x/prog.obj", morvel::ClassObject},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(morvel::classifyExtension(row.name), row.expected);
    }
}

// Extensions of none, one or three characters after the dot are replaced, while the four of
// prog.long are kept as part of the name. In a.b.c just the last part changes, and a dot in a
// directory name is left alone.
TEST(FileNameTest, ReplaceExtension) {
    struct Row {
        const char *name;
        const char *ext;
        const char *expected;
    };
    const Row rows[] = {
        {"prog", ".exe", "prog.exe"},
        {"prog.bin", ".exe", "prog.exe"},
        {"prog.m", ".asm", "prog.asm"},
        {"prog.long", ".exe", "prog.long.exe"},
        {"prog.", ".m", "prog.m"},
        {"a.b.c", ".asm", "a.b.asm"},
        {"../src/prog", ".asm", "../src/prog.asm"},
        {"dir.x/prog", ".asm", "dir.x/prog.asm"},
        {"con", ".obj", "con.obj"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // replaceExtension changes its argument in place, so each row works on its own copy.
        std::string name = row.name;
        morvel::replaceExtension(name, row.ext);
        EXPECT_EQ(name, row.expected);
    }
}

} // namespace
