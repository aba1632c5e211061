// Driver: the command line (option groups, usage text, file limits, file
// names), several files as one program, line input (pieces of 127
// characters, CR LF, a last line without newline), where the symbol tables
// go, and the exit status including output files that cannot be written and
// inputs that cannot be read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "command_line.h"
#include "talbrin_harness.h"

namespace {

using namespace talbrintest;

// What a usage error prints on standard error: the usage text and a line end.
const std::string usageText = std::string(talbrin::usageText) + "\n";

const std::string demoRel = "XL\nH 1 areas 0 global symbols\nA _CODE size 1 flags 0\n"
                            "T 00 00 07\nR 00 00 00 00\n";

TEST(Driver, UsageAndFatalMessages) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{}, usageText},
        {{"-lo"}, usageText},
        {{"-", "-"}, usageText},
        {{"-lz", "prog"}, usageText},
        {{"prog", "-k"}, usageText},
        {{"nothere"}, "nothere.ASM: cannot open.\n"},
        {{"nothere.z80"}, "nothere.z80: cannot open.\n"},
        {{"prog", "prog", "prog", "prog", "prog", "prog", "prog"}, "too many input files\n"},
        {{"-o", "prog", "prog", "prog", "nothere"}, "nothere.ASM: cannot open.\n"},
        // The line is read left to right: a source before a fault is opened first.
        {{"-l", "nothere", "-k"}, "nothere.ASM: cannot open.\n"},
        {{"nothere", "prog", "prog", "prog", "prog", "prog", "prog"}, "nothere.ASM: cannot open.\n"},
        {{"-k", "nothere"}, usageText},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(testsupport::joinArgs(c.args));
        TempDir dir;
        writeFile(dir / "prog.ASM", "\t.byte 7\n");
        Outcome run = runIn(dir, c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "\n");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.rel, ""); // nothing is assembled
        EXPECT_FALSE(std::filesystem::exists(dir / "prog.LST"));
        EXPECT_FALSE(std::filesystem::exists(dir / "nothere.LST"));
    }
}

TEST(Driver, AConsoleThatCannotBeWrittenEndsWithStatusOne) {
    TempDir dir;
    writeFile(dir / "prog.ASM", "\t.byte 7\n\tbogus\n");
    WorkingDirectory inDir(dir.path());
    std::ostringstream out, err;
    out.setstate(std::ios::badbit); // a full or closed standard output
    EXPECT_EQ(talbrin::run({"-o", "prog"}, out, err), 1);
    EXPECT_EQ(err.str(), "o 0002\nstandard output: cannot write.\n");
    std::ostringstream out2, err2;
    err2.setstate(std::ios::badbit); // the error lines are lost
    EXPECT_EQ(talbrin::run({"-o", "prog"}, out2, err2), 1);
    EXPECT_EQ(out2.str(), "\n");
    std::ostringstream out3, err3;
    EXPECT_EQ(talbrin::run({"-o", "prog"}, out3, err3), 2);
}

TEST(Driver, OptionGroupsAndOutputFiles) {
    struct Case {
        std::vector<std::string> args;
        bool lst, rel, sym; // files expected
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{"-LO", "prog"}, true, true, false},
        {{"-l", "-o", "prog"}, true, true, false},
        {{"prog", "-s"}, false, false, true},
        {{"-", "prog", "-lOs", "-"}, true, true, true},
        {{"-dqxgaf", "prog"}, false, false, false},
        {{"prog", "prog2", "-o"}, false, true, false},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(testsupport::joinArgs(c.args));
        TempDir dir;
        writeFile(dir / "prog.ASM", "\t.byte 7\n");
        writeFile(dir / "prog2.ASM", "");
        Outcome run = runIn(dir, c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(std::filesystem::exists(dir / "prog.LST"), c.lst);
        EXPECT_EQ(std::filesystem::exists(dir / "prog.REL"), c.rel);
        EXPECT_EQ(std::filesystem::exists(dir / "prog.SYM"), c.sym);
        EXPECT_FALSE(std::filesystem::exists(dir / "prog2.REL"));
        if (c.rel) {
            EXPECT_EQ(run.rel, demoRel);
        }
    }
}

TEST(Driver, OutputsAreCreatedAsTheCommandLineNamesThem) {
    // The outputs of options before the first source are created as soon as
    // it is open, so a later fault leaves them empty; options given only after
    // it create theirs once every source is open and the line had no fault.
    struct Case {
        std::vector<std::string> args;
        std::string err;
        bool lst, rel; // files left behind
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{"-l", "prog", "nothere"}, "nothere.ASM: cannot open.\n", true, false},
        {{"-l", "prog", "-o", "-k"}, usageText, true, false},
        {{"prog", "-lo", "nothere"}, "nothere.ASM: cannot open.\n", false, false},
        {{"-o", "prog", "prog", "prog", "prog", "prog", "prog", "prog"}, "too many input files\n", false, true},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(testsupport::joinArgs(c.args));
        TempDir dir;
        writeFile(dir / "prog.ASM", "\t.byte 7\n");
        Outcome run = runIn(dir, c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(std::filesystem::exists(dir / "prog.LST"), c.lst);
        EXPECT_EQ(std::filesystem::exists(dir / "prog.REL"), c.rel);
        EXPECT_EQ(run.rel, "");
    }
}

