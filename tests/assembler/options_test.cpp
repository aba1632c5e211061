// The built talbrin's long options and -I, end to end in a fresh directory:
// --help and --version, every usage error of the new options in the classic
// and the gnu form, --defsym against the same source with its "NAME = VALUE"
// line written out, the include search of .include and .incbin, and the
// make rule of --MD with its escaping, refusals and removal.
#include "command_line.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using testsupport::joinArgs;
using testsupport::readFile;
using testsupport::readFileIfExists;
using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::writeFile;

const std::string talbrinPath = TALBRIN_PATH;

// The texts as the program prints them; README.md and talbrin(1) are checked
// against them elsewhere.
const std::string usageText = talbrin::usageText;
const std::string helpText = usageText + talbrin::longOptionsText;

// Files written into a fresh directory (name relative to it -> bytes).
using Files = std::map<std::string, std::string>;

// Runs the built talbrin with args in dir.
RunResult runIn(const TempDir &dir, const std::vector<std::string> &args) {
    RunOptions options;
    options.cwd = dir.path();
    return runProgram(talbrinPath, args, options);
}

void writeAll(const TempDir &dir, const Files &files) {
    for (const auto &[name, bytes] : files) {
        std::filesystem::create_directories((dir / name).parent_path());
        writeFile(dir / name, bytes);
    }
}

// The T lines of a REL file: the bytes the run emitted.
std::string codeLines(const std::string &rel) {
    std::string lines;
    size_t at = 0;
    while ((at = rel.find("\nT ", at)) != std::string::npos) {
        size_t end = rel.find('\n', at + 1);
        lines += rel.substr(at + 1, end - at);
        at = end;
    }
    return lines;
}

TEST(Options, HelpAndVersionAnswerOnStandardOutput) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{"--help"}, helpText},
        {{"--version"}, "talbrin V01.50\n"},
        // Whichever comes first acts, wherever it stands, before any fault.
        {{"--help", "--version"}, helpText},
        {{"--version", "--help"}, "talbrin V01.50\n"},
        {{"-k", "nothere", "--help"}, helpText},
        {{"--xyz", "--version"}, "talbrin V01.50\n"},
        {{"--error-format=gnu", "--defsym", "9x", "--version"}, "talbrin V01.50\n"},
        {{"-l", "prog", "--help"}, helpText},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(joinArgs(c.args));
        TempDir dir;
        writeFile(dir / "prog.ASM", "\t.byte 7\n");
        RunResult run = runIn(dir, c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
        EXPECT_FALSE(std::filesystem::exists(dir / "prog.LST")); // nothing created
    }
}

