// Tables: the mnemonic table in its fixed order, the symbol chains with their
// index, temporary labels and areas. A record is entered in its chain and in
// the index at the same moment, and a name is entered only when the index does
// not know it, so the index and the chain walk always agree.
#include "tables.h"

#include <bit>
#include <cstring>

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
    row("OVR", DirAreaOption, 0x04),
    row("REL", DirAreaOption, 0x00),
    row("ABS", DirAreaOption, 0x0c),
    row("NOPAG", DirAreaOption, 0x00),
    row("PAG", DirAreaOption, 0x10),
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

static_assert(std::size(mnemonicRows) == 34 + 67 + 1 + 10, "directive, Z80 and HD64180 rows");
static_assert(mnemonicRows[std::size(mnemonicRows) - 1].flags == MnemonicLastRow);

// Key of a temporary label: its scope symbol and the number as stored (0..127).
uint64_t localKey(const Symbol *scope, int stored) {
    return (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(scope)) << 7) |
           static_cast<uint64_t>(stored);
}

// Normalises a name field: the characters up to the first NUL, then NUL
// padding. Works on the 8 bytes as one word (byte loops here would stall the
// word loads that follow).
Name normalName(const Name &name) {
    static_assert(std::endian::native == std::endian::little, "byte 0 is the low byte");
    constexpr uint64_t ones = 0x0101010101010101ull;
    uint64_t bytes;
    std::memcpy(&bytes, name.data(), sizeof bytes);
    uint64_t zeroBytes = (bytes - ones) & ~bytes & (0x80 * ones); // lowest set bit: first NUL
    uint64_t firstNul = zeroBytes & (0 - zeroBytes);                 // 0 when there is none
    bytes &= (firstNul >> 7) - 1; // the bytes below the first NUL (all 8 when there is none)
    Name result;
    std::memcpy(result.data(), &bytes, sizeof bytes);
    return result;
}

// Puts symbol at the head of its chain and enters it in the index.
void enterSymbol(Assembler &as, Symbol *symbol) {
    size_t chain = static_cast<size_t>(hashName(symbol->name));
    symbol->link = as.symbolHash[chain];
    as.symbolHash[chain] = symbol;
    as.symbolIndex.insert(foldedKey(symbol->name), symbol);
}

} // namespace

namespace {

constexpr uint64_t PointerBits = (1ull << 48) - 1; // a user-space address fits in 48 bits

uint64_t mixKey(uint64_t key) { return key * 0x9E3779B97F4A7C15ull; }

// Nonzero 16-bit tag from a second hash of key, placed in the top bits.
uint64_t tagOf(uint64_t key) { return (((key ^ (key >> 29)) * 0xC2B2AE3D27D4EB4Full) >> 48 | 1) << 48; }

} // namespace

Symbol *SymbolIndex::find(uint64_t key, uint64_t spelled) const {
    if (slots_.empty())
        return nullptr;
    uint64_t tag = tagOf(key);
    for (size_t i = (mixKey(key) >> shift_) & mask_;; i = (i + 1) & mask_) {
        uint64_t slot = slots_[i];
        if (slot == 0)
            return nullptr;
        if ((slot & ~PointerBits) == tag) {
            auto *symbol = reinterpret_cast<Symbol *>(slot & PointerBits);
            uint64_t bytes;
            std::memcpy(&bytes, symbol->name.data(), sizeof bytes);
            if (bytes == spelled || foldedKey(symbol->name) == key)
                return symbol;
        }
    }
}

void SymbolIndex::insert(uint64_t key, Symbol *symbol) {
    if (2 * (count_ + 1) > slots_.size())
        grow();
    auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(symbol));
    // Linux hands out user addresses below 2^47; one above 2^48 would leave no
    // room for the tag, so refuse it rather than index it wrongly.
    if ((address & ~PointerBits) != 0)
        throw FatalError{"symbol table: record address out of range\n", 1};
    place(address | tagOf(key), key);
    ++count_;
}

