// Symbol and area tables, from runs on small sources: the entry layout in
// every radix, rows of three with their separators, page numbering in the
// SYM file and at the end of the listing, the sort order (unsigned bytes, a
// prefix first) and the area table on one page. The expected text is counted
// out from the entry layout (4 area, 8 name, 1 marker, 7 value, letters).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "talbrin_harness.h"

namespace {

using namespace talbrintest;

// The SYM file of a run of source with -s and the other options given.
std::string symbolFile(const std::string &source, std::vector<std::string> options = {}) {
    // The source must assemble without a word on the console, as the two checks below require. A
    // test that provokes an error letter calls assemble itself. Both checks are EXPECTs, so the
    // SYM text still goes back to the caller for comparison after a failure.
    options.push_back("-s");
    Outcome run = assemble(source, options);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    return run.sym;
}

// The worked example: start:: at 0 in _CODE, ext declared global and never
// defined, x = 0x1234; _CODE holds 5 bytes.
const std::string workedExample = "\t.globl\text\n"
                                  "x\t=\t0x1234\n"
                                  "start::\tjp\tstart\n"
                                  "\t.byte\t1, 2\n";

TEST(SymbolListing, WorkedExampleInEachRadix) {
    struct Row {
        const char *option;
        std::string expected;
    };
    // Values are right-aligned to end one blank before the letters, with as many digits as the
    // radix needs for 16 bits: 4 in hexadecimal, 6 in octal, 5 in decimal. So 0x1234 shows as
    // 1234, 011064 and 04660, and the blanks before an undefined symbol's asterisks shrink from 8
    // to 6 or 7. Sizes in the area table use the same widths, padded with blanks instead of zeros.
    const Row rows[] = {
        {"-x", pageHeader(1, "", "Symbol Table") + "    ext" + blanks(8) + "**** GX  | " +
                   "  0 start" + blanks(6) + "0000 GR  | " + "    x" + blanks(7) + "=  1234 \n" +
                   "\n" + pageHeader(2, "", "Area Table") +
                   "   0 _CODE      size    5   flags 0\n"},
        {"-q", pageHeader(1, "", "Symbol Table") + "    ext" + blanks(6) + "****** GX  | " +
                   "  0 start" + blanks(4) + "000000 GR  | " + "    x" + blanks(7) + "=011064 \n" +
                   "\n" + pageHeader(2, "", "Area Table") +
                   "   0 _CODE      size      5   flags 0\n"},
        {"-d", pageHeader(1, "", "Symbol Table") + "    ext" + blanks(7) + "***** GX  | " +
                   "  0 start" + blanks(5) + "00000 GR  | " + "    x" + blanks(7) + "= 04660 \n" +
                   "\n" + pageHeader(2, "", "Area Table") +
                   "   0 _CODE      size     5   flags 0\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.option);
        EXPECT_EQ(symbolFile(workedExample, {row.option}), row.expected);
    }
}

// Labels s1..sN at 1..N in area 1 (DATA), which holds N bytes.
std::string labelsInData(int count) {
    // The byte in front puts s1 at 1, and the last label gets no byte after it, so for 7 labels
    // there are 1 + 6 bytes and s7 stands at the area's end, 7.
    std::string source = "\t.area\tDATA\n\t.byte\t0\n";
    for (int i = 1; i <= count; ++i)
        source += "s" + std::to_string(i) + ":" + (i < count ? "\t.byte\t0\n" : "\n");
    return source;
}

// Holds only for i from 1 to 9, since both the name padding and the three zeros assume one digit.
// The text ends at the letter R: the padding after it belongs to the separator, which the last
// entry of a row does not have.
std::string labelEntry(int i) {
    return "  1 s" + std::to_string(i) + blanks(7) + "  000" + std::to_string(i) + " R";
}

// Stops just before the one-digit size of DATA, so that each test can append its own count and the
// flags.
const std::string dataAreaTable = "   0 _CODE      size    0   flags 0\n"
                                  "   1 DATA       size    ";

// The seventh entry stands alone in the third row. The newline after it ends that row, and the
// area table's page follows without an empty line.
TEST(SymbolListing, SevenSymbolsEndWithAnIncompleteRow) {
    std::string sep = "   | "; // letters "R" padded to 4, then the separator
    EXPECT_EQ(symbolFile(labelsInData(7)),
              pageHeader(1, "", "Symbol Table") + labelEntry(1) + sep + labelEntry(2) + sep +
                  labelEntry(3) + "\n" + labelEntry(4) + sep + labelEntry(5) + sep + labelEntry(6) +
                  "\n" + labelEntry(7) + "\n" + pageHeader(2, "", "Area Table") + dataAreaTable +
                  "7   flags 0\n");
}

// A full row ends with its own newline, and the table's closing newline comes on top of it. Any
// symbol count divisible by three, other than zero, therefore shows an empty line before the next
// page.
TEST(SymbolListing, SixSymbolsLeaveAnEmptyLine) {
    std::string sep = "   | ";
    EXPECT_EQ(symbolFile(labelsInData(6)),
              pageHeader(1, "", "Symbol Table") + labelEntry(1) + sep + labelEntry(2) + sep +
                  labelEntry(3) + "\n" + labelEntry(4) + sep + labelEntry(5) + sep + labelEntry(6) +
                  "\n" + "\n" + pageHeader(2, "", "Area Table") + dataAreaTable + "6   flags 0\n");
}

// With no entries the closing newline is missing too: the area table's header follows the symbol
// table's header directly.
TEST(SymbolListing, NoSymbolsGiveAnEmptySymbolPage) {
    EXPECT_EQ(symbolFile("; no symbols\n"), pageHeader(1, "", "Symbol Table") +
                                                pageHeader(2, "", "Area Table") +
                                                "   0 _CODE      size    0   flags 0\n");
}

TEST(SymbolListing, AttributeLettersAndMarkers) {
    const std::string source = "\t.area\tDATA\n"
                               "\t.blkb\t0xBEEF\n"
                               "lab:\n"
                               "ABCDEFGHIJ\t==\tlab\n" // global, assigned a relocatable value
                               "\t.word\tref\n"        // only referenced (error u)
                               "\t.globl\text\n"       // global, never defined
                               "zero\t=\t0\n";         // assigned a constant
    Outcome run = assemble(source, {"-s"});
    EXPECT_EQ(run.err, "u 0005\n");
    // ABCDEFGHIJ is cut to 8 characters, so its marker = follows without a blank, and it takes
    // area 1 from lab. Both ext and ref show asterisks and X, but only the declared one has G.
    // DATA ends at BEF1 because the .word adds 2 bytes to 0xBEEF.
    EXPECT_EQ(run.sym, pageHeader(1, "", "Symbol Table") + "  1 ABCDEFGH=  BEEF GR  | " +
                           "    ext" + blanks(8) + "**** GX  | " + "  1 lab" + blanks(8) +
                           "BEEF R\n" + "    ref" + blanks(8) + "**** X   | " + "    zero" +
                           blanks(4) + "=  0000 \n" + pageHeader(2, "", "Area Table") +
                           "   0 _CODE      size    0   flags 0\n"
                           "   1 DATA       size BEF1   flags 0\n");
}

// The flags are printed in the chosen radix as well: those of the ABS area read C, 14 or 12, and
// those of the PAG area 10, 20 or 16.
TEST(SymbolListing, AreaTableInEachRadix) {
    const std::string source = "\t.blkb\t0x1234\n"
                               "\t.area\tABSDATA(ABS)\n"
                               "\t.blkb\t0x8000\n"
                               "\t.area\tPAGED(PAG)\n"
                               "\t.blkb\t0xFFFF\n";
    std::string symbolPage = pageHeader(1, "", "Symbol Table") + pageHeader(2, "", "Area Table");
    EXPECT_EQ(symbolFile(source, {"-x"}), symbolPage + "   0 _CODE      size 1234   flags 0\n"
                                                       "   1 ABSDATA    size 8000   flags C\n"
                                                       "   2 PAGED      size FFFF   flags 10\n");
    EXPECT_EQ(symbolFile(source, {"-q"}), symbolPage + "   0 _CODE      size  11064   flags 0\n"
                                                       "   1 ABSDATA    size 100000   flags 14\n"
                                                       "   2 PAGED      size 177777   flags 20\n");
    EXPECT_EQ(symbolFile(source, {"-d"}), symbolPage + "   0 _CODE      size  4660   flags 0\n"
                                                       "   1 ABSDATA    size 32768   flags 12\n"
                                                       "   2 PAGED      size 65535   flags 16\n");
}

// _CODE is area 0, so A0 to A11 become 1 to 12, and the last one reads C, 14 or 12 in the entry's
// area column.
TEST(SymbolListing, SymbolAreaNumbersInEachRadix) {
    std::string source;
    for (int i = 0; i < 12; ++i)
        source += "\t.area\tA" + std::to_string(i) + "\n";
    source += "\t.blkb\t0xFF\nL:\n"; // a label at 0xFF in area 12
    // Cuts out the only symbol row: from the end of the first page header up to the next newline.
    auto row = [&](const char *option) {
        std::string text = symbolFile(source, {option});
        size_t start = pageHeader(1, "", "Symbol Table").size();
        return text.substr(start, text.find('\n', start) - start);
    };
    EXPECT_EQ(row("-x"), "  C L" + blanks(7) + "   00FF R");
    EXPECT_EQ(row("-q"), " 14 L" + blanks(7) + " 000377 R");
    EXPECT_EQ(row("-d"), " 12 L" + blanks(7) + "  00255 R");
}

TEST(SymbolListing, ListingFileContinuesItsPageNumbers) {
    // The listing fills page 1; the tables follow on pages 2 and 3 under the
    // last title, the symbol table's subtitle replacing the source's.
    Outcome run = assemble("\t.title\tProg\n\t.sbttl\told subtitle\n" + workedExample, {"-l"});
    EXPECT_EQ(run.status, 0);
    // The listing itself begins with a form feed, so the search starts at 1 to find the one that
    // opens page 2.
    size_t tables = run.lst.find("\f", 1);
    // Must stop the test here, as substr with npos as its start would throw.
    ASSERT_NE(tables, std::string::npos) << run.lst;
    // The inner find gives the end of the first line and the outer one the end of the second, so
    // just the heading and the title of page 1 are compared.
    EXPECT_EQ(run.lst.substr(0, run.lst.find('\n', run.lst.find('\n') + 1) + 1),
              "\fTalbrin Assembler V01.50  (Zilog Z80 / Hitachi HD64180), page 1.\nProg\n");
    EXPECT_EQ(run.lst.substr(tables), pageHeader(2, "Prog", "Symbol Table") + "    ext" +
                                          blanks(8) + "**** GX  | " + "  0 start" + blanks(6) +
                                          "0000 GR  | " + "    x" + blanks(7) + "=  1234 \n" +
                                          "\n" + pageHeader(3, "Prog", "Area Table") +
                                          "   0 _CODE      size    5   flags 0\n");
}

TEST(SymbolListing, SymbolFileStartsAtPageOne) {
    // The listing uses seven pages; the SYM file still starts at page 1.
    std::string source;
    for (int i = 0; i < 6; ++i)
        source += "\tnop\n\t.page\n";
    Outcome run = assemble(source, {"-l", "-s"});
    EXPECT_NE(run.lst.find(", page 6."), std::string::npos);
    // With -s the tables go to the SYM file and are left out of the listing; with -l alone they
    // end the listing, as in the test above.
    EXPECT_EQ(run.lst.find("Symbol Table"), std::string::npos);
    EXPECT_EQ(run.sym, pageHeader(1, "", "Symbol Table") + pageHeader(2, "", "Area Table") +
                           "   0 _CODE      size    6   flags 0\n");
}

// count assignments n00000 = 0, n00001 = 1, ...
std::string manyAssignments(int count) {
    std::string source;
    for (int i = 0; i < count; ++i) {
        char line[32];
        // The zero padding makes name order equal to number order, so manyPages can build the
        // sorted table by counting up.
        std::snprintf(line, sizeof line, "n%05d\t=\t%d\n", i, i);
        source += line;
    }
    return source;
}

std::string manyEntry(int i) {
    char text[32];
    std::snprintf(text, sizeof text, "    n%05d  =  %04X ", i, i);
    return text;
}

// The expected symbol pages for count assigned symbols: 56 rows a page.
std::string manyPages(int count) {
    std::string text = pageHeader(1, "", "Symbol Table");
    unsigned page = 1;
    unsigned linesOnPage = 1; // the first row, counted with the header
    for (int i = 0; i < count; ++i) {
        text += manyEntry(i);
        // The break is made as soon as row 56 is complete, before it is known whether another
        // entry follows. Resetting to 0 and then incrementing makes the next row number 1 of the
        // new page.
        if ((i + 1) % 3 == 0) {
            text += "\n";
            if (linesOnPage == 56) {
                text += pageHeader(++page, "", "Symbol Table");
                linesOnPage = 0;
            }
            ++linesOnPage;
        } else if (i + 1 < count) {
            // These entries have no letters, so the field is 4 blanks. Nothing is added after the
            // very last entry, even if its row is incomplete.
            text += "    | ";
        }
    }
    // Ends an incomplete row, or gives the empty line after a full one.
    text += "\n";
    return text + pageHeader(page + 1, "", "Area Table") + "   0 _CODE      size    0   flags 0\n";
}

TEST(SymbolListing, LongTableBreaksEveryFiftySixRows) {
    std::string text = symbolFile(manyAssignments(200)); // 66 full rows and one of two entries
    EXPECT_EQ(text, manyPages(200));
    // Row 57 (symbols 168..170) is the first of page 2.
    EXPECT_NE(text.find("\n" + pageHeader(2, "", "Symbol Table") + manyEntry(168)),
              std::string::npos);
    EXPECT_NE(text.find(pageHeader(3, "", "Area Table")), std::string::npos);
}

TEST(SymbolListing, FiftySixFullRowsPutTheEmptyLineOnANewPage) {
    std::string text = symbolFile(manyAssignments(168));
    EXPECT_EQ(text, manyPages(168));
    // 168 symbols are exactly 56 rows of three. The break after row 56 has already opened page 2,
    // which then holds only the empty line, and the area table moves to page 3.
    EXPECT_NE(text.find(manyEntry(167) + "\n" + pageHeader(2, "", "Symbol Table") + "\n" +
                        pageHeader(3, "", "Area Table")),
              std::string::npos);
}

// With _CODE the table has 71 lines, more than the 56 rows at which a symbol page breaks, yet one
// header is expected.
TEST(SymbolListing, AreaTableIsNeverBrokenAcrossPages) {
    std::string source;
    std::string expected = pageHeader(1, "", "Symbol Table") + pageHeader(2, "", "Area Table") +
                           "   0 _CODE      size    0   flags 0\n";
    for (int i = 1; i <= 70; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "AREA%02d", i);
        source += "\t.area\t" + std::string(name) + "\n\t.blkb\t" + std::to_string(i) + "\n";
        char line[64];
        // Number and size are hexadecimal while the name counts in decimal: AREA70 is area 46 with
        // size 46.
        std::snprintf(line, sizeof line, "  %2X %-8s   size %4X   flags 0\n", i, name, i);
        expected += line;
    }
    EXPECT_EQ(symbolFile(source), expected);
}

// Names of the symbol entries in the order they stand in the file.
std::vector<std::string> listedNames(const std::string &text) {
    std::vector<std::string> names;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Area rows are long enough to pass the length test below and would be read as symbols.
        if (line.rfind("Area Table", 0) == 0)
            break;
        // An entry without letters is 4 + 8 + 1 + 7 = 20 characters, so a row is never shorter,
        // while empty lines are.
        if (line.size() < 20 || line[0] == '\f' || line.rfind("Symbol Table", 0) == 0)
            continue;
        // Entries start 26 apart: 20 characters, 4 for the letters and 2 for the separator. The
        // bound keeps the name field inside the line, which ends the loop after an incomplete row.
        for (size_t at = 0; at + 12 <= line.size(); at += 26) {
            std::string name = line.substr(at + 4, 8);
            name.erase(name.find_last_not_of(' ') + 1);
            names.push_back(name);
        }
    }
    return names;
}

