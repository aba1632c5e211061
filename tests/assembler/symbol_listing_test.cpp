// Symbol and area tables: entry layout in every radix, rows of three with
// their separators, page numbering in the SYM file and at the end of the
// listing, the sort order (unsigned bytes, a prefix first) and the area table
// on one page. Symbols and areas are entered by hand; the expected text is
// counted out from the entry layout (4 area, 8 name, 1 marker, 7 value, letters).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "symbol_listing.h"
#include "talbrin_harness.h"

namespace talbrin {
namespace {

using talbrintest::blanks;
using talbrintest::ListingState;
using talbrintest::nameOf;
using talbrintest::pageHeader;

// One row of a hand-made symbol table: a symbol as the line assembler leaves it.
struct SymbolRow {
    std::string name; // as written
    uint8_t type;     // 0 undefined, 1 defined
    uint8_t flags;    // SymGlobal, SymAssigned
    Area *area;       // none: absolute
    uint16_t value;   // the value
};

// Appends without looking the name up first, so entering a name twice would give two entries.
// Symbols stand in the store in order of entry, and that order is the input the listing has to
// sort.
Symbol &addSymbol(Assembler &as, const SymbolRow &row) {
    Symbol &sym = as.symbolStore.emplace_back();
    sym.name = nameOf(row.name);
    sym.type = row.type;
    sym.flags = row.flags;
    sym.area = row.area;
    sym.value = row.value;
    return sym;
}

// The new area takes the number after the current head of the list and then becomes the head. The
// list needs at least one area before the call, because the number is read from its head. It runs
// from newest to oldest, the reverse of the order in which the area table prints.
Area &addArea(Assembler &as, const std::string &name, uint16_t size, uint16_t flags) {
    Area &area = as.areaStore.emplace_back();
    area.name = nameOf(name);
    area.ref = static_cast<uint16_t>(as.areaList->ref + 1);
    area.size = size;
    area.flags = flags;
    area.link = as.areaList;
    as.areaList = &area;
    return area;
}

// "." as the table set-up makes it (it is never listed).
void addDot(Assembler &as) {
    // The dot is a member of the assembler, not an element of symbolStore, so a table holding only
    // the dot counts as empty.
    as.dot.name = nameOf(".");
    as.dot.type = 1;
}

// The worked example: start:: at 0 in _CODE, ext declared global and never
// defined, x = 0x1234; _CODE holds 5 bytes. Entered in reverse name order.
void enterWorkedExample(Assembler &as) {
    addDot(as);
    as.defaultArea.size = 5;
    // The listing must come out as ext, start, x. Entering the names in the opposite order means
    // that output in store order would fail the tests.
    addSymbol(as, {"x", 1, SymAssigned, nullptr, 0x1234});
    addSymbol(as, {"start", 1, SymGlobal, &as.defaultArea, 0x0000});
    addSymbol(as, {"ext", 0, SymGlobal, nullptr, 0x0000});
}

// The numbers stand for the printed radix: 0 is hexadecimal, 1 octal and 2 decimal. A fresh state
// is built on each call, so one test can call this for several radices without symbols or page
// counts carrying over.
std::string symbolFileOf(int radix, void (*enter)(Assembler &)) {
    ListingState state;
    state.as->options.listRadix = static_cast<Radix>(radix);
    enter(*state.as);
    listSymbols(*state.as, *state.as->symbolFile);
    return state.symbols();
}

TEST(SymbolListing, WorkedExampleHexadecimal) {
    // The 7-column value field is two blanks, four digits and a trailing blank in hexadecimal.
    // After ext come 5 blanks of name padding, 1 empty marker and 2 of value padding, hence
    // blanks(8). Letters are padded to 4 columns only when a separator follows, so x ends right
    // after its value. Three symbols fill the row, and the closing newline then makes an empty
    // line.
    EXPECT_EQ(symbolFileOf(0, enterWorkedExample),
              pageHeader(1, "", "Symbol Table") + "    ext" + blanks(8) +
                  "**** GX  | "
                  "  0 start" +
                  blanks(6) +
                  "0000 GR  | "
                  "    x" +
                  blanks(7) +
                  "=  1234 \n"
                  "\n" +
                  pageHeader(2, "", "Area Table") + "   0 _CODE      size    5   flags 0\n");
}

TEST(SymbolListing, WorkedExampleOctal) {
    // Six octal digits leave no leading blanks in the value field, so ext is followed by 5 + 1 = 6
    // blanks. 0x1234 is 11064 in octal and gets a leading zero. The area size is also six wide
    // here, but padded with blanks.
    EXPECT_EQ(symbolFileOf(1, enterWorkedExample),
              pageHeader(1, "", "Symbol Table") + "    ext" + blanks(6) +
                  "****** GX  | "
                  "  0 start" +
                  blanks(4) +
                  "000000 GR  | "
                  "    x" +
                  blanks(7) +
                  "=011064 \n"
                  "\n" +
                  pageHeader(2, "", "Area Table") + "   0 _CODE      size      5   flags 0\n");
}

TEST(SymbolListing, WorkedExampleDecimal) {
    // Decimal takes five digits, which leaves one leading blank in the value field: 0x1234 is 4660
    // and prints as 04660 after that blank. Undefined ext gets as many asterisks as the radix has
    // digits, here five.
    EXPECT_EQ(symbolFileOf(2, enterWorkedExample),
              pageHeader(1, "", "Symbol Table") + "    ext" + blanks(7) +
                  "***** GX  | "
                  "  0 start" +
                  blanks(5) +
                  "00000 GR  | "
                  "    x" +
                  blanks(7) +
                  "= 04660 \n"
                  "\n" +
                  pageHeader(2, "", "Area Table") + "   0 _CODE      size     5   flags 0\n");
}

// Seven labels in area 1 (DATA) with values 1..7, names s1..s7.
void enterSeven(Assembler &as) {
    // The first area added after the default one gets number 1, the area column that labelEntry
    // expects.
    Area &data = addArea(as, "DATA", 7, 0);
    for (int i = 7; i >= 1; --i)
        addSymbol(as, {"s" + std::to_string(i), 1, 0, &data, static_cast<uint16_t>(i)});
}

void enterSix(Assembler &as) {
    Area &data = addArea(as, "DATA", 6, 0);
    for (int i = 6; i >= 1; --i)
        addSymbol(as, {"s" + std::to_string(i), 1, 0, &data, static_cast<uint16_t>(i)});
}

std::string labelEntry(int i) {
    // Works for i from 1 to 9 only, since the three zeros are fixed text and the name is taken as
    // two characters. The 7 blanks are 6 of name padding and 1 for the empty marker.
    return "  1 s" + std::to_string(i) + blanks(7) + "  000" + std::to_string(i) + " R";
}

// Stops just before the last digit of DATA's size, so each test appends its own one-digit size and
// the flags.
const std::string dataAreaTable = "   0 _CODE      size    0   flags 0\n"
                                  "   1 DATA       size    ";

TEST(SymbolListing, SevenSymbolsEndWithAnIncompleteRow) {
    std::string sep = "   | "; // letters "R" padded to 4, then the separator
    // The seventh symbol stands alone in the third row. The closing newline ends that row, so no
    // empty line comes before the next page header.
    EXPECT_EQ(symbolFileOf(0, enterSeven),
              pageHeader(1, "", "Symbol Table") + labelEntry(1) + sep + labelEntry(2) + sep +
                  labelEntry(3) + "\n" + labelEntry(4) + sep + labelEntry(5) + sep + labelEntry(6) +
                  "\n" + labelEntry(7) + "\n" + pageHeader(2, "", "Area Table") + dataAreaTable +
                  "7   flags 0\n");
}

TEST(SymbolListing, SixSymbolsLeaveAnEmptyLine) {
    std::string sep = "   | ";
    // The sixth symbol completes the second row, which writes its own newline. The closing newline
    // is still written and shows up as an empty line.
    EXPECT_EQ(symbolFileOf(0, enterSix),
              pageHeader(1, "", "Symbol Table") + labelEntry(1) + sep + labelEntry(2) + sep +
                  labelEntry(3) + "\n" + labelEntry(4) + sep + labelEntry(5) + sep + labelEntry(6) +
                  "\n" + "\n" + pageHeader(2, "", "Area Table") + dataAreaTable + "6   flags 0\n");
}

TEST(SymbolListing, NoSymbolsGiveAnEmptySymbolPage) {
    // With nothing listed even the closing newline is left out, and the two page headers follow
    // each other directly.
    EXPECT_EQ(symbolFileOf(0, addDot), pageHeader(1, "", "Symbol Table") +
                                           pageHeader(2, "", "Area Table") +
                                           "   0 _CODE      size    0   flags 0\n");
}

// Attribute letters, markers and the full name column, one entry per row case.
void enterAttributes(Assembler &as) {
    addDot(as);
    Area &data = addArea(as, "DATA", 0, 0);
    // Eight characters fill the name column, so the marker touches the name. G comes from
    // SymGlobal, R from having an area, X from type 0 and the equals sign from SymAssigned.
    addSymbol(as, {"ABCDEFGH", 1, SymGlobal | SymAssigned, &data, 0xBEEF}); // "==" to a label
    addSymbol(as, {"ref", 0, 0, nullptr, 0x5555});                          // only referenced
    addSymbol(as, {"odd", 0, SymGlobal, &data, 0});                         // every letter
    addSymbol(as, {"zero", 1, 0, nullptr, 0});                              // absolute label
}

TEST(SymbolListing, AttributeLettersAndMarkers) {
    // The 0x5555 stored in ref must not appear, because an undefined symbol prints asterisks
    // whatever its value. The three letters of odd still get one blank before the separator, while
    // ref ends its row and gets no padding.
    EXPECT_EQ(symbolFileOf(0, enterAttributes), pageHeader(1, "", "Symbol Table") +
                                                    "  1 ABCDEFGH=  BEEF GR  | "
                                                    "  1 odd" +
                                                    blanks(8) +
                                                    "**** GRX | "
                                                    "    ref" +
                                                    blanks(8) +
                                                    "**** X\n"
                                                    "    zero" +
                                                    blanks(7) + "0000 \n" +
                                                    pageHeader(2, "", "Area Table") +
                                                    "   0 _CODE      size    0   flags 0\n"
                                                    "   1 DATA       size    0   flags 0\n");
}

// Area numbers, sizes and flags in each radix, oldest area first.
void enterAreas(Assembler &as) {
    addDot(as);
    // The sizes include 0x8000 and 0xFFFF, which would print as negative decimals if they were
    // taken as signed 16-bit numbers.
    as.defaultArea.size = 0x1234;
    addArea(as, "ABSDATA", 0x8000, AreaAbsolute | AreaOverlay);
    addArea(as, "PAGED", 0xFFFF, AreaPaged);
}

TEST(SymbolListing, AreaTableInEachRadix) {
    // No symbols are entered, so both page headers stand together in front of the area lines.
    std::string symbolPage = pageHeader(1, "", "Symbol Table") + pageHeader(2, "", "Area Table");
    // Flags follow the listing radix like the sizes, but without padding: the two combined bits of
    // ABSDATA are C here, 14 in octal and 12 in decimal.
    EXPECT_EQ(symbolFileOf(0, enterAreas), symbolPage + "   0 _CODE      size 1234   flags 0\n"
                                                        "   1 ABSDATA    size 8000   flags C\n"
                                                        "   2 PAGED      size FFFF   flags 10\n");
    EXPECT_EQ(symbolFileOf(1, enterAreas), symbolPage + "   0 _CODE      size  11064   flags 0\n"
                                                        "   1 ABSDATA    size 100000   flags 14\n"
                                                        "   2 PAGED      size 177777   flags 20\n");
    EXPECT_EQ(symbolFileOf(2, enterAreas), symbolPage + "   0 _CODE      size  4660   flags 0\n"
                                                        "   1 ABSDATA    size 32768   flags 12\n"
                                                        "   2 PAGED      size 65535   flags 16\n");
}

TEST(SymbolListing, SymbolAreaNumbersInEachRadix) {
    // Returns only the first line after the symbol page header, which is the single entry of this
    // table.
    auto row = [](int radix) {
        ListingState state;
        state.as->options.listRadix = static_cast<Radix>(radix);
        Assembler &as = *state.as;
        Area *area = &as.defaultArea;
        // The default area is number 0, so twelve additions give 1 to 12 and area ends up at
        // number 12. That is the smallest two-digit number in octal and decimal that also differs
        // between all three radices' spellings used below.
        for (int i = 0; i < 12; ++i)
            area = &addArea(as, "A" + std::to_string(i), 0, 0);
        addSymbol(as, {"L", 1, 0, area, 0x00FF}); // a label in area 12
        listSymbols(as, *as.symbolFile);
        std::string text = state.symbols();
        size_t start = pageHeader(1, "", "Symbol Table").size();
        return text.substr(start, text.find('\n', start) - start);
    };
    // Area 12 prints as C, 14 and 12, right-aligned and without leading zeros, unlike the value
    // 0x00FF, which is filled up with zeros to 00FF, 000377 and 00255.
    EXPECT_EQ(row(0), "  C L" + blanks(7) + "   00FF R");
    EXPECT_EQ(row(1), " 14 L" + blanks(7) + " 000377 R");
    EXPECT_EQ(row(2), " 12 L" + blanks(7) + "  00255 R");
}

TEST(SymbolListing, ListingFileContinuesItsPageNumbers) {
    ListingState state;
    Assembler &as = *state.as;
    enterWorkedExample(as);
    std::snprintf(as.titleText, sizeof as.titleText, "Prog");
    std::snprintf(as.subtitleText, sizeof as.subtitleText, "old subtitle");
    // Three pages are already used and the current one is partly filled. The symbol table must
    // still begin on a new page, number 4, and the area table on page 5.
    as.pageNumber = 3;
    as.pageLines = 20;
    listSymbols(as, *as.listFile);
    EXPECT_EQ(state.listing(), pageHeader(4, "Prog", "Symbol Table") + "    ext" + blanks(8) +
                                   "**** GX  | "
                                   "  0 start" +
                                   blanks(6) +
                                   "0000 GR  | "
                                   "    x" +
                                   blanks(7) +
                                   "=  1234 \n"
                                   "\n" +
                                   pageHeader(5, "Prog", "Area Table") +
                                   "   0 _CODE      size    5   flags 0\n");
    // The page headers take their second line from subtitleText, so listing overwrites the earlier
    // subtitle and leaves the last one in place.
    EXPECT_EQ(std::string(as.subtitleText), "Area Table");
}

TEST(SymbolListing, SymbolFileStartsAtPageOne) {
    ListingState state;
    Assembler &as = *state.as;
    addDot(as);
    // These counters belong to the listing file. Output to the symbol file must ignore them and
    // number its own pages from 1.
    as.pageNumber = 7; // pages the listing used
    as.pageLines = 33;
    listSymbols(as, *as.symbolFile);
    EXPECT_EQ(state.symbols(), pageHeader(1, "", "Symbol Table") + pageHeader(2, "", "Area Table") +
                                   "   0 _CODE      size    0   flags 0\n");
}

// count absolute symbols n00000, n00001, ... with their number as value.
void enterMany(Assembler &as, int count) {
    addDot(as);
    for (int i = 0; i < count; ++i) {
        char name[16];
        // Zero-padding to five digits makes byte order agree with numeric order, so n00002 comes
        // before n00010 and the expected text can be built by counting.
        std::snprintf(name, sizeof name, "n%05d", i);
        addSymbol(as, {name, 1, 0, nullptr, static_cast<uint16_t>(i)});
    }
}

std::string manyEntry(int i) {
    char text[32];
    // The five blanks between name and value are 2 of name padding, 1 empty marker and 2 in front
    // of the four hexadecimal digits.
    std::snprintf(text, sizeof text, "    n%05d     %04X ", i, i);
    return text;
}

// The expected symbol pages for count absolute symbols: 56 rows a page.
std::string manyPages(int count) {
    // Meant for a count above 0, because the closing newline added at the end does not occur in an
    // empty table.
    std::string text = pageHeader(1, "", "Symbol Table");
    unsigned page = 1;
    unsigned linesOnPage = 1; // the first row, counted with the header
    for (int i = 0; i < count; ++i) {
        text += manyEntry(i);
        if ((i + 1) % 3 == 0) {
            text += "\n";
            // The header follows the 56th full row at once, whether or not more symbols come. For
            // i = 167 the row count is 56, so page 2 opens even when count is 168.
            if (linesOnPage == 56) {
                text += pageHeader(++page, "", "Symbol Table");
                linesOnPage = 0;
            }
            // After a page break this turns 0 into 1, which again counts the first row of the page
            // as at the start.
            ++linesOnPage;
        } else if (i + 1 < count) {
            // Four blanks stand for the empty letters column. The last symbol gets no separator,
            // even in the middle of a row.
            text += "    | ";
        }
    }
    // Ends an incomplete last row, or adds the empty line after a full one.
    text += "\n";
    return text + pageHeader(page + 1, "", "Area Table") + "   0 _CODE      size    0   flags 0\n";
}

TEST(SymbolListing, LongTableBreaksEveryFiftySixRows) {
    ListingState state;
    enterMany(*state.as, 200); // 66 full rows and one of two entries: pages 1 and 2
    listSymbols(*state.as, *state.as->symbolFile);
    std::string text = state.symbols();
    EXPECT_EQ(text, manyPages(200));
    // Row 57 (symbols 168..170) is the first of page 2.
    EXPECT_NE(text.find("\n" + pageHeader(2, "", "Symbol Table") + manyEntry(168)),
              std::string::npos);
    EXPECT_NE(text.find(pageHeader(3, "", "Area Table")), std::string::npos);
}

TEST(SymbolListing, FiftySixFullRowsPutTheEmptyLineOnANewPage) {
    ListingState state;
    enterMany(*state.as, 168);
    listSymbols(*state.as, *state.as->symbolFile);
    std::string text = state.symbols();
    EXPECT_EQ(text, manyPages(168));
    // 56 rows of three are 168 symbols, so the page is full when the closing newline is due. Page
    // 2 therefore holds only the empty line, and the area table moves to page 3.
    EXPECT_NE(text.find(manyEntry(167) + "\n" + pageHeader(2, "", "Symbol Table") + "\n" +
                        pageHeader(3, "", "Area Table")),
              std::string::npos);
}

TEST(SymbolListing, AreaTableIsNeverBrokenAcrossPages) {
    ListingState state;
    Assembler &as = *state.as;
    addDot(as);
    std::string expected = pageHeader(1, "", "Symbol Table") + pageHeader(2, "", "Area Table") +
                           "   0 _CODE      size    0   flags 0\n";
    // With the default area this makes 71 lines, more than the 56 rows after which a symbol page
    // breaks, yet only one area header is expected.
    for (int i = 1; i <= 70; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "AREA%02d", i);
        addArea(as, name, static_cast<uint16_t>(i), 0);
        char line[64];
        std::snprintf(line, sizeof line, "  %2X %-8s   size %4X   flags 0\n", i, name, i);
        expected += line;
    }
    listSymbols(as, *as.symbolFile);
    EXPECT_EQ(state.symbols(), expected);
}

// Names of the symbol entries in the order they stand in the file.
std::vector<std::string> listedNames(const std::string &text) {
    // Reads the names back by column position. Each line read must end in a newline, since the
    // next one starts at end + 1.
    std::vector<std::string> names;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Area lines are long enough to pass for symbol rows, so reading has to stop at their
        // subtitle.
        if (line.rfind("Area Table", 0) == 0)
            break;
        // The shortest entry has 4 + 8 + 1 + 7 = 20 characters, so anything shorter is an empty or
        // header line. Page headers in the middle of the table are skipped the same way.
        if (line.size() < 20 || line[0] == '\f' || line.rfind("Symbol Table", 0) == 0)
            continue;
        // An entry with its separator takes 20 + 4 + 2 = 26 columns, so names start at columns 4,
        // 30 and 56. The bound needs just the area and name columns, because the last entry of a
        // row may lack letters.
        for (size_t at = 0; at + 12 <= line.size(); at += 26) {
            std::string name = line.substr(at + 4, 8);
            name.erase(name.find_last_not_of(' ') + 1);
            names.push_back(name);
        }
    }
    return names;
}

