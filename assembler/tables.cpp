// Tables: the mnemonic table in its fixed order, the symbol chains with their
// KeyTable, temporary labels and areas. A record is entered in its chain and in
// the KeyTable at the same moment, and a name is entered only when the KeyTable
// does not know it, so the KeyTable and the chain walk always agree.
#include "tables.h"

#include <bit>

#include "talbrin.h"

namespace talbrin {

namespace {

constexpr Name rowName(const char *text) {
    Name name{};
    for (size_t i = 0; i < name.size() && text[i] != '\0'; ++i)
        name[i] = text[i];
    return name;
}

constexpr Mnemonic row(const char *name, uint8_t type, uint16_t value, uint8_t flags = 0) {
    return Mnemonic{rowName(name), type, flags, value};
}

// The mnemonic table in table order; rows later in the table come first in their chain.
constexpr Mnemonic mnemonicRows[] = {
    // name       type              value
    row("CON", DirAreaOption, 0x00),
    row("OVR", DirAreaOption, AreaOverlay),
    row("REL", DirAreaOption, 0x00),
    row("ABS", DirAreaOption, AreaAbsolute | AreaOverlay),
    row("NOPAG", DirAreaOption, 0x00),
    row("PAG", DirAreaOption, AreaPaged),
    row(".byte", DirByte, 0),
    row(".db", DirByte, 0),
    row("db", DirByte, 0),
    row(".word", DirWord, 0),
    row(".dw", DirWord, 0),
    row("dw", DirWord, 0),
    row(".ascii", DirAscii, 0),
    row(".asciz", DirAsciz, 0),
    row(".blkb", DirReserve, 1),
    row(".ds", DirReserve, 1),
    row("ds", DirReserve, 1),
    row(".blkw", DirReserve, 2),
    row(".page", DirPage, 0),
    row(".title", DirTitle, 0),
    row(".sbttl", DirSbttl, 0),
    row(".globl", DirGlobl, 0),
    row("public", DirGlobl, 0),
    row(".area", DirArea, 0),
    row(".even", DirEven, 0),
    row(".odd", DirOdd, 0),
    row(".if", DirIf, 0),
    row(".else", DirElse, 0),
    row(".endif", DirEndif, 0),
    row(".include", DirInclude, 0),
    row(".radix", DirRadix, 0),
    row(".org", DirOrg, 0),
    row("org", DirOrg, 0),
    row(".module", DirModule, 0),
    row(".macro", DirMacro, 0),
    row(".endm", DirEndm, 0),
    row(".mexit", DirMexit, 0),
    row(".rept", DirRept, 0),
    row(".irp", DirIrp, 0),
    row(".irpc", DirIrpc, 0),
    row(".endr", DirEndr, 0),
    row(".ifb", DirIfb, 0),
    row(".ifnb", DirIfnb, 0),
    row(".incbin", DirIncbin, 0),
    // Z80 machine rows
    row("ld", InstLd, 0x40),
    row("call", InstCall, 0xC4),
    row("jp", InstJp, 0xC2),
    row("jr", InstJr, 0x18),
    row("djnz", InstDjnz, 0x10),
    row("ret", InstRet, 0xC0),
    row("bit", InstBit, 0x40),
    row("res", InstBit, 0x80),
    row("set", InstBit, 0xC0),
    row("inc", InstInc, 0x04),
    row("dec", InstDec, 0x05),
    row("add", InstAdd, 0x80),
    row("adc", InstAdc, 0x88),
    row("sub", InstSub, 0x90),
    row("sbc", InstSbc, 0x98),
    row("and", InstLogic, 0xA0),
    row("cp", InstLogic, 0xB8),
    row("or", InstLogic, 0xB0),
    row("xor", InstLogic, 0xA8),
    row("ex", InstEx, 0xE3),
    row("push", InstPush, 0xC5),
    row("pop", InstPush, 0xC1),
    row("in", InstIn, 0xDB),
    row("out", InstOut, 0xD3),
    row("rl", InstRot, 0x10),
    row("rlc", InstRot, 0x00),
    row("rr", InstRot, 0x18),
    row("rrc", InstRot, 0x08),
    row("sla", InstRot, 0x20),
    row("sra", InstRot, 0x28),
    row("srl", InstRot, 0x38),
    row("rst", InstRst, 0xC7),
    row("im", InstIm, 0xED),
    row("ccf", InstImplied, 0x3F),
    row("cpl", InstImplied, 0x2F),
    row("daa", InstImplied, 0x27),
    row("di", InstImplied, 0xF3),
    row("ei", InstImplied, 0xFB),
    row("exx", InstImplied, 0xD9),
    row("nop", InstImplied, 0x00),
    row("halt", InstImplied, 0x76),
    row("rla", InstImplied, 0x17),
    row("rlca", InstImplied, 0x07),
    row("rra", InstImplied, 0x1F),
    row("rrca", InstImplied, 0x0F),
    row("scf", InstImplied, 0x37),
    row("cpd", InstImpliedED, 0xA9),
    row("cpdr", InstImpliedED, 0xB9),
    row("cpi", InstImpliedED, 0xA1),
    row("cpir", InstImpliedED, 0xB1),
    row("ind", InstImpliedED, 0xAA),
    row("indr", InstImpliedED, 0xBA),
    row("ini", InstImpliedED, 0xA2),
    row("inir", InstImpliedED, 0xB2),
    row("ldd", InstImpliedED, 0xA8),
    row("lddr", InstImpliedED, 0xB8),
    row("ldi", InstImpliedED, 0xA0),
    row("ldir", InstImpliedED, 0xB0),
    row("neg", InstImpliedED, 0x44),
    row("otdr", InstImpliedED, 0xBB),
    row("otir", InstImpliedED, 0xB3),
    row("outd", InstImpliedED, 0xAB),
    row("outi", InstImpliedED, 0xA3),
    row("reti", InstImpliedED, 0x4D),
    row("retn", InstImpliedED, 0x45),
    row("rld", InstImpliedED, 0x6F),
    row("rrd", InstImpliedED, 0x67),
    // HD64180 gate and rows
    row(".hd64", InstHd64, 0x00),
    row("otdm", InstHdImpliedED, 0x8B),
    row("otdmr", InstHdImpliedED, 0x9B),
    row("otim", InstHdImpliedED, 0x83),
    row("otimr", InstHdImpliedED, 0x93),
    row("slp", InstHdImpliedED, 0x76),
    row("in0", InstIn0, 0x00),
    row("out0", InstOut0, 0x01),
    row("mlt", InstMlt, 0x4C),
    row("tst", InstTst, 0x04),
    row("tstio", InstTstio, 0x74, MnemonicLastRow),
};

static_assert(std::size(mnemonicRows) == 44 + 67 + 1 + 10, "directive, Z80 and HD64180 rows");
static_assert(mnemonicRows[std::size(mnemonicRows) - 1].flags == MnemonicLastRow);

// Key mixing: the top bits of the product pick the slot.
constexpr uint64_t HashMultiplier = 0x9E3779B97F4A7C15ull;

uint64_t hashOf(uint64_t key) {
    return key * HashMultiplier;
}

uint64_t hashOf(const LocalKey &key) {
    auto scope = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key.scope));
    return (scope ^ static_cast<uint64_t>(key.number)) * HashMultiplier;
}

} // namespace

