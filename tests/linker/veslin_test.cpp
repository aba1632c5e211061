// End-to-end runs of the built veslin in temporary directories: the golden
// link of golden/main.ASM and golden/io.ASM (vectors in an ABS area, jr and
// calls between modules, a byte reference to a paged table, an overlaid area
// shared by both modules, -a placement), from the committed REL files and
// from talbrin in all three radixes; quillon's conversion of the HEX file;
// the command line's streams and statuses; and the output files on faults:
// none written, stale ones removed, a full device reported.
#include "command_line.h"
#include "driver.h"
#include "run_program.h"
#include "undeletable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::readTestData;
using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::writeFile;

// The build passes the three paths in as macros, so most tests start the real executables as child
// processes; only the tests that call veslin::run work inside the test process.
const std::string veslinPath = VESLIN_PATH;
const std::string talbrinPath = TALBRIN_PATH;
const std::string quillonPath = QUILLON_PATH;
// The usage text, as -h prints it and as it follows a usage error.
const std::string usage(veslin::usageText);

// The golden link's command line after the program name.
const std::vector<std::string> goldenArgs = {"-ism", "-a", "_CODE=100", "main", "io"};

// Makes dir the working directory of the child, so the bare names in args resolve there. Messages
// repeat names as they were given, which lets the expected texts hold "main.hex" and never a
// temporary path.
RunResult runIn(const TempDir &dir, const std::string &program,
                const std::vector<std::string> &args) {
    RunOptions options;
    options.cwd = dir.path();
    return runProgram(program, args, options);
}

// A directory holding the committed golden objects main.REL and io.REL.
void copyGoldenObjects(const TempDir &dir) {
    writeFile(dir / "main.REL", readTestData("linker/golden/main.REL"));
    writeFile(dir / "io.REL", readTestData("linker/golden/io.REL"));
}

// The names in dir, sorted, blank-separated.
std::string listing(const TempDir &dir) {
    // Every entry counts, including folders and symbolic links, so an exact comparison also
    // catches files that should not be there. The iterator's order is unspecified, hence the sort,
    // and each name is followed by a blank, so expected strings end in one.
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string &name : names)
        text += name + " ";
    return text;
}

// The arguments name modules without an extension, and the outputs take their base name from the
// first one, main. The listing at the end shows that the run left nothing beside the two requested
// outputs, for example no main.bin.
TEST(VeslinGolden, LinksTheCommittedObjects) {
    TempDir dir;
    copyGoldenObjects(dir);
    RunResult run = runIn(dir, veslinPath, goldenArgs);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(readFile(dir / "main.hex"), readTestData("linker/golden/main.hex"));
    EXPECT_EQ(readFile(dir / "main.map"), readTestData("linker/golden/main.map"));
    EXPECT_EQ(listing(dir), "io.REL main.REL main.hex main.map ");
}

// The radix changes only how the numbers in the object files are spelt, so all three rounds must
// reproduce the same golden files byte for byte. Each round has its own directory, so no object or
// output of an earlier radix can satisfy a later one.
TEST(VeslinGolden, LinksWhatTalbrinWritesInEachRadix) {
    for (const char *radix : {"-x", "-q", "-d"}) {
        SCOPED_TRACE(radix);
        TempDir dir;
        writeFile(dir / "main.ASM", readTestData("linker/golden/main.ASM"));
        writeFile(dir / "io.ASM", readTestData("linker/golden/io.ASM"));
        ASSERT_EQ(runIn(dir, talbrinPath, {radix, "-o", "main"}).status, 0);
        ASSERT_EQ(runIn(dir, talbrinPath, {radix, "-o", "io"}).status, 0);
        RunResult run = runIn(dir, veslinPath, goldenArgs);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(readFile(dir / "main.hex"), readTestData("linker/golden/main.hex"));
        EXPECT_EQ(readFile(dir / "main.map"), readTestData("linker/golden/main.map"));
    }
}

