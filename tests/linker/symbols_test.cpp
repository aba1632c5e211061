// Global symbols: addresses from their parts, absolute symbols, names
// matched without case on 8 characters, duplicates and undefined names with
// their messages, and the two sorted orders of the map and the symbol lines.
#include "link_harness.h"
#include "messages.h"
#include "symbols.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using linktest::ObjectText;
using linktest::relText;

// The defined symbols in the order given, "name=address" each.
std::string describeOrder(const veslin::Linker &linker, const std::vector<std::uint32_t> &order) {
    std::string text;
    for (std::uint32_t index : order) {
        const veslin::Symbol &symbol = linker.symbols[index];
        text += veslin::formatText("%s=%04X ", std::string(symbolName(linker, symbol)).c_str(),
                                   symbol.address);
    }
    return text;
}

TEST(Symbols, AddressesAreValuesPlusTheirPartBase) {
    auto linker = linktest::link({
        {"a.REL", relText({"S abs Def1234", "A _CODE size 10 flags 0", "S first Def0004",
                           "A DATA size 8 flags 4", "S buf Def0002"})},
        {"b.REL", relText({"A _CODE size 6 flags 0", "S second Def0001", "A DATA size 4 flags 4",
                           "S buf2 Def0003", "A VEC size 10 flags C", "S vec Def0008"})},
    });
    EXPECT_EQ(linktest::messages(*linker), "");
    EXPECT_EQ(describeOrder(*linker, linker->byName),
              "abs=1234 buf=0018 buf2=0019 first=0004 second=0011 vec=0008 ");
}

TEST(Symbols, NamesMatchOnEightCharactersWithoutCase) {
    // References spelt in other cases, and longer names that agree in their
    // first 8 characters, find the definition; the map keeps its spelling.
    auto linker = linktest::link({
        {"a.REL", relText({"A _CODE size 2 flags 0", "S PrintChar Def0001"})},
        {"b.REL",
         relText({"S printcha Ref0000", "S PRINTCHARACTER Ref0000", "A _CODE size 1 flags 0"})},
    });
    EXPECT_EQ(linktest::messages(*linker), "");
    ASSERT_EQ(linker->symbols.size(), 1u);
    EXPECT_EQ(describeOrder(*linker, linker->byName), "PrintChar=0001 ");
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
    auto linker = linktest::link({
        {"a.REL", relText({"S ax Def0010", "S _x Def0010", "S Bee Def0001", "S b Def0010",
                           "S AAA Def0002", "S zz Def0000", "S Zy Def0010"})},
    });
    EXPECT_EQ(linktest::messages(*linker), "");
    // "_" (5F) sorts before the letters, which compare as lower case (61-7A).
    EXPECT_EQ(describeOrder(*linker, linker->byName),
              "_x=0010 AAA=0002 ax=0010 b=0010 Bee=0001 Zy=0010 zz=0000 ");
    EXPECT_EQ(describeOrder(*linker, linker->byValue),
              "zz=0000 Bee=0001 AAA=0002 _x=0010 ax=0010 b=0010 Zy=0010 ");
}

TEST(Symbols, SortsAreStableOverManySymbols) {
    // 3000 names over a few values: the value order keeps the name order within each value.
    std::string text = "XL\nH 0 areas BB8 global symbols\n";
    for (int i = 0; i < 3000; ++i)
        text += veslin::formatText("S n%04d Def%04X\n", 2999 - i, (i * 7) % 5);
    auto linker = linktest::link({{"a.REL", text}});
    ASSERT_EQ(linktest::messages(*linker), "");
    ASSERT_EQ(linker->byValue.size(), 3000u);
    for (std::size_t i = 1; i < linker->byValue.size(); ++i) {
        const veslin::Symbol &before = linker->symbols[linker->byValue[i - 1]];
        const veslin::Symbol &after = linker->symbols[linker->byValue[i]];
        ASSERT_TRUE(before.address < after.address ||
                    (before.address == after.address &&
                     symbolName(*linker, before) < symbolName(*linker, after)))
            << i;
    }
    for (std::size_t i = 1; i < linker->byName.size(); ++i)
        ASSERT_LT(symbolName(*linker, linker->symbols[linker->byName[i - 1]]),
                  symbolName(*linker, linker->symbols[linker->byName[i]]));
}

} // namespace