template <class Key, class Record> size_t KeyTable<Key, Record>::slotOf(const Key &key) const {
    int bits = std::countr_zero(slots_.size()); // slots_.size() is a power of two
    return static_cast<size_t>(hashOf(key) >> (64 - bits));
}

template <class Key, class Record> Record *KeyTable<Key, Record>::find(const Key &key) const {
    if (slots_.empty())
        return nullptr;
    size_t mask = slots_.size() - 1;
    for (size_t i = slotOf(key); slots_[i].record != nullptr; i = (i + 1) & mask)
        if (slots_[i].key == key)
            return slots_[i].record;
    return nullptr;
}

template <class Key, class Record>
void KeyTable<Key, Record>::insert(const Key &key, Record *record) {
    if (2 * (count_ + 1) > slots_.size())
        grow();
    size_t mask = slots_.size() - 1;
    size_t i = slotOf(key);
    while (slots_[i].record != nullptr)
        i = (i + 1) & mask;
    slots_[i] = Slot{key, record};
    ++count_;
}

template <class Key, class Record>
void KeyTable<Key, Record>::assign(const Key &key, Record *record) {
    if (!slots_.empty()) {
        size_t mask = slots_.size() - 1;
        for (size_t i = slotOf(key); slots_[i].record != nullptr; i = (i + 1) & mask)
            if (slots_[i].key == key) {
                slots_[i].record = record;
                return;
            }
    }
    insert(key, record);
}

