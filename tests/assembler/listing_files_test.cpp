// Listing and symbol files end to end: talbrin runs in a temporary directory
// and whole LST and SYM files are compared with text worked out by hand: the
// three-line example in every radix and flag level, a program that uses every
// list mode (with an include file and .page) in all three radixes,
// a page break inside a continuation row with a long symbol table behind it,
// and output files that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "talbrin_harness.h"

namespace {

using namespace talbrintest;

const std::string goldenDir = "assembler/golden/";

// ---------------------------------------------------------------------------
// The three-line example: start:: at 0 in _CODE, ext declared global.

// The source of the example, kept under golden/.
std::string workedSource() {
    return readTestData(goldenDir + "worked.asm");
}

struct WorkedRow {
    std::string options;
    std::string lines;  // listing lines 3 to 5
    std::string tables; // symbol and area table lines, without their headers
};

// Columns: 1-2 errors, 3-7 (or 3-9) address, 8-25 (10-25) byte fields, 26 blank,
// 27-31 line number, 32 blank, 33 on the source text.
const WorkedRow workedRows[] = {
    {"-l",
     "   0000 3E 01                 3 start:: ld a,#1\n"
     "   0002 C3 00 00              4 jp start\n"
     "   0005 CD 00 00              5 call ext\n",
     "    ext        **** GX  |   0 start      0000 GR\n"
     "   0 _CODE      size    8   flags 0\n"},
    {"-lf",
     "   0000 3E 01                 3 start:: ld a,#1\n"
     "   0002 C3`00`00              4 jp start\n"
     "   0005 CD`00`00              5 call ext\n",
     "    ext        **** GX  |   0 start      0000 GR\n"
     "   0 _CODE      size    8   flags 0\n"},
    {"-lff",
     "   0000 3E 01                 3 start:: ld a,#1\n"
     "   0002 C3r00s00              4 jp start\n"
     "   0005 CDr00s00              5 call ext\n",
     "    ext        **** GX  |   0 start      0000 GR\n"
     "   0 _CODE      size    8   flags 0\n"},
    {"-lq",
     "   000000 076 001             3 start:: ld a,#1\n"
     "   000002 303 000 000         4 jp start\n"
     "   000005 315 000 000         5 call ext\n",
     "    ext      ****** GX  |   0 start    000000 GR\n"
     "   0 _CODE      size     10   flags 0\n"},
    {"-ld",
     "    00000 062 001             3 start:: ld a,#1\n"
     "    00002 195 000 000         4 jp start\n"
     "    00005 205 000 000         5 call ext\n",
     "    ext       ***** GX  |   0 start     00000 GR\n"
     "   0 _CODE      size     8   flags 0\n"},
};

TEST(ListingFiles, WorkedExampleInEveryRadixAndFlagLevel) {
    for (const WorkedRow &row : workedRows) {
        SCOPED_TRACE(row.options);
        TempDir dir;
        writeFile(dir / "prog.asm", workedSource());
        Outcome run = runIn(dir, {row.options, "prog.asm"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        size_t tableBreak = row.tables.find('\n') + 1;
        EXPECT_EQ(readFile(dir / "prog.LST"),
                  pageHeader(1) + blanks(30) + "1 ; worked example\n" + blanks(30) +
                      "2 \t.globl\text\n" + row.lines + pageHeader(2, "", "Symbol Table") +
                      row.tables.substr(0, tableBreak) + pageHeader(3, "", "Area Table") +
                      row.tables.substr(tableBreak));
        EXPECT_FALSE(std::filesystem::exists(dir / "prog.SYM"));
    }
}

TEST(ListingFiles, SymbolFileWithoutListing) {
    TempDir dir;
    writeFile(dir / "prog.asm", workedSource());
    Outcome run = runIn(dir, {"-s", "prog.asm"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readFile(dir / "prog.SYM"), pageHeader(1, "", "Symbol Table") +
                                              "    ext        **** GX  |   0 start      0000 GR\n" +
                                              pageHeader(2, "", "Area Table") +
                                              "   0 _CODE      size    8   flags 0\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "prog.LST"));
}

// ---------------------------------------------------------------------------
// Every list mode: title and subtitle, continuation rows, value lines, a
// skipped block, an error, .page, .area, .include and the end of the include.

struct FeatureRow {
    std::vector<std::string> options;
    std::string listing; // golden LST
    std::string symbols; // golden SYM, or empty when no SYM file is written
};

const FeatureRow featureRows[] = {
    {{"-lff", "feat.asm"}, "feat_x.LST", ""},
    {{"-lqf", "feat.asm"}, "feat_q.LST", ""},
    {{"-l", "-s", "-d", "feat.asm"}, "feat_d.LST", "feat_d.SYM"},
};

TEST(ListingFiles, EveryListModeInEachRadix) {
    for (const FeatureRow &row : featureRows) {
        SCOPED_TRACE(row.listing);
        TempDir dir;
        writeFile(dir / "feat.asm", readTestData(goldenDir + "feat.asm"));
        writeFile(dir / "inc.asm", readTestData(goldenDir + "inc.asm"));
        Outcome run = runIn(dir, row.options);
        EXPECT_EQ(run.status, 2); // line 22 uses an undefined symbol
        EXPECT_EQ(run.err, "u 0022\n");
        EXPECT_EQ(readFile(dir / "feat.LST"), readTestData(goldenDir + row.listing));
        if (row.symbols.empty()) {
            EXPECT_FALSE(std::filesystem::exists(dir / "feat.SYM"));
        } else {
            EXPECT_EQ(readFile(dir / "feat.SYM"), readTestData(goldenDir + row.symbols));
        }
    }
}

// ---------------------------------------------------------------------------
// 200 labels on nop lines, with a seven-byte line as line 56: its continuation
// row is the 57th listing line and opens page 2. The labels are named out of
// order, so the symbol table (pages 5 and 6 of the listing) shows the sort.

std::string labelName(int i) {
    char name[8];
    std::snprintf(name, sizeof name, "s%03d", (i * 77) % 200); // 77 is prime to 200
    return name;
}

std::string nopLine(unsigned number, unsigned address, const std::string &label) {
    char text[80];
    std::snprintf(text, sizeof text, "   %04X 00%15s %5u %s:\tnop\n", address, "", number,
                  label.c_str());
    return text;
}

TEST(ListingFiles, PageBreaksInTheListingAndALongSymbolTable) {
    std::string source;
    std::string expected = pageHeader(1);
    std::map<std::string, unsigned> addresses;
    unsigned number = 0;
    unsigned address = 0;
    for (int i = 0; i < 200; ++i) {
        if (i == 55) {
            source += "\t.byte\t1,2,3,4,5,6,7\n";
            expected += "   0037 01 02 03 04 05 06    56 \t.byte\t1,2,3,4,5,6,7\n" + pageHeader(2) +
                        blanks(8) + "07\n";
            ++number;
            address += 7;
        }
        if (i == 110 || i == 166) // listing lines 112 and 168 open pages 3 and 4
            expected += pageHeader(i == 110 ? 3 : 4);
        source += labelName(i) + ":\tnop\n";
        expected += nopLine(++number, address, labelName(i));
        addresses[labelName(i)] = address++;
    }
    ASSERT_EQ(number, 201u);

    // 66 full rows and one of two: 56 rows on page 5, 11 on page 6.
    expected += pageHeader(5, "", "Symbol Table");
    int k = 0;
    for (const auto &[name, value] : addresses) {
        char entry[40];
        std::snprintf(entry, sizeof entry, "  0 %-8s   %04X R", name.c_str(), value);
        expected += entry;
        ++k;
        if (k % 3 == 0)
            expected += k == 168 ? "\n" + pageHeader(6, "", "Symbol Table") : "\n";
        else if (k < 200)
            expected += "   | ";
    }
    expected += "\n" + pageHeader(7, "", "Area Table") + "   0 _CODE      size   CF   flags 0\n";

    TempDir dir;
    writeFile(dir / "pages.asm", source);
    Outcome run = runIn(dir, {"-l", "pages.asm"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readFile(dir / "pages.LST"), expected);
}

// The listing continues after a 57-line include file on a page of its own.
// Every page, the first included, shows the title that the source sets only
// after the include: the title is kept from pass 1. The SYM file starts at page 1.
TEST(ListingFiles, IncludeFileOpensAndClosesPages) {
    TempDir dir;
    std::string included;
    for (int i = 0; i < 57; ++i)
        included += "; c\n";
    writeFile(dir / "part.inc", included);
    writeFile(dir / "main.asm", "x = 1\n.include /part.inc/\n.title Late\ny = 2\n");
    Outcome run = runIn(dir, {"-ls", "main.asm"});
    EXPECT_EQ(run.status, 0);
    std::string expected =
        pageHeader(1, "Late") + "   0001" + blanks(23) + "1 x = 1\n" + pageHeader(2, "Late");
    for (unsigned n = 3; n <= 59; ++n) {
        if (n == 59) // the 57th line of the included text
            expected += pageHeader(3, "Late");
        expected += blanks(31 - std::to_string(n).size()) + std::to_string(n) + " ; c\n";
    }
    expected += pageHeader(4, "Late") + blanks(29) + "60 .title Late\n" + "   0002" + blanks(22) +
                "61 y = 2\n";
    EXPECT_EQ(readFile(dir / "main.LST"), expected);
    EXPECT_EQ(readFile(dir / "main.SYM"), pageHeader(1, "Late", "Symbol Table") +
                                              "    x       =  0001     |     y       =  0002 \n" +
                                              pageHeader(2, "Late", "Area Table") +
                                              "   0 _CODE      size    0   flags 0\n");
}

// ---------------------------------------------------------------------------
// Listing and symbol files that cannot be written: the run says so and fails.

struct FullDiskRow {
    std::string options;
    std::string file; // the output that points at /dev/full
};

const FullDiskRow fullDiskRows[] = {
    {"-l", "prog.LST"},  // the listing, with the tables at its end
    {"-ls", "prog.SYM"}, // the symbol file beside a good listing
    {"-ls", "prog.LST"}, // the listing beside a good symbol file
};

TEST(ListingFiles, OutputThatCannotBeWrittenFailsTheRun) {
    for (const FullDiskRow &row : fullDiskRows) {
        SCOPED_TRACE(row.options + " " + row.file);
        TempDir dir;
        writeFile(dir / "prog.asm", workedSource());
        std::filesystem::create_symlink("/dev/full", dir / row.file);
        Outcome run = runIn(dir, {row.options, "prog.asm"});
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.err, row.file + ": cannot write.\n");
    }
}

} // namespace
