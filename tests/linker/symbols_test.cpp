// Global symbols: addresses from their parts, absolute symbols, names
// matched without case on 8 characters, duplicates and undefined names with
// their messages, and the two sorted orders of the map and the symbol lines.
#include "diagnostics.h"
#include "link_harness.h"
#include "symbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using linktest::ObjectText;
using linktest::relText;

// Links the objects with -s and -m.
std::unique_ptr<veslin::Linker> linkWithSymbols(const std::vector<ObjectText> &objects) {
    veslin::Options options;
    options.symbolLines = true;
    options.map = true;
    return linktest::link(objects, options);
}

// The rows of one symbol section of the map ("Symbols by name" or "Symbols
// by value") as "name=value " each, in the map's order.
std::string mapSymbols(const veslin::Linker &linker, const std::string &section) {
    std::istringstream map(linktest::mapOf(linker));
    std::string line;
    while (std::getline(map, line) && line != section) {
    }
    std::getline(map, line); // the column heads
    std::string rows;
    while (std::getline(map, line) && !line.empty()) {
        std::istringstream row(line);
        std::string first, second;
        row >> first >> second;
        rows +=
            section == "Symbols by name" ? first + "=" + second + " " : second + "=" + first + " ";
    }
    return rows;
}

// The symbol lines of the HEX file as "name=value " each, in their order.
std::string hexSymbols(const veslin::Linker &linker) {
    std::istringstream hex(linktest::hexOf(linker));
    std::string line;
    std::string rows;
    while (std::getline(hex, line))
        if (line.rfind("; ", 0) == 0)
            rows += line.substr(7) + "=" + line.substr(2, 4) + " ";
    return rows;
}

TEST(Symbols, AddressesAreValuesPlusTheirPartBase) {
    auto linker = linkWithSymbols({
        {"a.REL", relText({"S abs Def1234", "A _CODE size 10 flags 0", "S first Def0004",
                           "A DATA size 8 flags 4", "S buf Def0002"})},
        {"b.REL", relText({"A _CODE size 6 flags 0", "S second Def0001", "A DATA size 4 flags 4",
                           "S buf2 Def0003", "A VEC size 10 flags C", "S vec Def0008"})},
    });
    EXPECT_EQ(linktest::messages(*linker), "");
    EXPECT_EQ(mapSymbols(*linker, "Symbols by name"),
              "abs=1234 buf=0018 buf2=0019 first=0004 second=0011 vec=0008 ");
}

TEST(Symbols, NamesMatchOnEightCharactersWithoutCase) {
    // References spelt in other cases, and longer names that agree in their
    // first 8 characters, find the definition; the map keeps its spelling.
    auto linker = linkWithSymbols({
        {"a.REL", relText({"A _CODE size 2 flags 0", "S PrintChar Def0001"})},
        {"b.REL",
         relText({"S printcha Ref0000", "S PRINTCHARACTER Ref0000", "A _CODE size 1 flags 0"})},
    });
    EXPECT_EQ(linktest::messages(*linker), "");
    EXPECT_EQ(mapSymbols(*linker, "Symbols by name"), "PrintChar=0001 ");
}

struct FaultRow {
    const char *what;
    std::vector<ObjectText> objects;
    std::string messages;
};

TEST(Symbols, ReportsDuplicateAndUndefinedNames) {
    const FaultRow rows[] = {
        {"a second definition in another module",
         {{"a.REL", relText({"A _CODE size 1 flags 0", "S start Def0000"})},
          {"b.REL", relText({"A _CODE size 1 flags 0", "S START Def0000"})}},
         "b.REL:4: symbol START already defined in a.REL:4\n"},
        {"a second definition in the same module, absolute both",
         {{"a.REL", relText({"S k Def0001", "S K Def0001"})}},
         "a.REL:4: symbol K already defined in a.REL:3\n"},
        {"a third definition is reported too",
         {{"a.REL", relText({"S k Def0001"})},
          {"b.REL", relText({"S k Def0002"})},
          {"c.REL", relText({"S k Def0003"})}},
         "b.REL:3: symbol k already defined in a.REL:3\n"
         "c.REL:3: symbol k already defined in a.REL:3\n"},
        {"an undefined name, once, with every module that refers to it",
         {{"a.REL", relText({"S ext Ref0000", "S other Ref0000"})},
          {"b.REL", relText({"S EXT Ref0000"})},
          {"c.REL", relText({"S x Def0000", "S Ext Ref0000"})}},
         "a.REL:3: undefined symbol ext (also referred to in b.REL:3, c.REL:4)\n"
         "a.REL:4: undefined symbol other\n"},
        {"a reference in the defining module itself is not undefined",
         {{"a.REL", relText({"S self Ref0000", "A _CODE size 1 flags 0", "S self Def0000"})}},
         ""},
    };
    for (const FaultRow &row : rows) {
        SCOPED_TRACE(row.what);
        auto linker = linktest::link(row.objects);
        EXPECT_EQ(linktest::messages(*linker), row.messages);
    }
}

TEST(Symbols, SortedByNameWithoutCaseAndByValueThenName) {
    auto linker = linkWithSymbols({
        {"a.REL", relText({"S ax Def0010", "S _x Def0010", "S Bee Def0001", "S b Def0010",
                           "S AAA Def0002", "S zz Def0000", "S Zy Def0010"})},
    });
    EXPECT_EQ(linktest::messages(*linker), "");
    // "_" (5F) sorts before the letters, which compare as lower case (61-7A).
    EXPECT_EQ(mapSymbols(*linker, "Symbols by name"),
              "_x=0010 AAA=0002 ax=0010 b=0010 Bee=0001 Zy=0010 zz=0000 ");
    const std::string byValue = "zz=0000 Bee=0001 AAA=0002 _x=0010 ax=0010 b=0010 Zy=0010 ";
    EXPECT_EQ(mapSymbols(*linker, "Symbols by value"), byValue);
    EXPECT_EQ(hexSymbols(*linker), byValue);
}

// A name with A-Z folded to a-z, as the orders compare names.
std::string folded(std::string name) {
    for (char &c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

TEST(Symbols, OrdersHoldOverManySymbols) {
    // 3000 names in mixed case over a few values, defined in no order.
    std::string text = "XL\nH 0 areas BB8 global symbols\n";
    for (int i = 0; i < 3000; ++i)
        text += veslin::formatText("S %s%04d Def%04X\n", i % 2 ? "N" : "n", 2999 - i, (i * 7) % 5);
    auto linker = linkWithSymbols({{"a.REL", text}});
    ASSERT_EQ(linktest::messages(*linker), "");
    // The symbol lines: by value, then by folded name.
    std::istringstream hex(linktest::hexOf(*linker));
    std::string line;
    std::vector<std::pair<std::string, std::string>> lines; // value, folded name
    while (std::getline(hex, line))
        if (line.rfind("; ", 0) == 0)
            lines.emplace_back(line.substr(2, 4), folded(line.substr(7)));
    ASSERT_EQ(lines.size(), 3000u);
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end());
    // The map's name order: by folded name.
    std::istringstream names(mapSymbols(*linker, "Symbols by name"));
    std::vector<std::string> byName;
    for (std::string row; names >> row;)
        byName.push_back(folded(row));
    ASSERT_EQ(byName.size(), 3000u);
    EXPECT_TRUE(std::is_sorted(byName.begin(), byName.end()));
}

} // namespace