TEST(Options, UsageErrorsInBothForms) {
    struct Case {
        std::vector<std::string> args;
        std::string gnuLine; // the gnu form's line before the usage text ("" none)
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{"--xyz", "prog"}, "talbrin: error: unknown option '--xyz'"},
        {{"prog", "--help=yes"}, "talbrin: error: unknown option '--help=yes'"},
        {{"--", "prog"}, "talbrin: error: unknown option '--'"},
        {{"--md", "x.d", "prog"}, "talbrin: error: unknown option '--md'"},
        {{"-lz", "prog"}, "talbrin: error: unknown option letter 'z' in '-lz'"},
        {{"-lI", "dir", "prog"}, "talbrin: error: unknown option letter 'I' in '-lI'"},
        {{"-l--x", "prog"}, "talbrin: error: unknown option letter '-' in '-l--x'"},
        {{"prog", "--MD"}, "talbrin: error: option '--MD' needs a value"},
        {{"prog", "--MD="}, "talbrin: error: option '--MD' needs a file name"},
        {{"prog", "--defsym"}, "talbrin: error: option '--defsym' needs a value"},
        {{"prog", "-I"}, "talbrin: error: option '-I' needs a directory"},
        {{"prog", "-i", ""}, "talbrin: error: option '-i' needs a directory, not ''"},
        {{"--error-format", "gnu", "prog"},
         "talbrin: error: option '--error-format' needs a value: --error-format=gnu or "
         "--error-format=classic"},
        {{"--error-format=xml", "prog"},
         "talbrin: error: unknown message form 'xml' in '--error-format=xml': it is gnu or "
         "classic"},
        {{"--defsym", "9x=1", "prog"}, "talbrin: error: malformed --defsym '9x=1': '9x' is not a name"},
        {{"--defsym=.=1", "prog"}, "talbrin: error: malformed --defsym '.=1': '.' is not a name"},
        {{"--defsym", "=1", "prog"}, "talbrin: error: malformed --defsym '=1': '' is not a name"},
        {{"--defsym", "a-b=1", "prog"}, "talbrin: error: malformed --defsym 'a-b=1': 'a-b' is not a name"},
        {{"--defsym", "x=1F", "prog"},
         "talbrin: error: malformed --defsym 'x=1F': '1F' is not a number from -65535 to 65535"},
        {{"--defsym", "x=65536", "prog"},
         "talbrin: error: malformed --defsym 'x=65536': '65536' is not a number from -65535 to 65535"},
        {{"--defsym", "x=-65536", "prog"},
         "talbrin: error: malformed --defsym 'x=-65536': '-65536' is not a number from -65535 to "
         "65535"},
        {{"--defsym", "x=", "prog"},
         "talbrin: error: malformed --defsym 'x=': '' is not a number from -65535 to 65535"},
        {{"--defsym", "x=0x", "prog"},
         "talbrin: error: malformed --defsym 'x=0x': '0x' is not a number from -65535 to 65535"},
        {{"--defsym", "x=0b102", "prog"},
         "talbrin: error: malformed --defsym 'x=0b102': '0b102' is not a number from -65535 to 65535"},
        {{"--defsym", "x='ab'", "prog"},
         "talbrin: error: malformed --defsym 'x='ab'': ''ab'' is not a number from -65535 to 65535"},
        {{"--defsym", "x=12 ", "prog"},
         "talbrin: error: malformed --defsym 'x=12 ': '12 ' is not a number from -65535 to 65535"},
        {{"--defsym", "x=y", "prog"},
         "talbrin: error: malformed --defsym 'x=y': 'y' is not a number from -65535 to 65535"},
        // Quoted words are cut at 40 characters and escaped.
        {{"--\x01" + std::string(50, 'w'), "prog"},
         "talbrin: error: unknown option '--\\x01" + std::string(37, 'w') + "...'"},
        // The first fault is the one reported.
        {{"--xyz", "-k", "prog"}, "talbrin: error: unknown option '--xyz'"},
        {{}, "talbrin: error: no source file named"},
        {{"-l", "--MD", "x.d"}, "talbrin: error: no source file named"},
    };
    // clang-format on
    for (const Case &c : cases) {
        for (bool gnu : {false, true}) {
            std::vector<std::string> args = c.args;
            if (gnu)
                args.insert(args.begin(), "--error-format=gnu");
            SCOPED_TRACE(joinArgs(args));
            TempDir dir;
            writeFile(dir / "prog.ASM", "\t.byte 7\n");
            RunResult run = runIn(dir, args);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "\n");
            EXPECT_EQ(run.err, gnu ? c.gnuLine + "\n" + usageText + "\n" : usageText + "\n");
            EXPECT_FALSE(std::filesystem::exists(dir / "prog.REL"));
        }
    }
}

