// The example programs under examples/talbrin, assembled from a copy in a
// temporary directory and compared with their REL files worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_harness.h"

namespace {

std::string example(const std::string &name) {
    return testsupport::readTestData("../examples/talbrin/" + name);
}

TEST(CoreExamples, DataModuleOfTwoFilesAndAnInclude) {
    testsupport::TempDir dir;
    for (const char *name : {"tables.ASM", "strings.ASM", "defs.inc"})
        testsupport::writeFile(dir / name, example(name));
    coretest::Run run = coretest::runIn(dir, {"-o", "tables", "strings"}, "tables");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.rel, example("tables.REL"));
}

TEST(CoreExamples, MainProgramWithInstructions) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "main.ASM", example("main.ASM"));
    coretest::Run run = coretest::runIn(dir, {"-o", "main"}, "main");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.rel, example("main.REL"));
}

} // namespace
