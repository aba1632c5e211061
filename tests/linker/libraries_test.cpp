// Libraries on the built veslin: archives made by binutils' ar and from
// bytes, which members join (the rounds rule, library order, transitive
// joins, references back to an earlier library), the map section, the
// command line (-l, -L, libraries by path or by content), the faults of
// members and of archives, and a random comparison: objects and libraries
// link to the same HEX file, binary image and symbol lines as the objects
// followed by exactly the members that must join, given as object files.
#include "archive_bytes.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using linktest::MemberBytes;
using testsupport::readFile;
using testsupport::readFileIfExists;
using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::writeFile;

const std::string veslinPath = VESLIN_PATH;

RunResult veslinIn(const TempDir &dir, const std::vector<std::string> &args) {
    RunOptions options;
    options.cwd = dir.path();
    return runProgram(veslinPath, args, options);
}

// A module of one _CODE part: the byte tag, then one word per name it refers
// to (the name's address); each name it defines labels the tag.
std::string moduleText(const std::vector<std::string> &defines,
                       const std::vector<std::string> &refers, int tag) {
    char line[128];
    std::snprintf(line, sizeof line, "XL\nH 1 areas %zX global symbols\nA _CODE size %zX flags 0\n",
                  defines.size() + refers.size(), 1 + 2 * refers.size());
    std::string text = line;
    for (const std::string &name : defines)
        text += "S " + name + " Def0000\n";
    for (const std::string &name : refers)
        text += "S " + name + " Ref0000\n";
    std::snprintf(line, sizeof line, "T 00 00 %02X", tag & 0xFF);
    text += line;
    for (std::size_t r = 0; r < refers.size(); ++r)
        text += " 00 00";
    text += "\nR 00 00 00 00";
    for (std::size_t r = 0; r < refers.size(); ++r) {
        std::snprintf(line, sizeof line, " 02 %02zX %02zX 00", 3 + 2 * r, defines.size() + r);
        text += line;
    }
    return text + "\n";
}

// Runs ar rc ARCHIVE FILES... in dir.
void runAr(const TempDir &dir, const std::vector<std::string> &args) {
    RunOptions options;
    options.cwd = dir.path();
    std::vector<std::string> arArgs = {"rc"};
    arArgs.insert(arArgs.end(), args.begin(), args.end());
    RunResult ar = runProgram("/usr/bin/ar", arArgs, options);
    ASSERT_EQ(ar.status, 0) << ar.err;
}

// main refers to puts, puts to putc; unused is needed by nobody and defines
// a name that main defines too, and an area that no other module has.
void writeMonitorLibrary(const TempDir &dir) {
    fs::create_directory(dir / "lib");
    writeFile(dir / "main.REL", moduleText({"main", "start"}, {"puts"}, 0x10));
    writeFile(dir / "lib/putc.REL", moduleText({"putc"}, {}, 0x20));
    writeFile(dir / "lib/puts.REL", moduleText({"puts", "putsz"}, {"putc"}, 0x30));
    writeFile(dir / "lib/unused.REL", "XL\nH 2 areas 1 global symbols\nA _CODE size 1 flags 0\n"
                                      "S start Def0000\nA SPARE size 1 flags 0\nT 00 00 40\n"
                                      "R 00 00 00 00\n");
    runAr(dir, {"lib/libmon.a", "lib/putc.REL", "lib/puts.REL", "lib/unused.REL"});
}