TEST(Options, LastErrorFormatHoldsAndOtherFaultsKeepTheirText) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::string seven[] = {"prog", "prog", "prog", "prog", "prog", "prog", "p7"};
    std::vector<std::string> sevenSources(std::begin(seven), std::end(seven));
    auto with = [&](std::vector<std::string> front) {
        front.insert(front.end(), sevenSources.begin(), sevenSources.end());
        return front;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{"--error-format=gnu", "--error-format=classic", "--xyz", "prog"}, usageText + "\n"},
        {{"--error-format=classic", "--xyz", "prog", "--error-format=gnu"},
         "talbrin: error: unknown option '--xyz'\n" + usageText + "\n"},
        // A malformed one does not change the form.
        {{"--error-format=gnu", "--error-format=xml", "prog"},
         "talbrin: error: unknown message form 'xml' in '--error-format=xml': it is gnu or classic\n" +
             usageText + "\n"},
        {with({}), "too many input files\n"},
        {with({"--error-format=gnu"}),
         "talbrin: error: too many input files: 'p7' would be the seventh\n"},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(joinArgs(c.args));
        TempDir dir;
        writeFile(dir / "prog.ASM", "\t.byte 7\n");
        RunResult run = runIn(dir, c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(Options, DefinedSymbolValues) {
    struct Case {
        std::string argument; // of --defsym
        std::string words;    // the bytes of ".word x, x2345678"
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"x=12", "0C 00 00 00"},
        {"x", "01 00 00 00"},
        {"x=0x1F", "1F 00 00 00"},
        {"x=1Fh", "1F 00 00 00"},
        {"x=0FFFFh", "FF FF 00 00"},
        {"x=0b101", "05 00 00 00"},
        {"x=0B0h", "B0 00 00 00"},   // a hexadecimal number, as in a source
        {"x=0d99", "63 00 00 00"},
        {"x=0o17", "0F 00 00 00"},
        {"x=0q17", "0F 00 00 00"},
        {"x=0@17", "0F 00 00 00"},
        {"x=017", "11 00 00 00"},    // decimal: a leading 0 is no octal sign
        {"x=65535", "FF FF 00 00"},
        {"x=-1", "FF FF 00 00"},
        {"x=-65535", "01 00 00 00"},
        {"x='a'", "61 00 00 00"},
        {"x='a '", "61 00 00 00"},
        {"x='\\n'", "0A 00 00 00"},
        {"x='\\101'", "41 00 00 00"},
        {"x='\xE9'", "E9 FF 00 00"}, // a byte above 7F, sign-extended as in a source
        {"x=-'a'", "9F FF 00 00"},
        {"X2345678_more=3", "00 00 03 00"}, // 8 significant characters, case ignored
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.argument);
        TempDir dir;
        writeFile(dir / "prog.ASM", "\t.radix x\n\t.word x, x2345678\n");
        RunResult run = runIn(dir, {"-o", "--defsym", c.argument, "prog"});
        EXPECT_EQ(run.status, 2); // the other word is undefined
        EXPECT_EQ(run.err, "u 0002\n");
        EXPECT_EQ(codeLines(readFile(dir / "prog.REL")), "T 00 00 " + c.words + "\n");
    }
}

// --defsym NAME=VALUE gives the REL and SYM files of the source with the line
// "NAME = VALUE" before its first line, and the same letters; the line is
// neither listed nor counted, so the console's line numbers are one lower.
TEST(Options, DefinedSymbolIsAnAssignmentBeforeTheFirstLine) {
    struct Case {
        std::vector<std::string> definitions; // --defsym arguments, in order
        std::string lines;                    // the same as source lines
        std::string source;
        std::string err; // console of the --defsym run
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{"size=10"}, "size = 10\n", "\t.blkb size\n\t.byte size\n", ""},
        // The last of two of the same name (case ignored) holds.
        {{"x=1", "X=2"}, "X = 2\n", "\t.byte x\n", ""},
        // A later "=" changes it; a use before it sees the new value.
        {{"x=5"}, "x = 5\n", "\t.byte x\nx = 7\n\t.byte x\n", ""},
        // .radix comes later: the value was read in decimal.
        {{"x=10"}, "x = 10\n", "\t.radix x\n\t.byte x, 10\n", ""},
        // A label of that name: what it raises after an "=" line.
        {{"x=3"}, "x = 3\n", "x:\tnop\n\tld a,#x\n", "p 0001\n"},
        // An assignment to a label is m; global with -a as any assigned symbol.
        {{"start=0x100"}, "start = 0x100\n", "\t.word start\n\t.globl start\n", ""},
        {{"ext=1"}, "ext = 1\n", "\tjp ext\n\t.if ext\n\tnop\n\t.endif\n", ""},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        for (const char *flags : {"-os", "-osa"}) {
            TempDir withOption, withLine;
            writeFile(withOption / "prog.ASM", c.source);
            writeFile(withLine / "prog.ASM", c.lines + c.source);
            std::vector<std::string> args{flags};
            for (const std::string &definition : c.definitions) {
                args.push_back("--defsym");
                args.push_back(definition);
            }
            args.push_back("prog");
            RunResult byOption = runIn(withOption, args);
            RunResult byLine = runIn(withLine, {flags, "prog"});
            EXPECT_EQ(byOption.status, byLine.status);
            EXPECT_EQ(byOption.err, c.err);
            EXPECT_EQ(readFile(withOption / "prog.REL"), readFile(withLine / "prog.REL"));
            EXPECT_EQ(readFile(withOption / "prog.SYM"), readFile(withLine / "prog.SYM"));
        }
    }
}