template <class Key, class Record> void KeyTable<Key, Record>::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 256 : 2 * old.size(), Slot{});
    count_ = 0;
    for (const Slot &slot : old)
        if (slot.record != nullptr)
            insert(slot.key, slot.record);
}

template class KeyTable<uint64_t, Symbol>;
template class KeyTable<uint64_t, const Mnemonic>;
template class KeyTable<uint64_t, Area>;
template class KeyTable<LocalKey, LocalLabel>;

Name makeName(std::string_view text) {
    Name name{};
    for (size_t i = 0; i < name.size() && i < text.size() && text[i] != '\0'; ++i)
        name[i] = text[i];
    return name;
}

std::string_view nameText(const Name &name) {
    size_t length = 0;
    while (length < name.size() && name[length] != '\0')
        ++length;
    return std::string_view(name.data(), length);
}

namespace {

// A name byte with A..Z folded to a..z.
uint8_t foldedByte(char c) {
    auto code = static_cast<uint8_t>(c);
    return code < 128 ? caseFold[code] : code;
}

} // namespace

int hashName(const Name &name) {
    unsigned sum = 0;
    for (char c : name)
        sum += foldedByte(c);
    return static_cast<int>(sum & 63);
}

uint64_t foldedKey(const Name &name) {
    uint64_t key = 0;
    for (int i = NameLength - 1; i >= 0; --i)
        key = key << 8 | foldedByte(name[static_cast<size_t>(i)]);
    return key;
}

namespace {

// A new undefined symbol of the name, at the head of its chain and in the KeyTable.
Symbol *createSymbol(Assembler &as, const Name &name, uint64_t key) {
    Symbol *symbol = &as.symbolStore.emplace_back();
    symbol->name = name;
    size_t chain = static_cast<size_t>(hashName(name));
    symbol->link = as.symbolHash[chain];
    as.symbolHash[chain] = symbol;
    as.symbolTable.insert(key, symbol);
    return symbol;
}

} // namespace

Symbol *lookupSymbol(Assembler &as, const Name &name, uint64_t key) {
    if (Symbol *found = as.symbolTable.find(key))
        return found;
    return createSymbol(as, name, key);
}

const Mnemonic *lookupMnemonic(const Assembler &as, uint64_t key) {
    return as.mnemonicTable.find(key);
}

Area *lookupArea(const Assembler &as, const Name &name) {
    return as.areaTable.find(foldedKey(name));
}

Area *createArea(Assembler &as, const Name &name, uint16_t flags) {
    Area *area = &as.areaStore.emplace_back();
    area->name = name;
    area->ref = static_cast<uint16_t>(as.areaList->ref + 1);
    area->flags = flags;
    area->link = as.areaList;
    as.areaList = area;
    as.areaTable.assign(foldedKey(area->name), area); // the newest area of a name is found first
    return area;
}

namespace {

// A scope's list is walked this far before the local-label table is asked.
constexpr int LocalWalkSteps = 8;

// Entries of scope's list, counted up to limit.
int localCountUpTo(const Symbol *scope, int limit) {
    int count = 0;
    for (const LocalLabel *label = scope->locals; label != nullptr && count < limit;
         label = label->link)
        ++count;
    return count;
}

// Enters every label of scope's list in the local-label table, the newest of
// each number first so that it is the one entered.
void enterLocalList(Assembler &as, const Symbol *scope) {
    for (LocalLabel *label = scope->locals; label != nullptr; label = label->link)
        if (label->number >= 0 && !as.localTable.find(LocalKey{scope, label->number}))
            as.localTable.insert(LocalKey{scope, label->number}, label);
}

} // namespace

