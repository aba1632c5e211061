// Each program's usage text is what README.md and its man page show. The test
// runs the built program the way that prints its usage, reads the README and
// docs/PROGRAM.1 as they stand, and compares the three. The documents mark
// their copy: in the README the indented block after "<!-- usage text of
// PROGRAM -->", in the man page the lines from .nf to .fi after the comment
// line `.\" usage text`. Trailing blanks of a line, which the documents may
// not hold, and empty lines around the text are not compared.
#include "run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::readFile;
using testsupport::runProgram;
using testsupport::RunResult;

const std::filesystem::path sourceDir = SOURCE_DIR;

// text as lines, each without trailing blanks, without empty lines at the
// start and the end.
std::vector<std::string> normalLines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line.substr(0, line.find_last_not_of(" \t") + 1));
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    std::size_t first = 0;
    while (first < lines.size() && lines[first].empty())
        ++first;
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(first),
                                    lines.end());
}

std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// The README's indented block after the marker of program.
std::string readmeUsage(const std::string &program) {
    std::istringstream readme(readFile(sourceDir / "README.md"));
    const std::string marker = "<!-- usage text of " + program + " -->";
    std::string line;
    while (std::getline(readme, line) && line != marker) {
    }
    std::string block;
    while (std::getline(readme, line) && (line.empty() || line.rfind("    ", 0) == 0))
        block += (line.empty() ? line : line.substr(4)) + "\n";
    return joined(normalLines(block));
}

// line with the roff escapes a man page's usage text uses replaced.
std::string unescapedRoff(const std::string &line) {
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 == line.size()) {
            text.push_back(line[i]);
        } else if (line[i + 1] == 'e') {
            text.push_back('\\'), ++i;
        } else if (line[i + 1] == '-') {
            text.push_back('-'), ++i;
        } else if (line[i + 1] == '&') {
            ++i;
        } else if (line.compare(i + 1, 3, "(ga") == 0) {
            text.push_back('`'), i += 3;
        } else {
            text.push_back(line[i]); // left as written: the comparison shows it
        }
    }
    return text;
}

// The man page's lines from .nf to .fi after the usage text comment.
std::string manPageUsage(const std::string &program) {
    std::istringstream page(readFile(sourceDir / "docs" / (program + ".1")));
    std::string line;
    while (std::getline(page, line) && line.rfind(".\\\" usage text", 0) != 0) {
    }
    while (std::getline(page, line) && line != ".nf") {
    }
    std::string block;
    while (std::getline(page, line) && line != ".fi")
        block += unescapedRoff(line) + "\n";
    return joined(normalLines(block));
}

struct ProgramRow {
    std::string program;           // its name, as README.md and docs/ name it
    std::string path;              // the built program
    std::vector<std::string> args; // a command line that prints the usage text
    int status;                    // the run's status
    bool onStandardError;          // the stream it goes to
    std::size_t linesBefore;       // lines printed before the usage text
};

TEST(UsageText, IsWhatTheReadmeAndTheManPageShow) {
    const ProgramRow rows[] = {
        {"talbrin", TALBRIN_PATH, {}, 1, true, 0},
        {"morvel", MORVEL_PATH, {}, 1, false, 2}, // after the two lines of the banner
        {"veslin", VESLIN_PATH, {"-h"}, 0, false, 0},
        {"quillon", QUILLON_PATH, {}, 1, false, 0},
    };
    for (const ProgramRow &row : rows) {
        SCOPED_TRACE(row.program);
        RunResult result = runProgram(row.path, row.args);
        EXPECT_EQ(result.status, row.status);
        std::vector<std::string> lines = normalLines(row.onStandardError ? result.err : result.out);
        ASSERT_GE(lines.size(), row.linesBefore);
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(row.linesBefore));
        const std::string printed = joined(normalLines(joined(lines)));
        ASSERT_NE(printed, "");
        EXPECT_EQ(readmeUsage(row.program), printed);
        EXPECT_EQ(manPageUsage(row.program), printed);
    }
}

} // namespace