TEST(Options, DefinedSymbolIsNotListed) {
    TempDir dir, plain;
    writeFile(dir / "prog.ASM", "\t.byte 1\n");
    writeFile(plain / "prog.ASM", "\t.byte 1\n");
    RunResult run = runIn(dir, {"-l", "--defsym=unused=4", "prog"});
    EXPECT_EQ(run.status, 0);
    runIn(plain, {"-l", "prog"});
    // The same listing but for the symbol table, which lists the symbol.
    std::string listed = readFile(dir / "prog.LST");
    std::string without = readFile(plain / "prog.LST");
    std::string body = listed.substr(0, listed.find("Symbol Table"));
    EXPECT_EQ(body, without.substr(0, without.find("Symbol Table")));
    EXPECT_NE(listed.find("unused  =  0004"), std::string::npos) << listed;
}

TEST(Options, IncludeSearch) {
    struct Case {
        const char *what;
        Files files;                   // besides main.ASM
        std::string main;              // main.ASM, in dir/src unless named otherwise
        std::vector<std::string> args; // before the source name
        std::string source;            // the source name
        std::string code;              // T lines of the REL file
        std::string err;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"as written, from the working directory, first",
         {{"a.inc", "\t.byte 1\n"}, {"src/a.inc", "\t.byte 2\n"}, {"lib/a.inc", "\t.byte 3\n"}},
         "\t.include \"a.inc\"\n", {"-I", "lib"}, "src/main", "T 00 00 01\n", ""},
        {"beside the including file, before -I",
         {{"src/a.inc", "\t.byte 2\n"}, {"lib/a.inc", "\t.byte 3\n"}},
         "\t.include \"a.inc\"\n", {"-I", "lib"}, "src/main", "T 00 00 02\n", ""},
        {"-I directories in command-line order",
         {{"lib/a.inc", "\t.byte 3\n"}, {"lib2/a.inc", "\t.byte 4\n"}},
         "\t.include \"a.inc\"\n", {"-Ilib2/", "-i", "lib"}, "src/main", "T 00 00 04\n", ""},
        {"a name with a directory part, under -I",
         {{"lib/sys/a.inc", "\t.byte 5\n"}},
         "\t.include \"sys/a.inc\"\n", {"-I", "lib"}, "src/main", "T 00 00 05\n", ""},
        {"an include file's own include beside it",
         {{"lib/a.inc", "\t.byte 3\n\t.include \"b.inc\"\n"}, {"lib/b.inc", "\t.byte 6\n"}},
         "\t.include \"a.inc\"\n", {"-I", "lib"}, "src/main", "T 00 00 03 06\n", ""},
        {"not found: i, as before",
         {{"lib/a.inc", "\t.byte 3\n"}},
         "\t.include \"a.inc\"\n\t.byte 9\n", {}, "src/main", "T 00 00 09\n", "i 0001\n"},
        {"an absolute name is not searched for",
         {{"lib/a.inc", "\t.byte 3\n"}},
         "\t.include \"/a.inc\"\n\t.byte 9\n", {"-I", "lib"}, "src/main", "T 00 00 09\n",
         "i 0001\n"},
        {"a macro's .include looks beside the file of its definition",
         {{"lib/m.inc", "\t.macro get\n\t.include \"v.inc\"\n\t.endm\n"},
          {"lib/v.inc", "\t.byte 7\n"}},
         "\t.include \"m.inc\"\n\tget\n", {"-I", "lib"}, "src/main", "T 00 00 07\n", ""},
        {"a repeat block's .include likewise",
         {{"src/v.inc", "\t.byte 8\n"}},
         "\t.rept 2\n\t.include \"v.inc\"\n\t.endr\n", {}, "src/main", "T 00 00 08 08\n", ""},
        {".incbin: beside the including file, then -I",
         {{"src/d.bin", "AB"}, {"lib/e.bin", "C"}},
         "\t.incbin \"d.bin\"\n\t.incbin \"e.bin\"\n", {"-I", "lib"}, "src/main",
         "T 00 00 41 42 43\n", ""},
        // A directory of that name is no binary file: the search goes on.
        {".incbin: only a regular file counts as found",
         {{"d.bin/x", ""}, {"src/d.bin", "AB"}},
         "\t.incbin \"d.bin\"\n", {}, "src/main", "T 00 00 41 42\n", ""},
        {".include: a directory of that name is found, and cannot be read",
         {{"a.inc/x", ""}, {"src/a.inc", "\t.byte 2\n"}},
         "\t.include \"a.inc\"\n\t.byte 9\n", {}, "src/main", "T 00 00 09\n", "i 0001\n"},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeAll(dir, c.files);
        writeAll(dir, {{"src/main.ASM", c.main}});
        std::vector<std::string> args{"-o"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(c.source);
        RunResult run = runIn(dir, args);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(codeLines(readFile(dir / "src/main.REL")), c.code);
    }
}