LocalLabel *findLocalLabel(const Assembler &as, const Symbol *scope, int number) {
    if (number < 0 || number > 127)
        return nullptr; // a signed byte never equals a larger number
    // A scope seldom holds more than a few temporary labels, and its list is
    // at hand: walk its first few entries, then ask the table. Either way the
    // result is the newest label with this number, as a whole walk finds it.
    const LocalLabel *label = scope->locals;
    for (int steps = 0; label != nullptr && steps < LocalWalkSteps; ++steps, label = label->link)
        if (label->number == number)
            return const_cast<LocalLabel *>(label);
    return label == nullptr ? nullptr : as.localTable.find(LocalKey{scope, number});
}

LocalLabel *addLocalLabel(Assembler &as, Symbol *scope, int number) {
    LocalLabel *label = &as.localStore.emplace_back();
    label->number = static_cast<int8_t>(static_cast<uint8_t>(number));
    label->link = scope->locals;
    scope->locals = label;
    // Only lists longer than the walk need the table (most scopes hold one or
    // two labels, and entering each would cost memory and cache). A list that
    // has just outgrown the walk is entered whole; later labels one by one.
    int count = localCountUpTo(scope, LocalWalkSteps + 2);
    if (count == LocalWalkSteps + 1)
        enterLocalList(as, scope);
    else if (count > LocalWalkSteps + 1 &&
             label->number >= 0) // the newest label with this number is found first
        as.localTable.assign(LocalKey{scope, label->number}, label);
    return label;
}

void initTables(Assembler &as) {
    as.mnemonicHash.fill(nullptr);
    as.mnemonicLink.assign(std::size(mnemonicRows), nullptr);
    for (size_t i = 0; i < std::size(mnemonicRows); ++i) {
        const Mnemonic &m = mnemonicRows[i];
        size_t chain = static_cast<size_t>(hashName(m.name));
        as.mnemonicLink[i] = as.mnemonicHash[chain];
        as.mnemonicHash[chain] = &m;
        if (m.flags & MnemonicLastRow)
            break;
    }
    // The KeyTable takes, for each name, the first row of its chain.
    for (const Mnemonic *head : as.mnemonicHash)
        for (const Mnemonic *m = head; m;
             m = as.mnemonicLink[static_cast<size_t>(m - mnemonicRows)])
            if (!as.mnemonicTable.find(foldedKey(m->name)))
                as.mnemonicTable.insert(foldedKey(m->name), m);

    as.symbolHash.fill(nullptr);
    as.dot = Symbol{};
    as.dot.name = makeName(".");
    as.dot.type = 1;
    as.dot.flags = SymLastBuiltin;
    size_t chain = static_cast<size_t>(hashName(as.dot.name));
    as.symbolHash[chain] = &as.dot;
    as.symbolTable.insert(foldedKey(as.dot.name), &as.dot);

    as.defaultArea = Area{};
    as.defaultArea.name = makeName("_CODE");
    as.areaList = &as.defaultArea;
    as.areaTable.assign(foldedKey(as.defaultArea.name), &as.defaultArea);
}

void makeUndefinedGlobal(Assembler &as) {
    for (Symbol *head : as.symbolHash)
        for (Symbol *s = head; s; s = s->link)
            if (s->type == 0)
                s->flags |= SymGlobal;
}

void makeDefinedGlobal(Assembler &as) {
    for (Symbol *head : as.symbolHash)
        for (Symbol *s = head; s; s = s->link)
            if (s != &as.dot && s->type == 1)
                s->flags |= SymGlobal;
}

std::span<const Mnemonic> mnemonicTable() {
    return mnemonicRows;
}

Symbol *findSymbolInChain(const Assembler &as, const Name &name) {
    for (Symbol *s = as.symbolHash[static_cast<size_t>(hashName(name))]; s; s = s->link)
        if (foldedKey(s->name) == foldedKey(name))
            return s;
    return nullptr;
}

const Mnemonic *findMnemonicInChain(const Assembler &as, const Name &name) {
    for (const Mnemonic *m = as.mnemonicHash[static_cast<size_t>(hashName(name))]; m;
         m = as.mnemonicLink[static_cast<size_t>(m - mnemonicRows)])
        if (foldedKey(m->name) == foldedKey(name))
            return m;
    return nullptr;
}

} // namespace talbrin
