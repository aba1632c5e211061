// Tables and lexer pieces tested on the library: name hashing and folding,
// the indexes beside the chains (they must find exactly what a chain walk
// finds), chain order, temporary-label numbers in a signed byte, area
// numbering, and the character readers of the lexer.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "errors.h"
#include "lexer.h"
#include "tables.h"

namespace talbrin {
namespace {

std::unique_ptr<Assembler> freshTables() {
    auto as = std::make_unique<Assembler>();
    initTables(*as);
    return as;
}

// lookupSymbol on a name as getIdentifier delivers it, with its key.
Symbol *lookup(Assembler &as, const Name &name) { return lookupSymbol(as, name, foldedKey(name)); }

// True when the two names are one name, A..Z and a..z alike.
bool sameName(const Name &a, const Name &b) { return foldedKey(a) == foldedKey(b); }

TEST(CoreTables, HashAndNames) {
    EXPECT_EQ(hashName(makeName("start")), (115 + 116 + 97 + 114 + 116) % 64);
    EXPECT_EQ(hashName(makeName("START")), hashName(makeName("start")));
    EXPECT_EQ(hashName(makeName(".")), 46);
    EXPECT_TRUE(sameName(makeName("Loop"), makeName("LOOP")));
    EXPECT_FALSE(sameName(makeName("loop"), makeName("loop1")));
    EXPECT_FALSE(sameName(makeName("a_b"), makeName("a\x7F" "b"))); // '_' is not a folded letter
    EXPECT_FALSE(sameName(makeName("[x"), makeName("{x")));         // only A..Z fold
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

TEST(CoreTables, IndexFindsWhatTheChainWalkFinds) {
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
        for (const Symbol *s = as->symbolHash[static_cast<size_t>(chain)]; s; s = s->link, ++total) {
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

TEST(CoreTables, ChainOrderIsNewestFirst) {
    auto as = freshTables();
    Symbol *ba = lookup(*as, makeName("ba"));
    Symbol *ab = lookup(*as, makeName("ab"));
    ASSERT_EQ(hashName(ba->name), hashName(ab->name));
    EXPECT_EQ(as->symbolHash[static_cast<size_t>(hashName(ab->name))], ab);
    EXPECT_EQ(ab->link, ba);
}

TEST(CoreTables, TemporaryLabelNumbersAreSignedBytes) {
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

TEST(CoreTables, ManyTemporaryLabelsAreFoundAsTheListWalkFindsThem) {
    // Scopes of more than a few labels are indexed; the index must agree with
    // the list walk for every number, repeated numbers and wrapped ones included.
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

TEST(CoreTables, AreasAreNumberedByCreation) {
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

// Puts text into lineBuffer with the cursor at its start.
void setLine(Assembler &as, const char *text) {
    std::snprintf(as.lineBuffer, sizeof as.lineBuffer, "%s", text);
    as.lineCursor = 0;
}

TEST(CoreLexer, StringCharacters) {
    auto as = freshTables();
    struct Case {
        const char *text;
        std::vector<int> values; // results of getStringChar('/') until the end mark
        const char *rest;        // what is left on the line
    };
    const Case cases[] = {
        {"\\101/x", {65}, "x"},
        {"\\7x/", {7, 'x'}, ""},
        {"\\q\\N\\8\\\\\\//", {'q', 'N', '8', '\\', '/'}, ""},
        {"\\b\\f\\n\\r\\t/", {8, 12, 10, 13, 9}, ""},
        {"\\377\\400\\0/", {255, 0, 0}, ""},
        {"\xE9\x80/", {0xE9, 0x80}, ""},
        {"ab/cd", {'a', 'b'}, "cd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        setLine(*as, c.text);
        std::vector<int> got;
        for (int v = getStringChar(*as, '/'); v != StringEnd; v = getStringChar(*as, '/'))
            got.push_back(v);
        EXPECT_EQ(got, c.values);
        EXPECT_STREQ(as->lineBuffer + as->lineCursor, c.rest);
    }
    setLine(*as, "a\\");
    EXPECT_EQ(getStringChar(*as, -1), 'a');
    EXPECT_EQ(getStringChar(*as, -1), 0); // a backslash at the end of the line
    EXPECT_THROW(getStringChar(*as, -1), LineAbandoned);
    EXPECT_STREQ(as->lineErrors, "q");
}

TEST(CoreLexer, NamesBlanksAndClasses) {
    auto as = freshTables();
    Name name;
    setLine(*as, "  \tabcdefghijk+1");
    getIdentifier(*as, name, -1);
    EXPECT_EQ(nameText(name), "abcdefgh");
    EXPECT_EQ(getChar(*as), '+');
    setLine(*as, "\f x");
    EXPECT_THROW(getIdentifier(*as, name, -1), LineAbandoned);

    setLine(*as, "  ; comment");
    EXPECT_FALSE(moreOnLine(*as));
    EXPECT_EQ(nextSignificant(*as), 0);
    setLine(*as, "x");
    EXPECT_EQ(getChar(*as), 'x');
    EXPECT_EQ(getChar(*as), 0);
    EXPECT_EQ(getChar(*as), 0); // stays at the end
    ungetChar(*as, 0);
    EXPECT_EQ(as->lineCursor, 1);

    EXPECT_EQ(charClass('$'), ClassLetter);
    EXPECT_EQ(charClass('_'), ClassLetter);
    EXPECT_EQ(charClass('A'), ClassLetter | ClassHex);
    EXPECT_EQ(charClass('0'), ClassDigit | ClassBinary | ClassOctal | ClassDecimal | ClassHex);
    EXPECT_EQ(charClass('8'), ClassDigit | ClassDecimal | ClassHex);
    EXPECT_EQ(charClass('^'), ClassOperator);
    for (int c : {' ', '\t', '\f', '!', '#', '(', ',', ':', ';', '=', '?', '@', '[', '`', '~', '\x7F'})
        EXPECT_EQ(charClass(c), 0) << c;
    for (int c = 128; c < 256; ++c)
        EXPECT_EQ(charClass(c), 0) << c;
}

} // namespace
} // namespace talbrin