TEST(Libraries, AnArArchiveGivesOnlyTheMembersNeeded) {
    TempDir dir;
    writeMonitorLibrary(dir);
    RunResult plain =
        veslinIn(dir, {"-isb", "-o", "plain", "main", "lib/putc.REL", "lib/puts.REL"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    RunResult run = veslinIn(dir, {"-ismb", "-lmon", "main", "-L", "lib"}); // -L after its -l
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(dir / "main.hex"), readFile(dir / "plain.hex"));
    EXPECT_EQ(readFile(dir / "main.bin"), readFile(dir / "plain.bin"));
    std::string map = readFile(dir / "main.map");
    EXPECT_EQ(map.substr(map.find("\nMembers")),
              "\nMembers from libraries\n"
              "Member                  Name      Referred to by\n"
              "lib/libmon.a(putc.REL)  putc      "
              "lib/libmon.a(puts.REL)\n"
              "lib/libmon.a(puts.REL)  puts      main.REL\n");
    EXPECT_NE(map.find("  putc    0003  0001  lib/libmon.a(putc.REL)\n"), std::string::npos) << map;
    // The same library by path, and by content under an object's name.
    fs::copy_file(dir / "lib/libmon.a", dir / "mon.REL");
    for (const char *library : {"lib/libmon.a", "mon"}) {
        RunResult byPath = veslinIn(dir, {"-isb", "-o", "bypath", library, "main"});
        ASSERT_EQ(byPath.status, 0) << byPath.err;
        EXPECT_EQ(readFile(dir / "bypath.hex"), readFile(dir / "plain.hex")) << library;
    }
}

TEST(Libraries, AMapWithALibraryOfNoUseSaysNone) {
    TempDir dir;
    writeMonitorLibrary(dir);
    writeFile(dir / "alone.REL", moduleText({"alone"}, {}, 1));
    RunResult run = veslinIn(dir, {"-m", "-Llib", "-lmon", "alone"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string map = readFile(dir / "alone.map");
    EXPECT_EQ(map.substr(map.find("\nMembers")), "\nMembers from libraries\n(none)\n");
    RunResult without = veslinIn(dir, {"-m", "-o", "none", "alone"});
    EXPECT_EQ(readFile(dir / "none.map").find("Members"), std::string::npos);
}

// One library case: the files of a folder, the arguments, what must come.
struct LibraryRow {
    const char *name;
    std::vector<std::pair<std::string, std::string>> files; // name, bytes
    std::vector<std::string> args;
    int status;
    std::string err;       // the whole standard error
    std::string sameHexAs; // with status 0: arguments of a plain link of equal HEX
};

std::string gnu(const std::vector<MemberBytes> &members) {
    return linktest::gnuArchive(members);
}

const std::string usageHead = "usage: veslin";

std::vector<LibraryRow> libraryRows() {
    std::string mainA = moduleText({"main"}, {"a"}, 1);
    return {
        {"RoundsJoinTheFirstMemberThatDefinesAWantedName",
         // a wants c; the first definer of c is m1, not m3 after a's member.
         {{"main.REL", mainA},
          {"libx.a", gnu({{"m1.REL", moduleText({"c"}, {}, 2)},
                          {"m2.REL", moduleText({"a"}, {"c"}, 3)},
                          {"m3.REL", moduleText({"c", "e"}, {}, 4)}})},
          {"m1.REL", moduleText({"c"}, {}, 2)},
          {"m2.REL", moduleText({"a"}, {"c"}, 3)}},
         {"-is", "-o", "out", "libx.a", "main"},
         0,
         "",
         "main m1.REL m2.REL"},
        {"AReferenceToAnEarlierLibraryIsResolved",
         {{"main.REL", mainA},
          {"liba.a", gnu({{"late.REL", moduleText({"late"}, {}, 5)}})},
          {"libb.a", gnu({{"a.REL", moduleText({"a"}, {"late"}, 6)}})},
          {"late.REL", moduleText({"late"}, {}, 5)},
          {"a.REL", moduleText({"a"}, {"late"}, 6)}},
         {"-is", "-o", "out", "main", "liba.a", "libb.a"},
         0,
         "",
         "main late.REL a.REL"},
        {"AJoinedMembersDuplicateNamesBothFiles",
         {{"main.REL", moduleText({"main", "both"}, {"a"}, 1)},
          {"libmon.a", gnu({{"both.REL", moduleText({"a", "both"}, {}, 2)}})}},
         {"-o", "out", "main", "libmon.a"},
         1,
         "libmon.a(both.REL):5: symbol both already defined in main.REL:5\n",
         ""},
        {"AFaultyMemberFailsTheLinkEvenWhenNotNeeded",
         {{"main.REL", moduleText({"main"}, {}, 1)},
          {"libbad.a", gnu({{"a_long_member_name.REL", "XL\nH 0 areas 0 global symbols\nZ\n"}})}},
         {"-o", "out", "main", "-lbad"},
         1,
         "libbad.a(a_long_member_name.REL):3: unknown line kind 'Z'\n",
         ""},
        {"AnUnneededMembersAreaIsNoModulesArea",
         {{"main.REL", moduleText({"main"}, {}, 1)},
          {"libx.a", gnu({{"spare.REL", "XL\nH 1 areas 0 global symbols\nA SPARE size 1 flags "
                                        "0\nT 00 00 40\nR 00 00 00 00\n"}})}},
         {"-o", "out", "-a", "SPARE=100", "main", "libx.a"},
         1,
         "veslin: -a SPARE=100: no module has an area SPARE\n",
         ""},
        {"LibrariesAloneAreNoObjectFile",
         {{"libx.a", gnu({{"m.REL", moduleText({"m"}, {}, 1)}})}},
         {"-o", "out", "libx.a", "-lx", "-L."},
         2,
         "veslin: no object file\n",
         ""},
        {"ALibraryNotFoundNamesEveryPlaceTried",
         {{"main.REL", mainA}},
         {"-o", "out", "-L", "lib", "-lnone", "-L/opt/z80/", "main"},
         1,
         "veslin: cannot find -lnone: tried lib/libnone.a, /opt/z80/libnone.a, libnone.a\n",
         ""},
        {"AThinArchiveIsRefused",
         {{"main.REL", mainA}, {"libthin.a", "!<thin>\n"}},
         {"-o", "out", "main", "-lthin"},
         1,
         "libthin.a: archive header at offset 0: a thin archive, whose members are files of "
         "their own, is not read\n",
         ""},
        {"AMalformedArchiveNamesTheOffset",
         {{"main.REL", mainA},
          {"libcut.a", gnu({{"a.REL", moduleText({"a"}, {}, 2)}}) + "b.REL/ 0 0"}},
         {"-o", "out", "main", "libcut.a"},
         1,
         "libcut.a: archive header at offset " +
             std::to_string(gnu({{"a.REL", moduleText({"a"}, {}, 2)}}).size()) +
             ": only 10 bytes, a header has 60\n",
         ""},
        {"ABsdArchiveJoinsAsAGnuOne",
         {{"main.REL", mainA},
          {"libbsd.a", linktest::bsdArchive({{"member with blanks.REL", moduleText({"a"}, {}, 7)},
                                             {"b.REL", moduleText({"b"}, {}, 8)}})},
          {"a.REL", moduleText({"a"}, {}, 7)}},
         {"-is", "-o", "out", "main", "libbsd.a"},
         0,
         "",
         "main a.REL"},
    };
}

class LibraryRows : public testing::TestWithParam<LibraryRow> {};

TEST_P(LibraryRows, StatusMessagesAndImage) {
    const LibraryRow &row = GetParam();
    TempDir dir;
    for (const auto &[name, bytes] : row.files)
        writeFile(dir / name, bytes);
    writeFile(dir / "out.hex", "stale");
    RunResult run = veslinIn(dir, row.args);
    EXPECT_EQ(run.status, row.status);
    if (row.status == 2) {
        EXPECT_EQ(run.err.substr(0, row.err.size() + usageHead.size()), row.err + usageHead);
        EXPECT_EQ(readFile(dir / "out.hex"), "stale"); // a usage error touches no file
    } else {
        EXPECT_EQ(run.err, row.err);
    }
    if (row.status == 1) {
        EXPECT_FALSE(readFileIfExists(dir / "out.hex"));
    }
    if (row.sameHexAs.empty())
        return;
    std::vector<std::string> plainArgs = {"-is", "-o", "plain"};
    for (std::size_t at = 0, end = 0; end != std::string::npos; at = end + 1) {
        end = row.sameHexAs.find(' ', at);
        plainArgs.push_back(row.sameHexAs.substr(at, end - at));
    }
    RunResult plain = veslinIn(dir, plainArgs);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(readFile(dir / "out.hex"), readFile(dir / "plain.hex"));
}

INSTANTIATE_TEST_SUITE_P(Rows, LibraryRows, testing::ValuesIn(libraryRows()),
                         [](const testing::TestParamInfo<LibraryRow> &row) {
                             return std::string(row.param.name);
                         });

// A random program: modules defining and referring to names of a small pool.
struct RandomModule {
    std::string file; // its object file name, also its member name
    std::vector<std::string> defines, refers;
};

// The members that must join, by the rounds rule, as indexes into members
// (library order), in library order.
std::vector<std::size_t> mustJoin(const std::vector<RandomModule> &objects,
                                  const std::vector<RandomModule> &members) {
    std::set<std::string> defined, referred;
    auto take = [&](const RandomModule &module) {
        defined.insert(module.defines.begin(), module.defines.end());
        referred.insert(module.refers.begin(), module.refers.end());
    };
    for (const RandomModule &object : objects)
        take(object);
    std::vector<bool> joined(members.size(), false);
    for (bool more = true; more;) {
        more = false;
        for (std::size_t m = 0; m < members.size() && !more; ++m) {
            bool wanted = false;
            for (const std::string &name : members[m].defines)
                wanted = wanted || (referred.count(name) != 0 && defined.count(name) == 0);
            if (!joined[m] && wanted) {
                joined[m] = true;
                take(members[m]);
                more = true;
            }
        }
    }
    std::vector<std::size_t> order;
    for (std::size_t m = 0; m < members.size(); ++m)
        if (joined[m])
            order.push_back(m);
    return order;
}

TEST(Libraries, ObjectsAndLibrariesLinkAsTheObjectsAndTheMembersThatJoin) {
    std::mt19937 random(20270105);
    auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    int linked = 0;
    for (int round = 0; round < 80; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        // Each module defines one or two names of a pool; it refers to up to
        // three names that some module defines (now and then one that none does).
        std::size_t count = 3 + below(14);
        std::vector<RandomModule> modules(count);
        std::vector<std::string> definedNames;
        for (std::size_t i = 0; i < count; ++i) {
            modules[i].file =
                (below(3) == 0 ? "a_long_name_for_member_" : "m") + std::to_string(i) + ".REL";
            for (std::size_t d = 1 + below(2); d > 0; --d) {
                std::string name = "n" + std::to_string(below(3 * count));
                if (std::find(modules[i].defines.begin(), modules[i].defines.end(), name) ==
                    modules[i].defines.end())
                    modules[i].defines.push_back(name);
            }
            definedNames.insert(definedNames.end(), modules[i].defines.begin(),
                                modules[i].defines.end());
        }
        for (RandomModule &module : modules) {
            for (std::size_t r = below(4); r > 0; --r) {
                std::string name =
                    below(20) == 0 ? "none" : definedNames[below(definedNames.size())];
                bool own = std::find(module.defines.begin(), module.defines.end(), name) !=
                           module.defines.end();
                if (!own && std::find(module.refers.begin(), module.refers.end(), name) ==
                                module.refers.end())
                    module.refers.push_back(name);
            }
        }
        std::vector<RandomModule> objects, members;
        std::vector<std::size_t> libraryOf; // of each member
        std::size_t libraries = 1 + below(3);
        int tag = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const RandomModule &module = modules[i];
            writeFile(dir / module.file, moduleText(module.defines, module.refers, ++tag));
            if (i < 1 + below(2) || below(5) == 0) {
                objects.push_back(module);
            } else {
                members.push_back(module);
                libraryOf.push_back(below(libraries));
            }
        }
        // Members grouped by library, in library order.
        std::vector<RandomModule> ordered;
        std::vector<std::string> libraryArgs;
        for (std::size_t l = 0; l < libraries; ++l) {
            std::vector<MemberBytes> bytes;
            for (std::size_t m = 0; m < members.size(); ++m)
                if (libraryOf[m] == l) {
                    bytes.push_back({members[m].file, readFile(dir / members[m].file)});
                    ordered.push_back(members[m]);
                }
            std::string name = "lib" + std::to_string(l) + ".a";
            writeFile(dir / name,
                      below(2) == 0 ? linktest::gnuArchive(bytes) : linktest::bsdArchive(bytes));
            libraryArgs.push_back(name);
        }
        std::vector<std::string> args = {"-ib", "-s", "-o", "withlibs"};
        std::vector<std::string> plainArgs = {"-ib", "-s", "-o", "plain"};
        std::vector<std::string> inputs;
        for (const RandomModule &object : objects)
            inputs.push_back(object.file);
        // The libraries anywhere among the objects, in their order.
        std::size_t at = 0;
        for (const std::string &library : libraryArgs) {
            at += below(inputs.size() + 1 - at);
            inputs.insert(inputs.begin() + static_cast<std::ptrdiff_t>(at++), library);
        }
        args.insert(args.end(), inputs.begin(), inputs.end());
        for (const RandomModule &object : objects)
            plainArgs.push_back(object.file);
        for (std::size_t m : mustJoin(objects, ordered))
            plainArgs.push_back(ordered[m].file);
        RunResult withLibs = veslinIn(dir, args);
        RunResult plain = veslinIn(dir, plainArgs);
        ASSERT_EQ(withLibs.status, plain.status) << withLibs.err << "\n" << plain.err;
        if (plain.status != 0)
            continue; // an undefined or twice-defined name: both fail
        ++linked;
        EXPECT_EQ(readFile(dir / "withlibs.hex"), readFile(dir / "plain.hex"));
        EXPECT_EQ(readFile(dir / "withlibs.bin"), readFile(dir / "plain.bin"));
    }
    EXPECT_GT(linked, 25); // enough of the programs link to compare images
}

} // namespace
