// Tables on the library: name hashing and folding, the KeyTables beside the
// chains (they must find exactly what a chain walk finds), chain order,
// temporary-label numbers in a signed byte, area numbering.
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

TEST(Tables, HashAndNames) {
    EXPECT_EQ(hashName(makeName("start")), (115 + 116 + 97 + 114 + 116) % 64);
    EXPECT_EQ(hashName(makeName("START")), hashName(makeName("start")));
    EXPECT_EQ(hashName(makeName(".")), 46);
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

TEST(Tables, KeyTableFindsWhatTheChainWalkFinds) {
    auto as = freshTables();
    std::mt19937 random(7);
    const char letters[] = "abcXYZ_.$019";
    std::vector<Name> names;
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        for (int n = 1 + static_cast<int>(random() % 10); n > 0; --n)
            text += letters[random() % (sizeof letters - 1)];
        names.push_back(makeName(text));
    }
    std::map<const Symbol *, size_t> created; // symbol -> creation order
    created[&as->dot] = 0;
    for (const Name &name : names) {
        Symbol *before = findSymbolInChain(*as, name);
        Symbol *found = lookup(*as, name);
        if (before != nullptr) {
            EXPECT_EQ(found, before);
        }
        EXPECT_EQ(findSymbolInChain(*as, name), found);
        created.emplace(found, created.size());
    }
    // Each chain holds only its own names, newest first.
    size_t total = 0;
    for (int chain = 0; chain < HashChains; ++chain) {
        const Symbol *previous = nullptr;
        for (const Symbol *s = as->symbolHash[static_cast<size_t>(chain)]; s;
             s = s->link, ++total) {
            EXPECT_EQ(hashName(s->name), chain);
            if (previous != nullptr) {
                EXPECT_GT(created[previous], created[s]);
            }
            previous = s;
        }
    }
    EXPECT_EQ(total, created.size());
    for (const Mnemonic &row : mnemonicTable()) {
        Name upper = row.name;
        for (char &c : upper)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        EXPECT_EQ(lookupMnemonic(*as, foldedKey(upper)), findMnemonicInChain(*as, upper));
        EXPECT_EQ(lookupMnemonic(*as, foldedKey(row.name)), &row);
    }
    EXPECT_EQ(lookupMnemonic(*as, foldedKey(makeName(".Include")))->type, DirInclude);
    EXPECT_EQ(lookupMnemonic(*as, foldedKey(makeName(".includ"))), nullptr);
    EXPECT_EQ(lookupMnemonic(*as, foldedKey(makeName("mov"))), nullptr);
}

TEST(Tables, ChainOrderIsNewestFirst) {
    auto as = freshTables();
    Symbol *ba = lookup(*as, makeName("ba"));
    Symbol *ab = lookup(*as, makeName("ab"));
    ASSERT_EQ(hashName(ba->name), hashName(ab->name));
    EXPECT_EQ(as->symbolHash[static_cast<size_t>(hashName(ab->name))], ab);
    EXPECT_EQ(ab->link, ba);
}

TEST(Tables, TemporaryLabelNumbersAreSignedBytes) {
    auto as = freshTables();
    Symbol *scope = lookup(*as, makeName("lab"));
    LocalLabel *first = addLocalLabel(*as, scope, 5);
    EXPECT_EQ(findLocalLabel(*as, scope, 5), first);
    LocalLabel *second = addLocalLabel(*as, scope, 5);
    EXPECT_EQ(findLocalLabel(*as, scope, 5), second); // the newest of a number is found
    EXPECT_EQ(findLocalLabel(*as, &as->dot, 5), nullptr);
    addLocalLabel(*as, scope, 127);
    EXPECT_NE(findLocalLabel(*as, scope, 127), nullptr);
    LocalLabel *big = addLocalLabel(*as, scope, 200);
    EXPECT_EQ(big->number, -56);
    EXPECT_EQ(findLocalLabel(*as, scope, 200), nullptr);
    LocalLabel *wrapped = addLocalLabel(*as, scope, 256); // stored as 0
    EXPECT_EQ(findLocalLabel(*as, scope, 256), nullptr);
    EXPECT_EQ(findLocalLabel(*as, scope, 0), wrapped);
    EXPECT_EQ(scope->locals, wrapped);
}

// The first label of number n in a walk of the scope's list from its head
// (the stored signed byte compared with n itself, so only 0..127 match).
LocalLabel *walkLocals(const Symbol *scope, int n) {
    for (LocalLabel *label = scope->locals; label != nullptr; label = label->link)
        if (label->number == n)
            return label;
    return nullptr;
}

TEST(Tables, ManyTemporaryLabelsAreFoundAsTheListWalkFindsThem) {
    // Scopes of more than a few labels go into the local-label table, which must
    // agree with the list walk for every number, repeated numbers and wrapped ones included.
    auto as = freshTables();
    Symbol *scope = lookup(*as, makeName("lab"));
    std::mt19937 random(7);
    for (int added = 0; added < 60; ++added) {
        addLocalLabel(*as, scope, static_cast<int>(random() % 300));
        for (int n = 0; n < 300; ++n) {
            SCOPED_TRACE(std::to_string(added) + " labels, n = " + std::to_string(n));
            ASSERT_EQ(findLocalLabel(*as, scope, n), walkLocals(scope, n));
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