TEST(Driver, EachLetterFCounts) {
    // One f flags relocatable bytes with a back-quote, two or more by mode letter.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-l"}, "   0000 00 00 "},
        {{"-lf"}, "   0000`00`00 "},
        {{"-f", "-l", "-F"}, "   0000r00s00 "},
        {{"-lff"}, "   0000r00s00 "},
        {{"-lfff"}, "   0000r00s00 "},
    };
    for (const auto &[options, row] : cases) {
        SCOPED_TRACE(options.size());
        TempDir dir;
        writeFile(dir / "prog.ASM", "lab:\t.word lab\n");
        std::vector<std::string> args = options;
        args.push_back("prog");
        Outcome run = runIn(dir, args);
        EXPECT_NE(run.lst.find("\n" + row), std::string::npos) << run.lst;
    }
}

TEST(Driver, FileNamesLookAtTheLastComponentOnly) {
    TempDir dir;
    std::filesystem::create_directories(dir / "src.d");
    writeFile(dir / "src.d" / "prog.z80", "\t.byte 7\n");
    writeFile(dir / "a.b.c", "\t.byte 7\n");
    writeFile(dir / "averyverylongname.ASM", "\t.byte 7\n");
    writeFile(dir / "plain.ASM", "\t.byte 7\n");
    struct Case {
        std::string arg;
        std::string rel; // the REL file it writes
    };
    const Case cases[] = {
        {"src.d/prog.z80", "src.d/prog.REL"},
        {"a.b.c", "a.REL"},
        {"averyverylongname", "averyverylongname.REL"},
        {"./plain", "plain.REL"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arg);
        Outcome run = runIn(dir, {"-o", c.arg});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readIfPresent(dir / c.rel), demoRel);
    }
}

