// The source examples of talbrin-language(7), taken from the page and
// assembled by the built talbrin, so that the page cannot drift from the
// program: a line whose comment begins "error X" must show the letters X
// (with its own line number, or the one "at line N" gives) and no other line
// any letter, and a line whose comment is a row of bytes must list exactly
// those bytes.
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

using Example = std::vector<std::string>;

// The examples of the page: each run of lines that begin with "\&".
std::vector<Example> pageExamples(const std::string &page) {
    std::istringstream lines(page);
    std::vector<Example> examples;
    bool inExample = false;
    for (std::string line; std::getline(lines, line);) {
        bool sourceLine = line.rfind("\\&", 0) == 0;
        if (sourceLine && !inExample)
            examples.emplace_back();
        if (sourceLine)
            examples.back().push_back(unescape(line));
        inExample = sourceLine;
    }
    return examples;
}

// The bytes of a listing row (columns 9-25), without trailing blanks.
std::string rowBytes(const std::string &row) {
    std::string bytes = row.size() > 8 ? row.substr(8, 17) : "";
    return bytes.substr(0, bytes.find_last_not_of(' ') + 1);
}

// The bytes the listing shows for source line number: its own row, its
// continuation rows (bytes only) and the rows of the expansion it opens or
// closes ("+" in column 32), joined by blanks.
std::string listedBytes(const std::string &listing, int number) {
    std::istringstream lines(listing);
    char field[8];
    std::snprintf(field, sizeof field, "%5d", number);
    std::string bytes;
    bool found = false;
    for (std::string row; std::getline(lines, row);) {
        bool numbered = row.size() > 32 && row.compare(26, 5, field) == 0;
        bool expanded = row.size() > 31 && row[31] == '+';
        bool continued = row.size() > 8 && row.find_first_not_of(' ') == 8 && row.size() <= 26;
        if (!found && !numbered)
            continue;
        if (found && !expanded && !continued)
            break;
        found = true;
        std::string part = rowBytes(row);
        if (!part.empty())
            bytes += (bytes.empty() ? "" : " ") + part;
    }
    return found ? bytes : "(line not listed)";
}

// Assembles the example as prog.ASM beside the files the page's examples
// read (defs.inc, data.bin of 3 bytes, big.bin of 70,000) and returns what differs from
// what its comments say, one text per difference ("" when all holds).
std::string differences(const Example &example) {
    const std::regex errorComment(";\\s*error ([.a-z]+)(?: at line ([0-9]+))?");
    const std::regex bytesComment(";\\s*((?:[0-9A-F]{2} )*[0-9A-F]{2})\\s*$");
    std::string source;
    for (const std::string &line : example)
        source += line + "\n";
    TempDir dir;
    writeFile(dir / "prog.ASM", source);
    writeFile(dir / "defs.inc", "five = 5\n");
    writeFile(dir / "data.bin", "UUU");
    writeFile(dir / "big.bin", std::string(70000, '\0'));
    RunOptions options;
    options.cwd = dir.path();
    RunResult run = runProgram(talbrinPath, {"-l", "prog"}, options);
    std::string listing = readFile(dir / "prog.LST");
    std::string expectedErr;
    std::string found;
    for (size_t i = 0; i < example.size(); ++i) {
        int number = static_cast<int>(i + 1);
        std::smatch match;
        if (std::regex_search(example[i], match, errorComment)) {
            if (match[2].matched)
                number = std::stoi(match[2].str());
            char line[32];
            std::snprintf(line, sizeof line, "%s %04d\n", match[1].str().c_str(), number);
            expectedErr += line;
        } else if (std::regex_search(example[i], match, bytesComment)) {
            std::string bytes = listedBytes(listing, number);
            if (bytes != match[1].str())
                found += "line " + std::to_string(number) + " lists " + bytes + "\n";
        }
    }
    if (run.err != expectedErr)
        found += "standard error:\n" + run.err + "expected:\n" + expectedErr;
    if (run.status != (expectedErr.empty() ? 0 : 2))
        found += "status " + std::to_string(run.status) + "\n";
    return found;
}

std::string pageText() {
    return readTestData("../docs/talbrin-language.7");
}

TEST(ManualExamples, AssembleAsThePageSays) {
    std::vector<Example> examples = pageExamples(pageText());
    ASSERT_GE(examples.size(), 30u);
    for (const Example &example : examples) {
        std::string source;
        for (const std::string &line : example)
            source += line + "\n";
        EXPECT_EQ(differences(example), "") << source;
    }
}

// The check itself: an example edited wrong in its bytes, its letter or its
// line number is found out.
TEST(ManualExamples, AWrongExampleIsFoundOut) {
    const std::vector<Example> wrong = {
        {"\tld\ta,#5\t; 3E 06"},     {"\tld\ta,#5\t; 3E"},
        {"\t.byte\t1<2\t; error u"}, {"\tnop", "\tjr\t300\t; error a at line 1"},
        {"\t.byte\t1/0\t; 00"},      {"\tnop\t; error o"},
    };
    for (const Example &example : wrong)
        EXPECT_NE(differences(example), "") << example.back();
}

} // namespace