void SymbolIndex::place(uint64_t slot, uint64_t key) {
    size_t i = (mixKey(key) >> shift_) & mask_;
    while (slots_[i] != 0)
        i = (i + 1) & mask_;
    slots_[i] = slot;
}

void SymbolIndex::grow() {
    std::vector<uint64_t> old = std::move(slots_);
    size_t capacity = old.empty() ? 1024 : 2 * old.size();
    slots_.assign(capacity, 0);
    mask_ = capacity - 1;
    shift_ = 64 - std::countr_zero(capacity);
    for (uint64_t slot : old)
        if (slot != 0) {
            auto *symbol = reinterpret_cast<const Symbol *>(slot & PointerBits);
            place(slot, foldedKey(symbol->name));
        }
}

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

int hashName(const Name &name) {
    unsigned sum = 0;
    for (char c : name) {
        auto code = static_cast<uint8_t>(c);
        sum += code < 128 ? caseFold[code] : code;
    }
    return static_cast<int>(sum & 63);
}

bool namesEqual(const Name &a, const Name &b) { return foldedKey(a) == foldedKey(b); }

uint64_t foldedKey(const Name &name) {
    // Eight bytes at once: add 0x20 to every byte from 'A' to 'Z'.
    constexpr uint64_t ones = 0x0101010101010101ull;
    uint64_t bytes;
    std::memcpy(&bytes, name.data(), sizeof bytes);
    uint64_t low7 = bytes & (0x7F * ones);
    uint64_t atLeastA = low7 + (0x80 - 'A') * ones;  // high bit: byte >= 'A'
    uint64_t aboveZ = low7 + (0x80 - 'Z' - 1) * ones; // high bit: byte > 'Z'
    uint64_t upper = atLeastA & ~aboveZ & ~bytes & (0x80 * ones);
    return bytes | (upper >> 2);
}

std::span<const Mnemonic> mnemonicTable() { return mnemonicRows; }

namespace {

// A new undefined symbol of the (normalised) name, entered in its chain and
// the index. Kept out of line so that the lookup itself stays a leaf.
[[gnu::noinline]] Symbol *createSymbol(Assembler &as, const Name &clean) {
    Symbol *symbol = allocateSymbol(as);
    symbol->name = clean;
    enterSymbol(as, symbol);
    return symbol;
}

} // namespace

Symbol *lookupSymbol(Assembler &as, const Name &name) {
    Name clean = normalName(name);
    return lookupSymbol(as, clean, foldedKey(clean));
}

Symbol *lookupSymbol(Assembler &as, const Name &name, uint64_t key) {
    uint64_t spelled;
    std::memcpy(&spelled, name.data(), sizeof spelled);
    if (Symbol *found = as.symbolIndex.find(key, spelled))
        return found;
    return createSymbol(as, name);
}

Symbol *findSymbolInChain(const Assembler &as, const Name &name) {
    Name clean = normalName(name);
    for (Symbol *s = as.symbolHash[static_cast<size_t>(hashName(clean))]; s; s = s->link)
        if (namesEqual(s->name, clean))
            return s;
    return nullptr;
}

const Mnemonic *lookupMnemonic(const Assembler &as, const Name &name) {
    return lookupMnemonicKey(as, foldedKey(normalName(name)));
}

const Mnemonic *lookupMnemonicKey(const Assembler &as, uint64_t key) {
    return as.mnemonicIndex.find(key);
}

const Mnemonic *findMnemonicInChain(const Assembler &as, const Name &name) {
    Name clean = normalName(name);
    const Mnemonic *first = mnemonicRows;
    for (const Mnemonic *m = as.mnemonicHash[static_cast<size_t>(hashName(clean))]; m;
         m = as.mnemonicLink[static_cast<size_t>(m - first)])
        if (namesEqual(m->name, clean))
            return m;
    return nullptr;
}