// The names in the order the symbol table lists them, each assigned 0.
std::vector<std::string> listNames(const std::vector<std::string> &names) {
    // Names should have at most 8 characters and differ in more than case; otherwise the table
    // shows them cut, or two of them as one symbol.
    std::string source;
    for (const std::string &name : names)
        source += name + "\t=\t0\n";
    return listedNames(symbolFile(source));
}

TEST(SymbolListing, SortOrderIsUnsignedBytesWithPrefixFirst) {
    std::vector<std::string> names = {"ab", "a",  "_u", "B", "ABCDEFGH", "$9",
                                      ".z", "$x", "a1", "z", "Z1"};
    // In ASCII, $ is 24 hex, the period 2E, digits start at 30, capitals at 41, _ is 5F and small
    // letters start at 61. Hence Z1 comes before _u, and a1 before ab.
    EXPECT_EQ(listNames(names), (std::vector<std::string>{"$9", "$x", ".z", "ABCDEFGH", "B", "Z1",
                                                          "_u", "a", "a1", "ab", "z"}));
}

// The neighbour-exchange sort the order is defined by, on the NUL-padded fields.
std::vector<std::string> exchangeSorted(std::vector<std::string> names) {
    // All fields have the same length, so a prefix sorts first because its padding NUL is below
    // any character of the longer name.
    auto field = [](const std::string &name) {
        talbrin::Name n = nameOf(name);
        return std::vector<unsigned char>(n.begin(), n.end());
    };
    bool swapped = true;
    // Passes repeat until one makes no exchange. Only a strictly greater left neighbour is
    // exchanged; exchanging equal ones would keep the loop running forever.
    while (swapped) {
        swapped = false;
        for (size_t i = 0; i + 1 < names.size(); ++i)
            if (field(names[i]) > field(names[i + 1])) {
                std::swap(names[i], names[i + 1]);
                swapped = true;
            }
    }
    return names;
}