// The radix belongs to each object file and not to the link: main is read in the radix of -q and
// io in that of -d within one run, and the HEX file still equals the golden one.
TEST(VeslinGolden, ObjectsOfDifferentRadixesLinkTogether) {
    TempDir dir;
    writeFile(dir / "main.ASM", readTestData("linker/golden/main.ASM"));
    writeFile(dir / "io.ASM", readTestData("linker/golden/io.ASM"));
    ASSERT_EQ(runIn(dir, talbrinPath, {"-q", "-o", "main"}).status, 0);
    ASSERT_EQ(runIn(dir, talbrinPath, {"-d", "-o", "io"}).status, 0);
    RunResult run = runIn(dir, veslinPath, goldenArgs);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readFile(dir / "main.hex"), readTestData("linker/golden/main.hex"));
}

// An ISX file from (value, name) pairs in the order given.
std::string isxFile(const std::vector<std::pair<int, std::string>> &symbols) {
    // The braces build a string of seven characters that keeps its zero bytes; a plain literal
    // would end at the first zero. The symbol count follows with its low byte first, so six
    // symbols give 06 00.
    std::string isx = {1, 0, 0, 0, 0, 0, 4};
    isx.push_back(static_cast<char>(symbols.size() & 0xFF));
    isx.push_back(static_cast<char>(symbols.size() >> 8));
    for (const auto &[value, name] : symbols) {
        // One entry is a length byte, the name, two zero bytes and the value with its low byte
        // first. For entries at 0003 that is 07, the seven letters, 00 00, 03 00. The single
        // length byte limits names to 255 characters.
        isx.push_back(static_cast<char>(name.size()));
        isx += name;
        isx += std::string(2, '\0');
        isx.push_back(static_cast<char>(value & 0xFF));
        isx.push_back(static_cast<char>(value >> 8));
    }
    return isx;
}

TEST(VeslinGolden, QuillonConvertsTheHexToTheBinaryImage) {
    TempDir dir;
    copyGoldenObjects(dir);
    // -b asks for the binary beside the HEX file, and -s for the symbol lines. The linker's own
    // image can then be compared with the one quillon builds from main.hex, the only input it is
    // given.
    RunResult link = runIn(dir, veslinPath, {"-isb", "-a", "_CODE=100", "main", "io"});
    ASSERT_EQ(link.status, 0) << link.err;
    RunResult convert = runIn(dir, quillonPath, {"main.hex", "main.dx", "main.isx"});
    ASSERT_EQ(convert.status, 0) << convert.out;
    std::string image = readFile(dir / "main.bin");
    EXPECT_EQ(image.size(), 0x204u); // 0000 to the paged table's last byte at 0203
    EXPECT_EQ(readFile(dir / "main.dx"), image);
    // The symbols are expected in ascending order of value, the order of the symbol lines in the
    // HEX file. With _CODE placed at 0100, start gets exactly that address, while table falls on
    // the page boundary 0200.
    EXPECT_EQ(readFile(dir / "main.isx"), isxFile({{0x0003, "entries"},
                                                   {0x0100, "start"},
                                                   {0x011A, "putc"},
                                                   {0x011D, "done"},
                                                   {0x0124, "shared"},
                                                   {0x0200, "table"}}));
}

TEST(VeslinCommandLine, HelpVersionAndUsage) {
    TempDir dir;
    copyGoldenObjects(dir);
    writeFile(dir / "main.hex", "stale");
    // Help wins over the unknown -x that follows it, and below it also wins when it comes after a
    // module name. Requested help goes to the standard output with status 0; after a usage error
    // the same text goes to the standard error with status 2.
    RunResult help = runIn(dir, veslinPath, {"-h", "-x"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, usage);
    EXPECT_EQ(help.err, "");
    RunResult longHelp = runIn(dir, veslinPath, {"main", "--help"});
    EXPECT_EQ(longHelp.status, 0);
    EXPECT_EQ(longHelp.out, usage);
    RunResult version = runIn(dir, veslinPath, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "veslin 1.0\n");
    RunResult bad = runIn(dir, veslinPath, {"-x", "main"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "veslin: unknown option -x\n" + usage);
    RunResult none = runIn(dir, veslinPath, {});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "veslin: no object file\n" + usage);
    // A usage error touches no file, not even a stale output.
    EXPECT_EQ(readFile(dir / "main.hex"), "stale");
    EXPECT_EQ(listing(dir), "io.REL main.REL main.hex ");
}

// Calls run directly, without a program name in the arguments. The statuses differ by kind: 2 for
// a command line that cannot be understood, 1 for a run that fails, here because the object cannot
// be opened after .REL has been added to its name.
TEST(VeslinCommandLine, RunsInProcessWithTheStreamsGiven) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(veslin::run({"--version"}, out, err), 0);
    EXPECT_EQ(out.str(), "veslin 1.0\n");
    EXPECT_EQ(veslin::run({"-o"}, out, err), 2);
    EXPECT_EQ(err.str(), "veslin: option -o needs a value\n" + usage);
    // A string stream keeps what earlier runs wrote, so the third run gets a fresh one for its
    // exact comparison.
    std::ostringstream err2;
    EXPECT_EQ(veslin::run({"/nonexistent/x"}, out, err2), 1);
    EXPECT_EQ(err2.str(), "/nonexistent/x.REL: cannot open: No such file or directory\n");
}