Area *lookupArea(const Assembler &as, const Name &name) {
    return as.areaIndex.find(foldedKey(normalName(name)));
}

Area *createArea(Assembler &as, const Name &name, uint16_t flags) {
    Area *area = allocateArea(as);
    area->name = normalName(name);
    area->ref = static_cast<uint16_t>(as.areaList->ref + 1);
    area->flags = flags;
    area->link = as.areaList;
    as.areaList = area;
    as.areaIndex.assign(foldedKey(area->name), area); // the newest area of a name is found first
    return area;
}

namespace {

// A scope's list is walked this far before the index is asked.
constexpr int LocalWalkSteps = 8;

// Entries of scope's list, counted up to limit.
int localCountUpTo(const Symbol *scope, int limit) {
    int count = 0;
    for (const LocalLabel *label = scope->locals; label != nullptr && count < limit; label = label->link)
        ++count;
    return count;
}

// Enters every label of scope's list in the index, the newest of each number
// first so that it is the one entered.
void indexLocalList(Assembler &as, const Symbol *scope) {
    for (LocalLabel *label = scope->locals; label != nullptr; label = label->link)
        if (label->number >= 0 && !as.localIndex.find(localKey(scope, label->number)))
            as.localIndex.insert(localKey(scope, label->number), label);
}

} // namespace

LocalLabel *findLocalLabel(const Assembler &as, const Symbol *scope, int number) {
    if (number < 0 || number > 127)
        return nullptr; // a signed byte never equals a larger number
    // A scope seldom holds more than a few temporary labels, and its list is
    // at hand: walk its first few entries, then ask the index. Either way the
    // result is the newest label with this number, as a whole walk finds it.
    const LocalLabel *label = scope->locals;
    for (int steps = 0; label != nullptr && steps < LocalWalkSteps; ++steps, label = label->link)
        if (label->number == number)
            return const_cast<LocalLabel *>(label);
    return label == nullptr ? nullptr : as.localIndex.find(localKey(scope, number));
}

LocalLabel *addLocalLabel(Assembler &as, Symbol *scope, int number) {
    LocalLabel *label = allocateLocalLabel(as);
    label->number = static_cast<int8_t>(static_cast<uint8_t>(number));
    label->link = scope->locals;
    scope->locals = label;
    // Only lists longer than the walk need the index (most scopes hold one or
    // two labels, and the index would cost memory and cache for each). A list
    // that has just outgrown the walk is entered whole; later labels one by one.
    int count = localCountUpTo(scope, LocalWalkSteps + 2);
    if (count == LocalWalkSteps + 1)
        indexLocalList(as, scope);
    else if (count > LocalWalkSteps + 1 && label->number >= 0) // the newest label with this number is found first
        as.localIndex.assign(localKey(scope, label->number), label);
    return label;
}

Symbol *allocateSymbol(Assembler &as) { return &as.symbolStore.emplace_back(); }

LocalLabel *allocateLocalLabel(Assembler &as) { return &as.localStore.emplace_back(); }

Area *allocateArea(Assembler &as) { return &as.areaStore.emplace_back(); }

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
    // The index takes, for each name, the first row of its chain.
    for (const Mnemonic *head : as.mnemonicHash)
        for (const Mnemonic *m = head; m; m = as.mnemonicLink[static_cast<size_t>(m - mnemonicRows)])
            if (!as.mnemonicIndex.find(foldedKey(m->name)))
                as.mnemonicIndex.insert(foldedKey(m->name), m);

    as.symbolHash.fill(nullptr);
    as.dot = Symbol{};
    as.dot.name = makeName(".");
    as.dot.type = 1;
    as.dot.flags = SymLastBuiltin;
    enterSymbol(as, &as.dot);

    as.defaultArea = Area{};
    as.defaultArea.name = makeName("_CODE");
    as.areaList = &as.defaultArea;
    as.areaIndex.assign(foldedKey(as.defaultArea.name), &as.defaultArea);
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

} // namespace talbrin