TEST(Driver, FilesFormOneProgram) {
    // Two files and an include: one location counter, one symbol table,
    // conditionals and temporary-label scope running on, line numbers counted
    // over all files.
    TempDir dir;
    writeFile(dir / "prog.ASM", "first:\t.byte 1\n1$:\t.if 1\n");
    writeFile(dir / "second.ASM",
              "\t.include \"part.inc\"\n\t.endif\n\t.word 1$, first\n\tbogus\n");
    writeFile(dir / "part.inc", "\t.byte 2\n\tjunk\n");
    Outcome run = runIn(dir, {"-o", "prog", "second"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "o 0005\no 0008\n");
    EXPECT_EQ(run.rel, "XL\nH 1 areas 0 global symbols\nA _CODE size 6 flags 0\n"
                       "T 00 00 01 02 01 00 00 00\nR 00 00 00 00 00 04 00 00 00 06 00 00\n");
}

TEST(Driver, LineInput) {
    std::string comment127 = ";" + std::string(126, 'x');
    struct Case {
        std::string source;
        std::string err; // console: "bogus" marks the line being counted
    };
    const std::vector<Case> cases = {
        // a 134-character line is two lines: 127 characters, then the rest
        {comment127 + "\t.byte 7\nbogus\n", "o 0003\n"},
        // a line of exactly 127 characters is followed by an empty line
        {comment127 + "\nbogus\n", "o 0003\n"},
        {comment127 + "\r\nbogus\r\n", "o 0003\n"},
        {";" + std::string(125, 'x') + "\r\nbogus\r\n", "o 0002\n"},
        // CR LF line ends read as LF; a CR elsewhere stays in the line
        {"\t.byte 7\r\n\r\nbogus\r\n", "o 0003\n"},
        {"\t.byte 7\rx\n", "q 0001\n"},
        // a last line without newline is assembled
        {"bogus\n\t.byte 7", "o 0001\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        TempDir dir;
        writeFile(dir / "prog.ASM", c.source);
        Outcome run = runIn(dir, {"-o", "prog"});
        EXPECT_EQ(run.err, c.err);
        if (c.source.find(".byte 7") != std::string::npos) {
            EXPECT_EQ(run.rel, demoRel);
        }
    }
}

TEST(Driver, SymbolTablesGoToTheSymbolFileOrTheListing) {
    TempDir dir;
    writeFile(dir / "prog.ASM", "lab:\t.byte 7\n");
    Outcome both = runIn(dir, {"-ls", "prog"});
    EXPECT_EQ(both.lst.find("Symbol Table"), std::string::npos);
    EXPECT_NE(both.sym.find("Symbol Table"), std::string::npos);
    EXPECT_NE(both.sym.find("lab"), std::string::npos);
    std::filesystem::remove(dir / "prog.SYM");
    Outcome listOnly = runIn(dir, {"-l", "prog"});
    EXPECT_NE(listOnly.lst.find("Symbol Table"), std::string::npos);
    EXPECT_EQ(listOnly.sym, "");
}

TEST(Driver, ErrorsStillWriteCompleteOutputs) {
    TempDir dir;
    writeFile(dir / "prog.ASM", "\t.byte und\n\t.byte 7\n");
    Outcome run = runIn(dir, {"-los", "prog"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "u 0001\n");
    EXPECT_EQ(run.rel, "XL\nH 1 areas 0 global symbols\nA _CODE size 2 flags 0\n"
                       "T 00 00 00 07\nR 00 00 00 00\n");
    EXPECT_NE(run.lst.find("\t.byte 7"), std::string::npos);
    EXPECT_NE(run.sym.find("Area Table"), std::string::npos);
}

TEST(Driver, OutputThatCannotBeWrittenIsFatal) {
    TempDir dir;
    writeFile(dir / "prog.ASM", "\t.byte 7\n");
    std::filesystem::create_symlink("/dev/full", dir / "prog.REL");
    Outcome full = runIn(dir, {"-o", "prog"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "prog.REL: cannot write.\n");

    std::filesystem::remove(dir / "prog.REL");
    std::filesystem::create_directory(dir / "prog.LST");
    Outcome dirOutput = runIn(dir, {"-l", "prog"});
    EXPECT_EQ(dirOutput.status, 1);
    EXPECT_EQ(dirOutput.err, "prog.LST: cannot create.\n");
}

TEST(Driver, SourceThatCannotBeReadIsFatal) {
    // A directory opens but cannot be read: as the first source nothing is
    // created, as a later one nothing is assembled.
    TempDir dir;
    writeFile(dir / "prog.ASM", "\t.byte 7\n");
    std::filesystem::create_directory(dir / "dir.ASM");
    Outcome first = runIn(dir, {"-o", "dir"});
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(first.out, "\n");
    EXPECT_EQ(first.err, "dir.ASM: cannot read.\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "dir.REL"));
    Outcome second = runIn(dir, {"-o", "prog", "dir"});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "dir.ASM: cannot read.\n");
    EXPECT_EQ(second.rel, "");
}

TEST(Driver, SourceThatCannotBeRewoundIsFatal) {
    // A FIFO is read once; it cannot be rewound for the next pass, which would
    // otherwise read it as empty. A thread writes it while the run reads it.
    TempDir dir;
    const std::filesystem::path fifo = dir / "prog.ASM";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::thread writer([&fifo] {
        int fd = ::open(fifo.c_str(), O_WRONLY); // waits for a reader
        if (fd >= 0) {
            const char text[] = "\t.byte 7\n";
            EXPECT_EQ(::write(fd, text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
            ::close(fd);
        }
    });
    Outcome run = runIn(dir, {"-o", "prog"});
    // Should the run not have opened the FIFO, a reader of our own lets the writer finish.
    int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    writer.join();
    if (release >= 0)
        ::close(release);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "prog.ASM: cannot read.\n");
    EXPECT_EQ(run.rel, "");
}

// The kernel refuses a read of /proc/self/pagemap whose size is not a
// multiple of 8: a file read through it gives a first block of 64 KiB of NUL
// bytes, then a read error part way through. True where it behaves so.
bool pagemapFailsPartWay() {
    int fd = ::open("/proc/self/pagemap", O_RDONLY);
    if (fd < 0)
        return false;
    std::vector<char> block(65536);
    bool fails = ::read(fd, block.data(), 65536) == 65536 && ::read(fd, block.data(), 65532) < 0;
    ::close(fd);
    return fails;
}

TEST(Driver, ReadErrorPartWayIsNoEndOfFile) {
    if (!pagemapFailsPartWay())
        GTEST_SKIP() << "this host gives no read error part way through /proc/self/pagemap";
    // A source: fatal, nothing assembled.
    TempDir dir;
    writeFile(dir / "prog.ASM", "\t.byte 7\n");
    std::filesystem::create_symlink("/proc/self/pagemap", dir / "part.ASM");
    Outcome source = runIn(dir, {"-o", "prog", "part"});
    EXPECT_EQ(source.status, 1);
    EXPECT_EQ(source.err, "part.ASM: cannot read.\n");
    EXPECT_EQ(source.rel, "");
    // An include file: the lines read before the error are assembled (517
    // pieces of NUL bytes); then i on a console line of its own, with the
    // number of the last line read, and reading goes on in the including file.
    Outcome include = assemble("\t.include '/proc/self/pagemap'\n\t.byte 7\n");
    EXPECT_EQ(include.status, 2);
    EXPECT_EQ(include.err, "i 0518\n");
    EXPECT_EQ(include.rel, demoRel);
}

} // namespace