// A stream that takes nothing: every write sets its badbit.
class RefusingStream : public std::ostream {
  public:
    // A stream built on a null buffer starts with badbit set, so nothing inserted into it arrives
    // anywhere and a later check of its state fails.
    RefusingStream() : std::ostream(nullptr) {}
};

// A lost --version text turns status 0 into 1, and the reason goes to the error stream. When the
// error stream itself refuses, there is nowhere left to explain, so only the status can be
// checked.
TEST(VeslinCommandLine, AStandardStreamThatTakesNothingFailsTheRun) {
    RefusingStream refusing;
    std::ostringstream err;
    EXPECT_EQ(veslin::run({"--version"}, refusing, err), 1);
    EXPECT_EQ(err.str(), "veslin: cannot write the standard output\n");
    std::ostringstream out;
    RefusingStream refusingErr;
    EXPECT_EQ(veslin::run({"/nonexistent/x"}, out, refusingErr), 1);
    RefusingStream refusingUsage;
    EXPECT_EQ(veslin::run({"-z"}, out, refusingUsage), 1); // 1 even over the usage status
}

TEST(VeslinOutputs, OutputNamesFollowTheBaseName) {
    TempDir dir;
    copyGoldenObjects(dir);
    fs::create_directory(dir / "out");
    // Also covers other spellings of the options: -b and -m joined in one argument, and the value
    // of -a attached to its letter. The base name given with -o may contain a folder and replaces
    // the one from the first module, here io.
    RunResult run = runIn(dir, veslinPath, {"-bm", "-a_CODE=100", "-o", "out/prog", "io", "main"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(dir / "out/prog.bin"));
    EXPECT_TRUE(fs::exists(dir / "out/prog.map"));
    EXPECT_FALSE(fs::exists(dir / "out/prog.hex")); // -b alone: no HEX file
    EXPECT_FALSE(fs::exists(dir / "io.hex"));
}

TEST(VeslinOutputs, AFaultWritesNothingAndRemovesStaleOutputs) {
    TempDir dir;
    copyGoldenObjects(dir);
    // All three files are outputs of the coming -ibm run, so all three must go, even though the
    // link fails before there is anything to put in them.
    for (const char *name : {"main.hex", "main.bin", "main.map"})
        writeFile(dir / name, "stale");
    fs::create_directory(dir / "io.map"); // a folder where an output would go stays
    // main alone: its references to io's symbols are undefined.
    RunResult run = runIn(dir, veslinPath, {"-ibm", "main"});
    EXPECT_EQ(run.status, 1);
    // One run reports all the faults it finds instead of stopping at the first. The overlap joins
    // the undefined names because no -a moves _CODE to 0100, away from the bytes at 0000-0002.
    EXPECT_EQ(run.err, "main.REL:4: undefined symbol table\n"
                       "main.REL:5: undefined symbol done\n"
                       "main.REL:6: undefined symbol entries\n"
                       "main.REL:7: undefined symbol putc\n"
                       "main.REL:16: addresses 0000-0002 already loaded from main.REL:14\n");
    EXPECT_EQ(listing(dir), "io.REL io.map main.REL ");
    // Only the outputs of this run are removed; a fault in reading removes them too.
    writeFile(dir / "main.hex", "stale");
    writeFile(dir / "main.bin", "stale");
    writeFile(dir / "bad.REL", "XL\nH 0 areas 0 global symbols\nZ\n");
    // No output option is given, so the HEX file is this run's output: main.hex goes, while the
    // stale main.bin stays because this run would not have written it.
    RunResult bad = runIn(dir, veslinPath, {"-o", "main", "bad", "io"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "bad.REL:3: unknown line kind 'Z'\n");
    EXPECT_EQ(listing(dir), "bad.REL io.REL io.map main.REL main.bin ");
    // Now the folder io.map stands where the map should go. Creating the file fails, and cleaning
    // up must not take the folder away either.
    RunResult io = runIn(dir, veslinPath, {"-m", "-a", "_CODE=100", "-o", "io", "main", "io"});
    EXPECT_EQ(io.status, 1);
    EXPECT_EQ(io.err, "io.map: cannot create: Is a directory\n");
    EXPECT_EQ(listing(dir), "bad.REL io.REL io.map main.REL main.bin ");
}

TEST(VeslinOutputs, AFullDeviceIsReportedAndEveryOutputRemoved) {
    TempDir dir;
    copyGoldenObjects(dir);
    // /dev/full can be opened, but writes to it fail for lack of space, so the fault appears while
    // writing and not while creating. Removing the output deletes the symbolic link and leaves the
    // device alone.
    fs::create_symlink("/dev/full", dir / "main.hex");
    RunResult run = runIn(dir, veslinPath, goldenArgs);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "main.hex: cannot write: No space left on device\n");
    EXPECT_EQ(listing(dir), "io.REL main.REL "); // the map, written in full, is removed too
    fs::create_symlink("/dev/full", dir / "main.map");
    fs::create_symlink("/dev/full", dir / "main.bin");
    // The first run removed the main.hex link, so this HEX file is an ordinary one. A failed
    // binary does not keep the map from being tried: both faults are reported, and the good HEX
    // file is removed with the rest.
    RunResult all = runIn(dir, veslinPath, {"-ibm", "-a", "_CODE=100", "main", "io"});
    EXPECT_EQ(all.status, 1);
    EXPECT_EQ(all.err, "main.bin: cannot write: No space left on device\n"
                       "main.map: cannot write: No space left on device\n");
    EXPECT_EQ(listing(dir), "io.REL main.REL ");
}

TEST(VeslinOutputs, AnOutputThatIsAnInputIsRefusedAndKept) {
    TempDir dir;
    copyGoldenObjects(dir);
    // The object is well formed, so the refusal can only come from the clash of names. An argument
    // that already has an extension is opened as it stands, and its base name io makes io.hex the
    // output as well.
    const std::string object = "XL\nH 1 areas 0 global symbols\nA _CODE size 1 flags 0\n"
                               "T 00 00 76\nR 00 00 00 00\n";
    writeFile(dir / "io.hex", object); // an object file named like the output
    RunResult run = runIn(dir, veslinPath, {"io.hex"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "io.hex: output file is also an input file\n");
    // The removal of stale outputs must make an exception here, or the failed run would delete the
    // user's object file.
    EXPECT_EQ(readFile(dir / "io.hex"), object);
}

// An area of size 0 loads no bytes, so the HEX file has no data record and starts with the end
// record. The absolute symbol k needs no area and is still listed.
TEST(VeslinOutputs, ALinkWithoutBytes) {
    TempDir dir;
    writeFile(dir / "e.REL",
              "XL\nH 1 areas 1 global symbols\nS k Def0042\nA _CODE size 0 flags 0\n");
    RunResult run = runIn(dir, veslinPath, {"-isb", "e"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir / "e.hex"), ":00000001FF\n; 0042 k\n");
    EXPECT_EQ(readFile(dir / "e.bin"), "");
}

TEST(VeslinOutputs, AStaleOutputThatCannotBeRemovedIsReported) {
    TempDir dir;
    copyGoldenObjects(dir);
    // The stale file gets a folder of its own because the guard may make the whole folder
    // read-only, and the objects must stay outside it.
    fs::create_directory(dir / "ro");
    writeFile(dir / "ro/out.hex", "stale");
    // Must come after the file is written and after dir is declared. Locals are destroyed in
    // reverse order, so the guard lifts the protection before the temporary directory goes.
    linktest::Undeletable guard(dir / "ro", dir / "ro/out.hex");
    if (!guard.ok)
        GTEST_SKIP() << "no way to make a file undeletable here";
    RunResult run = runIn(dir, veslinPath, {"-o", "ro/out", "main"}); // io's symbols undefined
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "main.REL:4: undefined symbol table\n"
                       "main.REL:5: undefined symbol done\n"
                       "main.REL:6: undefined symbol entries\n"
                       "main.REL:7: undefined symbol putc\n"
                       "main.REL:16: addresses 0000-0002 already loaded from main.REL:14\n"
                       "cannot remove ro/out.hex: " +
                           guard.reason + "\n");
}

// Writing both outputs would leave one file holding only one of the texts, so the run fails and
// names the later output, the map. Both names are gone afterwards, including the old file, unlike
// an input, which is kept.
TEST(VeslinOutputs, TwoOutputsThatAreOneFileAreRefused) {
    struct Row {
        const char *what;
        bool hardLink;
        bool targetExists;
    } rows[] = {
        {"a symbolic link to an output not written yet", false, false},
        {"a symbolic link to an old output", false, true},
        {"a hard link", true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        copyGoldenObjects(dir);
        if (row.targetExists)
            writeFile(dir / "x.hex", "old");
        // A hard link needs an existing target, so no row combines it with a missing one. The
        // symbolic link's target is relative to the link's own folder; in the first row it
        // dangles, and there is no file yet whose identity could be compared.
        if (row.hardLink)
            fs::create_hard_link(dir / "x.hex", dir / "x.map");
        else
            fs::create_symlink("x.hex", dir / "x.map");
        RunResult run =
            runIn(dir, veslinPath, {"-ism", "-a", "_CODE=100", "-o", "x", "main", "io"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "x.map: output file is the same file as x.hex\n");
        EXPECT_EQ(listing(dir), "io.REL main.REL ");
    }
}

TEST(VeslinCommandLine, ControlCharactersInNamesAndValuesAreShownEscaped) {
    TempDir dir;
    copyGoldenObjects(dir);
    // Control characters appear as \x and two upper-case hexadecimal digits, so a name cannot send
    // escape sequences to the terminal. An area that no module has gives status 1, since the value
    // itself is well formed.
    RunResult area = runIn(dir, veslinPath, {"-a", "\x1b[7mX=1", "-a_CODE=100", "main", "io"});
    EXPECT_EQ(area.status, 1);
    EXPECT_EQ(area.err, "veslin: -a \\x1B[7mX=1: no module has an area \\x1B[7mX\n");
    RunResult file = runIn(dir, veslinPath, {"main", "io", "\x1b]0;t\a.REL"});
    EXPECT_EQ(file.status, 1);
    EXPECT_EQ(file.err, "\\x1B]0;t\\x07.REL: cannot open: No such file or directory\n");
    // The folder no does not exist, which makes creating the output fail and brings the odd name
    // into a message of the writing stage.
    RunResult output =
        runIn(dir, veslinPath, {"-a", "_CODE=100", "-o", "no/\x1b[2J", "main", "io"});
    EXPECT_EQ(output.status, 1);
    EXPECT_EQ(output.err, "no/\\x1B[2J.hex: cannot create: No such file or directory\n");
    // Two arguments are wrong here, but only the first is reported. DEL in the second is never
    // reached.
    RunResult value = runIn(dir, veslinPath, {"-a", "\tX", "-\x7f", "main"});
    EXPECT_EQ(value.status, 2);
    EXPECT_EQ(value.err, "veslin: malformed -a value \"\\x09X\" (expected AREA=ADDR, ADDR "
                         "hexadecimal up to FFFF)\n" +
                             usage);
    RunResult letter = runIn(dir, veslinPath, {"-i\x1b", "main"});
    EXPECT_EQ(letter.err, "veslin: unknown option -\\x1B\n" + usage);
    // An empty argument is refused as a usage error instead of being taken for a module whose name
    // is just the extension.
    RunResult empty = runIn(dir, veslinPath, {"main", ""});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.err, "veslin: empty argument\n" + usage);
    EXPECT_EQ(listing(dir), "io.REL main.REL ");
}

} // namespace
