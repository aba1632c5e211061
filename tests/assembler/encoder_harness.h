// Harness of the instruction tests: assembles a table of one-line rows with
// the real talbrin -o in a temporary directory and reads the bytes back from
// the REL file. Each row is placed at its own address (.org 16*i in an absolute
// area), so each T line of that area holds exactly one row's code. Relocated
// items are shown as their T bytes followed by {mode,ref} from the R line:
// "C3 00 FF{00,1}" is jp to a word relocated by area 1.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace encodertest {

// One instruction row: source statement, expected bytes, expected error letters.
struct Row {
    const char *source; // one statement (it may carry a label)
    const char *bytes;  // "DD 7E 00"; empty when nothing is emitted
    const char *errors; // console letters of the line, "" for none
};

// A T line with the relocation entries of its R line.
struct CodeLine {
    unsigned address = 0;       // first address of the line
    unsigned area = 0;          // area number from the R line
    std::vector<unsigned> code; // T bytes after the two address bytes
    std::vector<unsigned> reloc; // R bytes after the four header bytes
};

// Result of one assembly.
struct Assembly {
    int status = -1;              // exit status
    std::string err;              // standard error (console error lines)
    std::string rel;              // whole REL file
    std::vector<CodeLine> lines;  // T/R pairs in file order
    std::vector<std::string> areaNames; // A lines in file order (= area numbers)
};

inline std::vector<unsigned> hexFields(const std::string &text) {
    std::vector<unsigned> out;
    std::istringstream in(text);
    std::string field;
    while (in >> field)
        out.push_back(static_cast<unsigned>(std::stoul(field, nullptr, 16)));
    return out;
}

// Splits a hexadecimal REL file into its T/R pairs and area names.
inline void parseRel(Assembly &a) {
    std::istringstream in(a.rel);
    std::string line;
    CodeLine pending;
    bool havePending = false;
    while (std::getline(in, line)) {
        if (line.rfind("A ", 0) == 0) {
            a.areaNames.push_back(line.substr(2, line.find(' ', 2) - 2));
        } else if (line.rfind("T", 0) == 0) {
            std::vector<unsigned> t = hexFields(line.substr(1));
            EXPECT_GE(t.size(), 3u) << line;
            if (t.size() < 2)
                continue;
            pending = CodeLine{};
            pending.address = t[0] | (t[1] << 8);
            pending.code.assign(t.begin() + 2, t.end());
            havePending = true;
        } else if (line.rfind("R", 0) == 0) {
            std::vector<unsigned> r = hexFields(line.substr(1));
            EXPECT_TRUE(havePending) << "R line without T line: " << line;
            EXPECT_GE(r.size(), 4u) << line;
            if (!havePending || r.size() < 4)
                continue;
            pending.area = r[2] | (r[3] << 8);
            pending.reloc.assign(r.begin() + 4, r.end());
            a.lines.push_back(pending);
            havePending = false;
        }
    }
    EXPECT_FALSE(havePending) << "T line without R line";
}

// Runs talbrin -o on source (file t.asm) and parses t.REL.
inline Assembly assemble(const std::string &source, const std::vector<std::string> &options = {"-o"}) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "t.asm", source);
    std::vector<std::string> args = options;
    args.push_back("t.asm");
    testsupport::RunOptions run;
    run.cwd = dir.path();
    testsupport::RunResult result = testsupport::runProgram(TALBRIN_PATH, args, run);
    Assembly a;
    a.status = result.status;
    a.err = result.err;
    if (std::filesystem::exists(dir / "t.REL")) {
        a.rel = testsupport::readFile(dir / "t.REL");
        parseRel(a);
    }
    return a;
}

// The bytes of a code line as "3E 01 C3 00 00{00,0}".
inline std::string render(const CodeLine &line) {
    std::map<unsigned, std::pair<unsigned, unsigned>> items; // T index -> (mode, ref)
    for (size_t k = 0; k + 3 < line.reloc.size(); k += 4)
        items[line.reloc[k + 1]] = {line.reloc[k], line.reloc[k + 2] | (line.reloc[k + 3] << 8)};
    std::string out;
    char buf[32];
    for (size_t i = 0; i < line.code.size(); ++i) {
        unsigned index = static_cast<unsigned>(i) + 2; // R indexes count the address bytes
        auto item = items.find(index);
        if (!out.empty())
            out += ' ';
        std::snprintf(buf, sizeof buf, "%02X", line.code[i]);
        out += buf;
        if (item != items.end() && i + 1 < line.code.size()) {
            // byte items stand as a full word in the T line, like word items
            std::snprintf(buf, sizeof buf, " %02X{%02X,%u}", line.code[i + 1], item->second.first,
                          item->second.second);
            out += buf;
            ++i;
        }
    }
    return out;
}

// The console line of an erroneous source line.
inline std::string errorLine(const std::string &letters, unsigned lineNumber) {
    char buf[16];
    std::snprintf(buf, sizeof buf, " %04u\n", lineNumber);
    return letters + buf;
}

// Lines of text in a string (the header's line count).
inline unsigned countLines(const std::string &text) {
    unsigned n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

// Assembles the rows behind header (whose last line must define the absolute
// area "TESTS" as the current one) and checks every row's bytes and letters,
// the console output as a whole and the exit status.
inline void checkRows(const std::string &header, const std::vector<Row> &rows) {
    std::string source = header;
    for (size_t i = 0; i < rows.size(); ++i) {
        char org[32];
        std::snprintf(org, sizeof org, "\t.org\t0x%zX\t", i * 16);
        source += org;
        source += rows[i].source;
        source += '\n';
    }
    Assembly a = assemble(source);
    ASSERT_FALSE(a.rel.empty()) << "no REL file; stderr: " << a.err;
    unsigned testsArea = 0;
    bool found = false;
    for (size_t k = 0; k < a.areaNames.size(); ++k)
        if (a.areaNames[k] == "TESTS") {
            testsArea = static_cast<unsigned>(k);
            found = true;
        }
    ASSERT_TRUE(found) << a.rel;

    std::map<unsigned, std::string> byAddress;
    for (const CodeLine &line : a.lines)
        if (line.area == testsArea) {
            EXPECT_EQ(byAddress.count(line.address), 0u) << "two T lines at " << line.address;
            byAddress[line.address] = render(line);
        }

    std::string expectedErr;
    unsigned firstLine = countLines(header) + 1;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].source);
        unsigned address = static_cast<unsigned>(i * 16);
        auto it = byAddress.find(address);
        std::string actual = it == byAddress.end() ? "" : it->second;
        EXPECT_EQ(actual, rows[i].bytes);
        if (it != byAddress.end())
            byAddress.erase(it);
        if (*rows[i].errors != 0)
            expectedErr += errorLine(rows[i].errors, firstLine + static_cast<unsigned>(i));
    }
    for (const auto &[address, bytes] : byAddress)
        ADD_FAILURE() << "unexpected code at " << address << ": " << bytes;
    EXPECT_EQ(a.err, expectedErr);
    EXPECT_EQ(a.status, expectedErr.empty() ? 0 : 2);
}

// The usual header: an absolute area TESTS, an absolute symbol dsp = 10h, a
// label lbl at 0FF00h of TESTS (relocatable) and an external ext.
inline const std::string standardHeader =
    "\t.globl\text\n"
    "dsp\t=\t10h\n"
    "\t.area\tTESTS(ABS)\n"
    "\t.org\t0FF00h\n"
    "lbl:\n";

} // namespace encodertest
