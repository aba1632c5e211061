// Harness of the talbrin tests. Runs: source files written into a temporary
// directory, the assembler run in process there (talbrin::run with string
// streams for its output and console) and its status, console and REL, LST
// and SYM files collected. Instruction rows: one-line statements assembled at
// addresses of their own and read back from the REL file. Library state: an
// Assembler with its tables, or one in pass 2 with its listing and symbol
// files, filled by hand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver.h"
#include "pass_choice.h"
#include "run_program.h"
#include "tables.h"
#include "talbrin.h"

namespace talbrintest {

using testsupport::readFile;
using testsupport::readTestData;
using testsupport::TempDir;
using testsupport::writeFile;

// ---- Runs --------------------------------------------------------------

// What one run of talbrin produced.
struct Outcome {
    int status = -1; // exit status
    std::string out; // standard output
    std::string err; // standard error (console error lines, messages)
    std::string rel; // prog.REL, empty when not written
    std::string lst; // prog.LST, empty when not written
    std::string sym; // prog.SYM, empty when not written
    int passes = 0;  // passes carried out (2 or 3)
};

// Reads a regular file if it exists, else "" (a link to a device is not read).
inline std::string readIfPresent(const std::filesystem::path &file) {
    return std::filesystem::is_regular_file(file) ? readFile(file) : std::string();
}

// Makes dir the working directory while it lives (source and include names
// are relative to it) and restores the previous one, whatever happens.
class WorkingDirectory {
  public:
    explicit WorkingDirectory(const std::filesystem::path &dir)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~WorkingDirectory() { std::filesystem::current_path(previous_); }
    WorkingDirectory(const WorkingDirectory &) = delete;
    WorkingDirectory &operator=(const WorkingDirectory &) = delete;

