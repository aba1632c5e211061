// examples/talbrin/Makefile run by make on a copy of the example in a fresh
// directory, with the built talbrin and veslin: the first run builds every
// module and the link; after an include file is touched, only the module
// that includes it (as its --MD rule says) and the link are made again;
// after a source is touched, only that module; an include file that is gone
// makes talbrin, not make, report it (the rule's phony entry). The board
// modules are linked from the library libmon.a, which ar makes again when
// one of them changes.
#include "run_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::readFile;
using testsupport::readTestData;
using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::testDataPath;
using testsupport::writeFile;

const std::string talbrinPath = TALBRIN_PATH;
const std::string veslinPath = VESLIN_PATH;
const std::string makePath = MAKE_PATH;

class MakefileExample : public ::testing::Test {
  protected:
    void SetUp() override {
        if (makePath.empty() || !std::filesystem::exists(makePath))
            GTEST_SKIP() << "make is not installed";
        for (const char *name :
             {"Makefile", "monitor.ASM", "board.ASM", "table.ASM", "include/uart.inc"}) {
            std::filesystem::create_directories((dir_ / name).parent_path());
            writeFile(dir_ / name, readTestData(std::string("../examples/talbrin/") + name));
        }
    }

    RunResult make() {
        RunOptions options;
        options.cwd = dir_.path();
        options.extraEnv = {"MAKEFLAGS=", "MFLAGS=", "MAKELEVEL="};
        return runProgram(
            makePath, {"--no-print-directory", "TALBRIN=" + talbrinPath, "VESLIN=" + veslinPath},
            options);
    }

    // Sets every file of the copy a minute back, then name to now, so that
    // name alone is newer than what was made from it.
    void touchOnly(const std::string &name) {
        auto past = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
        for (const auto &entry : std::filesystem::recursive_directory_iterator(dir_.path()))
            if (entry.is_regular_file())
                std::filesystem::last_write_time(entry.path(), past);
        std::filesystem::last_write_time(dir_ / name,
                                         std::filesystem::file_time_type::clock::now());
    }

    std::string talbrinLine(const std::string &module) const {
        return talbrinPath + " --error-format=gnu -I include --MD " + module + ".d -o " + module +
               "\n\n"; // the command, then talbrin's empty banner line
    }
    static std::string libraryLine() {
        return "rm -f libmon.a && ar rc libmon.a board.REL table.REL\n";
    }
    std::string linkLine() const {
        return veslinPath + " -i -s -m -a _CODE=100h -o monitor monitor.REL -L . -l mon\n";
    }

    TempDir dir_;
};

TEST_F(MakefileExample, RebuildsWhatDependsOnATouchedFileAndNothingElse) {
    RunResult first = make();
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, talbrinLine("monitor") + talbrinLine("board") + talbrinLine("table") +
                             libraryLine() + linkLine());
    EXPECT_EQ(readFile(dir_ / "monitor.REL"), readTestData("assembler/golden/monitor.REL"));
    EXPECT_EQ(readFile(dir_ / "monitor.d"),
              "monitor.REL: monitor.ASM include/uart.inc\ninclude/uart.inc:\n");
    EXPECT_EQ(readFile(dir_ / "board.d"), "board.REL: board.ASM\n");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "monitor.hex"));

    EXPECT_EQ(make().out, "make: 'monitor.hex' is up to date.\n");

    touchOnly("include/uart.inc");
    RunResult afterInclude = make();
    EXPECT_EQ(afterInclude.status, 0) << afterInclude.err;
    EXPECT_EQ(afterInclude.out, talbrinLine("monitor") + linkLine());
    EXPECT_EQ(make().out, "make: 'monitor.hex' is up to date.\n");

    touchOnly("board.ASM");
    EXPECT_EQ(make().out, talbrinLine("board") + libraryLine() + linkLine());
}

TEST_F(MakefileExample, AnIncludeFileThatIsGoneIsReportedByTheAssembler) {
    ASSERT_EQ(make().status, 0);
    std::filesystem::remove(dir_ / "include/uart.inc");
    RunResult run = make();
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.out.substr(0, talbrinLine("monitor").size()), talbrinLine("monitor"));
    EXPECT_EQ(run.err.find("No rule to make target"), std::string::npos) << run.err;
}

} // namespace
