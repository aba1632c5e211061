// Tables on the library: name folding, lookups of many names against a plain
// map, the mnemonic rows, temporary labels (numbers in a signed byte, the
// newest of a number found, a label staying put while the table grows)
// against a model of their rules, area numbering.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tables.h"
#include "talbrin.h"
#include "talbrin_harness.h"

namespace talbrin {
namespace {

using talbrintest::freshTables;

// lookupSymbol on a name as getIdentifier delivers it, with its key.
Symbol *lookup(Assembler &as, const Name &name) {
    return lookupSymbol(as, name, foldedKey(name));
}

// True when the two names are one name, A..Z and a..z alike.
bool sameName(const Name &a, const Name &b) {
    return foldedKey(a) == foldedKey(b);
}

TEST(Tables, Names) {
    EXPECT_TRUE(sameName(makeName("Loop"), makeName("LOOP")));
    EXPECT_FALSE(sameName(makeName("loop"), makeName("loop1")));
    EXPECT_FALSE(sameName(makeName("a_b"), makeName("a\x7F"
                                                    "b"))); // '_' is not a folded letter
    EXPECT_FALSE(sameName(makeName("[x"), makeName("{x"))); // only A..Z fold
    EXPECT_EQ(nameText(makeName("counter_a")), "counter_");

    auto as = freshTables();
    Symbol *loop = lookup(*as, makeName("Loop"));
    EXPECT_EQ(lookup(*as, makeName("LOOP")), loop);
    EXPECT_EQ(nameText(loop->name), "Loop"); // the spelling of the first appearance
    EXPECT_EQ(lookup(*as, makeName("counter_a")), lookup(*as, makeName("counter_b")));
    EXPECT_EQ(lookup(*as, makeName(".")), &as->dot);
    EXPECT_EQ(loop->type, 0);
    EXPECT_EQ(loop->area, nullptr);
}

TEST(Tables, ManyNamesAreFoundAsAMapFindsThem) {
    // 40,000 random names, many of them repeated in other cases: each lookup
    // gives the symbol of the first appearance of its folded name, with the
    // spelling of that appearance, however far the table has grown since.
    auto as = freshTables();
    std::mt19937 random(7);
    const char letters[] = "abcXYZ_$019";
    std::map<uint64_t, std::pair<Symbol *, Name>> byKey;
    for (int i = 0; i < 40000; ++i) {
        std::string text(1, letters[random() % 6]);
        for (int n = static_cast<int>(random() % 4); n > 0; --n)
            text += letters[random() % (sizeof letters - 1)];
        Name name = makeName(text);
        Symbol *found = lookup(*as, name);
        auto [entry, isNew] = byKey.emplace(foldedKey(name), std::pair(found, name));
        EXPECT_EQ(found, entry->second.first) << text;
        EXPECT_EQ(found->name, entry->second.second) << text;
    }
}

TEST(Tables, MnemonicsAreFoundInAnyCase) {
    auto as = freshTables();
    const std::pair<const char *, uint8_t> rows[] = {
        {".Include", DirInclude},
        {"CON", DirAreaOption},
        {"db", DirByte},
        {"LD", InstLd},
        {"tstio", InstTstio},
        {".HD64", InstHd64},
        {"OtImR", InstHdImpliedED},
    };
    for (const auto &[name, type] : rows) {
        SCOPED_TRACE(name);
        const Mnemonic *row = lookupMnemonic(*as, foldedKey(makeName(name)));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->type, type);
        EXPECT_TRUE(sameName(row->name, makeName(name)));
    }
    EXPECT_EQ(lookupMnemonic(*as, foldedKey(makeName(".includ"))), nullptr);
    EXPECT_EQ(lookupMnemonic(*as, foldedKey(makeName("mov"))), nullptr);
    EXPECT_EQ(lookupMnemonic(*as, foldedKey(makeName("."))), nullptr);
}

// Adds the temporary label n$ to scope with value as its value.
void addLabel(Assembler &as, Symbol *scope, int number, uint16_t value) {
    addLocalLabel(as, scope, number)->value = value;
}

// The value of the temporary label n$ of scope, or -1 when none is found.
int valueOf(Assembler &as, const Symbol *scope, int number) {
    const LocalLabel *label = findLocalLabel(as, scope, number);
    return label == nullptr ? -1 : label->value;
}

TEST(Tables, TemporaryLabelNumbersAreSignedBytes) {
    auto as = freshTables();
    Symbol *scope = lookup(*as, makeName("lab"));
    addLabel(*as, scope, 5, 1);
    EXPECT_EQ(valueOf(*as, scope, 5), 1);
    addLabel(*as, scope, 5, 2);
    EXPECT_EQ(valueOf(*as, scope, 5), 2); // the newest of a number is found
    EXPECT_EQ(valueOf(*as, &as->dot, 5), -1);
    addLabel(*as, scope, 127, 3);
    EXPECT_EQ(valueOf(*as, scope, 127), 3);
    addLabel(*as, scope, 200, 4); // stored as -56: never found
    EXPECT_EQ(valueOf(*as, scope, 200), -1);
    EXPECT_EQ(valueOf(*as, scope, 200 - 256), -1);
    addLabel(*as, scope, 0, 6);
    addLabel(*as, scope, 256, 5); // stored as 0: takes the place of 0$
    EXPECT_EQ(valueOf(*as, scope, 256), -1);
    EXPECT_EQ(valueOf(*as, scope, 0), 5);
    EXPECT_EQ(findLocalLabel(*as, scope, 0)->flags, 0);
}

TEST(Tables, TemporaryLabelsStayWhereTheyAreWhileTheTableGrows) {
    // A label found before many more are added is still the label found after.
    auto as = freshTables();
    Symbol *scope = lookup(*as, makeName("lab"));
    LocalLabel *kept = addLocalLabel(*as, scope, 7);
    kept->value = 0x1234;
    for (int i = 0; i < 20000; ++i)
        addLabel(*as, lookup(*as, makeName("s" + std::to_string(i))), i % 128, 1);
    EXPECT_EQ(findLocalLabel(*as, scope, 7), kept);
    EXPECT_EQ(kept->value, 0x1234);
}

TEST(Tables, ManyTemporaryLabelsAreFoundAsTheirRulesSay) {
    // Labels of random numbers 0..299 under three scopes, each with its own
    // value, checked after every addition against a model: per scope and
    // stored byte, the newest label; only the numbers 0..127 find anything.
    auto as = freshTables();
    Symbol *scopes[] = {lookup(*as, makeName("a")), lookup(*as, makeName("b")), &as->dot};
    std::map<std::pair<const Symbol *, int>, int> newest;
    std::mt19937 random(7);
    for (int added = 0; added < 300; ++added) {
        Symbol *scope = scopes[random() % 3];
        int number = static_cast<int>(random() % 300);
        addLabel(*as, scope, number, static_cast<uint16_t>(added));
        newest[{scope, number % 256}] = added;
        for (Symbol *s : scopes)
            for (int n = 0; n < 300; ++n) {
                SCOPED_TRACE(std::to_string(added) + " labels, n = " + std::to_string(n));
                auto it = newest.find({s, n});
                int expected = n <= 127 && it != newest.end() ? it->second : -1;
                ASSERT_EQ(valueOf(*as, s, n), expected);
            }
    }
}

TEST(Tables, AreasAreNumberedByCreation) {
    auto as = freshTables();
    EXPECT_EQ(lookupArea(*as, makeName("_code")), &as->defaultArea);
    Area *data = createArea(*as, makeName("DATA"), 0);
    Area *rom = createArea(*as, makeName("rom"), 0x0c);
    EXPECT_EQ(data->ref, 1);
    EXPECT_EQ(rom->ref, 2);
    EXPECT_EQ(as->areaList, rom);
    EXPECT_EQ(rom->link, data);
    EXPECT_EQ(lookupArea(*as, makeName("Data")), data);
    EXPECT_EQ(lookupArea(*as, makeName("CODE")), nullptr);
}

} // namespace
} // namespace talbrin
