// The source examples of talbrin(1)'s LANGUAGE and MACROS AND REPEAT BLOCKS
// sections, taken from the page and assembled by the built talbrin, so that
// the page cannot drift from the program: a line whose comment is "error X"
// must raise X (and no other line any letter), and a line whose comment is
// a row of bytes must list exactly those bytes.
#include "run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::readFile;
using testsupport::readTestData;
using testsupport::RunOptions;
using testsupport::runProgram;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::writeFile;

const std::string talbrinPath = TALBRIN_PATH;

void replaceAll(std::string &text, const std::string &from, const std::string &to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

// A line of an example as the page writes it ("\&" first), as source text.
std::string unescape(std::string line) {
    line.erase(0, 2);
    replaceAll(line, "\\(aq", "'");
    replaceAll(line, "\\(dq", "\"");
    replaceAll(line, "\\-", "-");
    replaceAll(line, "\\e", "\\");
    return line;
}

// The examples (runs of lines that begin with "\&") between .SH LANGUAGE and .SH FILES.
std::vector<std::vector<std::string>> pageExamples() {
    std::istringstream page(readTestData("../docs/talbrin.1"));
    std::vector<std::vector<std::string>> examples;
    bool inSections = false;
    bool inExample = false;
    for (std::string line; std::getline(page, line);) {
        if (line.rfind(".SH ", 0) == 0)
            inSections = line == ".SH LANGUAGE" || line == ".SH MACROS AND REPEAT BLOCKS";
        bool sourceLine = inSections && line.rfind("\\&", 0) == 0;
        if (sourceLine && !inExample)
            examples.emplace_back();
        if (sourceLine)
            examples.back().push_back(unescape(line));
        inExample = sourceLine;
    }
    return examples;
}

// The bytes the listing shows for source line number (its first row).
std::string listedBytes(const std::string &listing, int number) {
    std::istringstream lines(listing);
    char field[8];
    std::snprintf(field, sizeof field, "%5d", number);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 32 && line.compare(26, 5, field) == 0) {
            std::string bytes = line.substr(8, 17);
            return bytes.substr(0, bytes.find_last_not_of(' ') + 1);
        }
    return "(line not listed)";
}

TEST(ManualExamples, AssembleAsThePageSays) {
    const std::regex errorComment(";\\s*error ([.a-z])");
    const std::regex bytesComment(";\\s*((?:[0-9A-F]{2} )*[0-9A-F]{2})\\s*$");
    std::vector<std::vector<std::string>> examples = pageExamples();
    ASSERT_GE(examples.size(), 3u);
    for (const std::vector<std::string> &example : examples) {
        std::string source;
        for (const std::string &line : example)
            source += line + "\n";
        SCOPED_TRACE(source);
        TempDir dir;
        writeFile(dir / "prog.ASM", source);
        RunOptions options;
        options.cwd = dir.path();
        RunResult run = runProgram(talbrinPath, {"-l", "prog"}, options);
        std::string listing = readFile(dir / "prog.LST");
        std::string expectedErr;
        for (size_t i = 0; i < example.size(); ++i) {
            int number = static_cast<int>(i + 1);
            std::smatch match;
            if (std::regex_search(example[i], match, errorComment)) {
                char line[16];
                std::snprintf(line, sizeof line, "%s %04d\n", match[1].str().c_str(), number);
                expectedErr += line;
            } else if (std::regex_search(example[i], match, bytesComment)) {
                EXPECT_EQ(listedBytes(listing, number), match[1].str()) << example[i];
            }
        }
        EXPECT_EQ(run.err, expectedErr);
        EXPECT_EQ(run.status, expectedErr.empty() ? 0 : 2);
    }
}

} // namespace