std::vector<std::string> listNames(const std::vector<std::string> &names) {
    ListingState state;
    addDot(*state.as);
    for (size_t i = 0; i < names.size(); ++i)
        addSymbol(*state.as, {names[i], 1, 0, nullptr, 0});
    listSymbols(*state.as, *state.as->symbolFile);
    return listedNames(state.symbols());
}

TEST(SymbolListing, SortOrderIsUnsignedBytesWithPrefixFirst) {
    std::vector<std::string> names = {"ab", "a",  "_u", "B", "ABCDEFGH", "9",
                                      ".z", "$x", "a1", "z", "\xE9t",    "Z"};
    // The byte 0xE9 must come last; compared as a signed char it would be negative and come first.
    // The run a, a1, ab shows a prefix before its extensions and a digit before a letter.
    EXPECT_EQ(listNames(names), (std::vector<std::string>{"$x", ".z", "9", "ABCDEFGH", "B", "Z",
                                                          "_u", "a", "a1", "ab", "z", "\xE9t"}));
}

// The neighbour-exchange sort the order is defined by, on the NUL-padded fields.
std::vector<std::string> exchangeSorted(std::vector<std::string> names) {
    // Comparing unsigned bytes of the padded field puts a prefix first without a special case: "a"
    // continues with 0 where "a1" has 0x31.
    auto field = [](const std::string &name) {
        Name n = nameOf(name);
        return std::vector<unsigned char>(n.begin(), n.end());
    };
    // Passes repeat until one makes no exchange. Only a strictly greater left neighbour is
    // exchanged, so equal names cannot keep the loop running.
    bool swapped = true;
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
    // The fixed seed gives the same names on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    const std::string alphabet =
        "$.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    std::vector<std::string> names;
    std::vector<std::string> folded;
    while (names.size() < 600) {
        std::string name(1 + random() % 8, ' ');
        for (char &c : name)
            c = alphabet[random() % alphabet.size()];
        if (!names.empty()) {
            // One to three leading characters of an earlier name produce many near-equal names,
            // whose order is decided late in the field or by the padding. In the third case of the
            // switch the random name stays as it is.
            std::string prefix = names[random() % names.size()].substr(0, 1 + random() % 3);
            switch (random() % 3) {
            case 0: // the start of another name
                name = prefix;
                break;
            case 1: // shares its start with another name
                name = prefix + name;
                break;
            }
        }
        // A prefix of 3 in front of 8 random characters gives 11, so the name is cut to the 8 that
        // the name column can show. This has to come before the duplicate check, as two longer
        // names may become equal once cut.
        name = name.substr(0, 8);
        std::string key = name;
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (std::find(folded.begin(), folded.end(), key) != folded.end())
            continue; // names are unique without regard to case
        folded.push_back(key);
        names.push_back(name);
    }
    EXPECT_EQ(listNames(names), exchangeSorted(names));
}

TEST(SymbolListing, LargeTableIsFullySorted) {
    std::vector<std::string> names;
    // 7919 shares no factor with 30000, so the products run through each number from 0 to 29999
    // once, in scattered order: 0, 7919, 15838, 23757, 1676 and so on. The largest product, about
    // 237 million, fits a 32-bit int.
    for (int i = 0; i < 30000; ++i)
        names.push_back("v" + std::to_string((i * 7919) % 30000));
    std::vector<std::string> listed = listNames(names);
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end()); // std::string compares as unsigned bytes
    EXPECT_EQ(listed, expected);
}

} // namespace
} // namespace talbrin