  private:
    std::filesystem::path previous_;
};

// Runs talbrin with args in dir and collects the stem.* outputs; fixPass
// chooses when pass 1 runs.
inline Outcome runIn(const TempDir &dir, const std::vector<std::string> &args,
                     const std::string &stem = "prog",
                     talbrin::FixPass fixPass = talbrin::FixPass::WhenNeeded) {
    std::ostringstream out, err;
    Outcome run;
    {
        WorkingDirectory inDir(dir.path());
        talbrin::PassChoice choice{fixPass};
        run.status = talbrin::runWithPassChoice(args, out, err, choice);
        run.passes = choice.passesRun;
    }
    run.out = out.str();
    run.err = err.str();
    run.rel = readIfPresent(dir / (stem + ".REL"));
    run.lst = readIfPresent(dir / (stem + ".LST"));
    run.sym = readIfPresent(dir / (stem + ".SYM"));
    return run;
}

// Assembles one source text as prog.ASM with the given options (default -o).
inline Outcome assemble(const std::string &source, const std::vector<std::string> &options = {"-o"},
                        talbrin::FixPass fixPass = talbrin::FixPass::WhenNeeded) {
    TempDir dir;
    writeFile(dir / "prog.ASM", source);
    std::vector<std::string> args = options;
    args.push_back("prog");
    return runIn(dir, args, "prog", fixPass);
}

// The T lines of a hexadecimal REL file joined by "|", without their "T " prefix.
inline std::string codeLines(const std::string &rel) {
    std::string joined;
    size_t start = 0;
    while (start < rel.size()) {
        size_t end = rel.find('\n', start);
        if (end == std::string::npos)
            end = rel.size();
        std::string line = rel.substr(start, end - start);
        if (line.rfind("T ", 0) == 0) {
            if (!joined.empty())
                joined += '|';
            joined.append(line, 2, std::string::npos);
        }
        start = end + 1;
    }
    return joined;
}

// The console line of an erroneous source line.
inline std::string errorLine(const std::string &letters, unsigned lineNumber) {
    char buf[16];
    std::snprintf(buf, sizeof buf, " %04u\n", lineNumber);
    return letters + buf;
}

// ---- Instruction rows --------------------------------------------------
// Each row is placed at its own address (.org 16*i in an absolute area), so
// each T line of that area holds exactly one row's code. Relocated items are
// shown as their T bytes followed by {mode,ref} from the R line:
// "C3 00 FF{00,1}" is jp to a word relocated by area 1.

// One instruction row: source statement, expected bytes, expected error letters.
struct Row {
    const char *source; // one statement (it may carry a label)
    const char *bytes;  // "DD 7E 00"; empty when nothing is emitted
    const char *errors; // console letters of the line, "" for none
};

// A T line with the relocation entries of its R line.
struct CodeLine {
    unsigned address = 0;        // first address of the line
    unsigned area = 0;           // area number from the R line
    std::vector<unsigned> code;  // T bytes after the two address bytes
    std::vector<unsigned> reloc; // R bytes after the four header bytes
};

// A hexadecimal REL file taken apart.
struct RelFile {
    std::vector<CodeLine> lines;        // T/R pairs in file order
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
inline RelFile parseRel(const std::string &rel) {
    RelFile file;
    std::istringstream in(rel);
    std::string line;
    CodeLine pending;
    bool havePending = false;
    while (std::getline(in, line)) {
        if (line.rfind("A ", 0) == 0) {
            file.areaNames.push_back(line.substr(2, line.find(' ', 2) - 2));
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
            file.lines.push_back(pending);
            havePending = false;
        }
    }
    EXPECT_FALSE(havePending) << "T line without R line";
    return file;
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

// Lines of text in a string (the header's line count).
inline unsigned countLines(const std::string &text) {
    return static_cast<unsigned>(std::count(text.begin(), text.end(), '\n'));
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
    Outcome run = assemble(source);
    ASSERT_FALSE(run.rel.empty()) << "no REL file; stderr: " << run.err;
    RelFile rel = parseRel(run.rel);
    unsigned testsArea = 0;
    bool found = false;
    for (size_t k = 0; k < rel.areaNames.size(); ++k)
        if (rel.areaNames[k] == "TESTS") {
            testsArea = static_cast<unsigned>(k);
            found = true;
        }
    ASSERT_TRUE(found) << run.rel;

    std::map<unsigned, std::string> byAddress;
    for (const CodeLine &line : rel.lines)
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
    EXPECT_EQ(run.err, expectedErr);
    EXPECT_EQ(run.status, expectedErr.empty() ? 0 : 2);
}

// The usual header: an absolute area TESTS, an absolute symbol dsp = 10h, a
// label lbl at 0FF00h of TESTS (relocatable) and an external ext.
inline const std::string standardHeader = "\t.globl\text\n"
                                          "dsp\t=\t10h\n"
                                          "\t.area\tTESTS(ABS)\n"
                                          "\t.org\t0FF00h\n"
                                          "lbl:\n";

// ---- Library state -----------------------------------------------------

// An Assembler with its tables built, as at the start of a run.
inline std::unique_ptr<talbrin::Assembler> freshTables() {
    auto as = std::make_unique<talbrin::Assembler>();
    talbrin::initTables(*as);
    return as;
}

// ---- Listing state -----------------------------------------------------

inline std::string blanks(size_t n) {
    return std::string(n, ' ');
}

// The four header lines of a page: form feed and banner, title, subtitle, empty line.
inline std::string pageHeader(unsigned page, const std::string &title = "",
                              const std::string &subtitle = "") {
    return "\fTalbrin Assembler V01.50  (Zilog Z80 / Hitachi HD64180), page " +
           std::to_string(page) + ".\n" + title + "\n" + subtitle + "\n\n";
}

// A pass-2 Assembler state with a listing file and a symbol file in a temporary directory.
struct ListingState {
    TempDir dir;
    std::unique_ptr<talbrin::Assembler> as = std::make_unique<talbrin::Assembler>();

    ListingState() {
        as->pass = 2;
        as->listFile = std::make_unique<talbrin::OutputFile>((dir / "t.LST").string());
        as->symbolFile = std::make_unique<talbrin::OutputFile>((dir / "t.SYM").string());
        std::memcpy(as->defaultArea.name.data(), "_CODE", 5);
        as->areaList = &as->defaultArea;
    }

    // Closes the listing file and returns its whole text.
    std::string listing() {
        as->listFile->close();
        return readFile(dir / "t.LST");
    }
    // Closes the symbol file and returns its whole text.
    std::string symbols() {
        as->symbolFile->close();
        return readFile(dir / "t.SYM");
    }
};

// An 8-byte name field from text (cut at 8, NUL-padded).
inline talbrin::Name nameOf(const std::string &text) {
    talbrin::Name name{};
    std::memcpy(name.data(), text.data(), std::min<size_t>(text.size(), name.size()));
    return name;
}

} // namespace talbrintest