TEST(Options, MakeRule) {
    struct Case {
        const char *what;
        Files files;
        std::vector<std::string> args;
        int status;
        std::string rule; // deps.d
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"outputs in the order REL, LST, SYM; inputs in first-opened order, each once",
         {{"prog.ASM", "\t.include \"b.inc\"\n\t.include \"a.inc\"\n\t.include \"b.inc\"\n"},
          {"two.ASM", "\t.incbin \"lib/d.bin\"\n\t.include \"a.inc\"\n"},
          {"a.inc", "\t.byte 1\n"}, {"b.inc", "\t.byte 2\n"}, {"lib/d.bin", "Z"}},
         {"-s", "-l", "-o", "--MD", "deps.d", "prog", "two.ASM"}, 0,
         "prog.REL prog.LST prog.SYM: prog.ASM two.ASM b.inc a.inc lib/d.bin\n"
         "b.inc:\na.inc:\nlib/d.bin:\n"},
        {"no outputs: the REL name the run would write",
         {{"src/prog.x.y", "\t.byte 1\n"}}, {"--MD=deps.d", "src/prog.x.y"}, 0,
         "src/prog.REL: src/prog.x.y\n"},
        {"files found by the search, named as opened",
         {{"src/prog.ASM", "\t.include \"a.inc\"\n\t.include \"b.inc\"\n"},
          {"src/a.inc", "\t.byte 1\n"}, {"lib/b.inc", "\t.byte 2\n"}},
         {"-o", "-I", "lib/", "--MD", "deps.d", "src/prog"}, 0,
         "src/prog.REL: src/prog.ASM src/a.inc lib/b.inc\nsrc/a.inc:\nlib/b.inc:\n"},
        {"a run with error letters writes its rule; a file not found is none of it",
         {{"prog.ASM", "\t.include \"a.inc\"\n\t.include \"none.inc\"\n\tbogus\n"},
          {"a.inc", "\t.byte 1\n"}},
         {"-o", "--MD", "deps.d", "prog"}, 2, "prog.REL: prog.ASM a.inc\na.inc:\n"},
        {"a source given twice and an include that is a source",
         {{"prog.ASM", "\t.include \"prog.ASM\"\n"}},
         {"-o", "--MD", "deps.d", "prog", "prog"}, 2, "prog.REL: prog.ASM\n"},
        {"blanks, $ and # are escaped",
         {{"my prog.ASM", "\t.include \"a $#.inc\"\n"}, {"a $#.inc", "\t.byte 1\n"}},
         {"-o", "--MD", "deps.d", "my prog"}, 0,
         "my\\ prog.REL: my\\ prog.ASM a\\ $$\\#.inc\na\\ $$\\#.inc:\n"},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeAll(dir, c.files);
        RunResult run = runIn(dir, c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(readFileIfExists(dir / "deps.d").value_or("(none)"), c.rule);
    }
}