TEST(SymbolListing, OrderMatchesTheExchangeSort) {
    // The fixed seed gives the same names in each run, so a failure can be repeated.
    std::mt19937 random(12345);
    const std::string first = "$._ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const std::string rest = first + "0123456789";
    std::vector<std::string> names;
    std::vector<std::string> folded;
    while (names.size() < 600) {
        std::string name(1, first[random() % first.size()]);
        for (size_t n = random() % 8; n > 0; --n)
            name += rest[random() % rest.size()];
        if (!names.empty()) {
            // Takes 1 to 3 characters of an earlier name, so that many names share a start or are
            // prefixes of others. Purely random names would seldom test that part of the order.
            std::string prefix = names[random() % names.size()].substr(0, 1 + random() % 3);
            switch (random() % 3) {
            case 0: // the start of another name
                name = prefix;
                break;
            case 1: // shares its start with another name
                name = prefix + name.substr(1);
                break;
            }
        }
        // A borrowed prefix of 3 and a tail of 7 can make 10 characters. The cut must come before
        // the key is formed, or two names equal in their first 8 characters would both be
        // accepted.
        name = name.substr(0, 8);
        std::string key = name;
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (name == "." || std::find(folded.begin(), folded.end(), key) != folded.end())
            continue; // names are unique without regard to case; "." is not listed
        folded.push_back(key);
        names.push_back(name);
    }
    EXPECT_EQ(listNames(names), exchangeSorted(names));
}

TEST(SymbolListing, LargeTableIsFullySorted) {
    // 7919 and 30000 have no common factor, so the products modulo 30000 give each number from 0
    // to 29999 once, in scattered order: v0, v7919, v15838, v23757, v1676. The largest product,
    // about 237 million, fits an int.
    std::vector<std::string> names;
    for (int i = 0; i < 30000; ++i)
        names.push_back("v" + std::to_string((i * 7919) % 30000));
    std::vector<std::string> listed = listNames(names);
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end()); // std::string compares as unsigned bytes
    EXPECT_EQ(listed, expected);
}

} // namespace