// A run that ends with status 1 leaves no rule: a rule of an earlier run is removed.
TEST(Options, MakeRuleRefusedOrRemoved) {
    struct Case {
        const char *what;
        Files files;
        std::vector<std::string> args;
        std::string err;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"a line end in a name",
         {{"a\nb.ASM", "\t.byte 1\n"}}, {"-o", "--MD", "deps.d", "a\nb"},
         "deps.d: cannot write 'a\\x0Ab.REL' in a make rule (a TAB, a line end or ': ' in a "
         "name).\n"},
        {"a TAB in an include name",
         {{"prog.ASM", "\t.include \"a\tb.inc\"\n"}, {"a\tb.inc", "\t.byte 1\n"}},
         {"--MD", "deps.d", "prog"},
         "deps.d: cannot write 'a\\x09b.inc' in a make rule (a TAB, a line end or ': ' in a "
         "name).\n"},
        {"a colon followed by a blank",
         {{"prog.ASM", "\t.include \"a: b.inc\"\n"}, {"a: b.inc", "\t.byte 1\n"}},
         {"--MD", "deps.d", "prog"},
         "deps.d: cannot write 'a: b.inc' in a make rule (a TAB, a line end or ': ' in a "
         "name).\n"},
        {"a usage error", {{"prog.ASM", "\t.byte 1\n"}}, {"--MD", "deps.d", "prog", "-k"},
         usageText + "\n"},
        {"a usage error before --MD", {{"prog.ASM", "\t.byte 1\n"}}, {"-k", "prog", "--MD", "deps.d"},
         usageText + "\n"},
        {"a source that cannot be opened", {}, {"--MD", "deps.d", "prog"},
         "prog.ASM: cannot open.\n"},
        {"an output that cannot be created", {{"prog.ASM", "\t.byte 1\n"}, {"prog.REL/x", ""}},
         {"-o", "--MD", "deps.d", "prog"}, "prog.REL: cannot create.\n"},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeAll(dir, c.files);
        writeFile(dir / "deps.d", "stale: rule\n");
        RunResult run = runIn(dir, c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(std::filesystem::exists(dir / "deps.d"));
    }
}

// Failures found after the rule was written: an output or the standard
// output that cannot be written completely end the run with status 1, and
// the rule goes with it.
TEST(Options, MakeRuleRemovedAfterAFailedWrite) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    struct Case {
        const char *what;
        std::string command; // run by sh in the directory, $0 being talbrin
        std::string err;
    };
    const std::vector<Case> cases = {
        {"an output file on a full device",
         "ln -s /dev/full prog.LST && exec \"$0\" -l --MD deps.d prog",
         "prog.LST: cannot write.\n"},
        {"standard output on a full device", "exec \"$0\" -o --MD deps.d prog >/dev/full",
         "standard output: cannot write.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFile(dir / "prog.ASM", "\t.byte 1\n");
        RunOptions options;
        options.cwd = dir.path();
        RunResult run = runProgram("/bin/sh", {"-c", c.command, talbrinPath}, options);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(std::filesystem::exists(dir / "deps.d"));
    }
}

TEST(Options, MakeRuleFileThatCannotBeCreated) {
    TempDir dir;
    writeFile(dir / "prog.ASM", "\t.byte 1\n");
    RunResult run = runIn(dir, {"-o", "--MD", "none/deps.d", "prog"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "none/deps.d: cannot create.\n");
}

} // namespace
