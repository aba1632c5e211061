// Tables: the mnemonic table in its fixed order, the symbol table, temporary
// labels and areas, each found through its IndexTable.
#include "tables.h"

#include <bit>

#include "diagnostics.h"

#include "talbrin.h"

namespace talbrin {

namespace {

constexpr Name rowName(const char *text) {
    Name name{};
    for (size_t i = 0; i < name.size() && text[i] != '\0'; ++i)
        name[i] = text[i];
    return name;
}

constexpr Mnemonic row(const char *name, uint8_t type, uint16_t value) {
    return Mnemonic{rowName(name), type, value};
}

// The mnemonic table: directives, area options, Z80 rows, then the HD64180 gate and rows.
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
    row("tstio", InstTstio, 0x74),
};

static_assert(std::size(mnemonicRows) == 44 + 67 + 1 + 10, "directive, Z80 and HD64180 rows");

// The folded key of each row's name, by row (computed from the rows).
constexpr auto mnemonicKeys = [] {
    std::array<uint64_t, std::size(mnemonicRows)> keys{};
    for (size_t row = 0; row < keys.size(); ++row)
        for (size_t i = NameLength; i-- > 0;)
            keys[row] = keys[row] << 8 | caseFold[static_cast<uint8_t>(mnemonicRows[row].name[i])];
    return keys;
}();

} // namespace

size_t IndexTable::homeOf(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
}

uint32_t IndexTable::find(uint64_t key) const {
    if (slots_.empty())
        return None;
    for (size_t i = homeOf(key); slots_[i] != None; i = (i + 1) & mask_)
        if (keys_[slots_[i]] == key)
            return slots_[i];
    return None;
}

void IndexTable::enter(uint64_t key, uint32_t position) {
    if (5 * (count_ + 1) > 4 * slots_.size())
        grow();
    size_t i = homeOf(key);
    while (slots_[i] != None && keys_[slots_[i]] != key)
        i = (i + 1) & mask_;
    if (slots_[i] == None)
        ++count_;
    slots_[i] = position;
    if (keys_.size() <= position)
        keys_.resize(position + 1);
    keys_[position] = key;
}

// Doubles the slots and enters every position again at the home of its key.
void IndexTable::grow() {
    std::vector<uint32_t> old = std::move(slots_);
    size_t size = old.empty() ? 256 : 2 * old.size();
    slots_.assign(size, None);
    mask_ = size - 1;
    shift_ = 64 - std::countr_zero(size);
    for (uint32_t position : old) {
        if (position == None)
            continue;
        size_t i = homeOf(keys_[position]);
        while (slots_[i] != None)
            i = (i + 1) & mask_;
        slots_[i] = position;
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

namespace {

// A name byte with A..Z folded to a..z.
uint8_t foldedByte(char c) {
    auto code = static_cast<uint8_t>(c);
    return code < 128 ? caseFold[code] : code;
}

} // namespace

uint64_t foldedKey(const Name &name) {
    uint64_t key = 0;
    for (int i = NameLength - 1; i >= 0; --i)
        key = key << 8 | foldedByte(name[static_cast<size_t>(i)]);
    return key;
}

namespace {

// The key of ".": dot is not in the symbol store and is found by this key.
constexpr uint64_t DotKey = '.';

// The position the next record of a store gets in its IndexTable.
template <class Store> uint32_t nextPosition(const Store &store) {
    if (store.size() >= IndexTable::None)
        throw FatalError{"Out of space!", 1}; // more records than positions
    return static_cast<uint32_t>(store.size());
}

// A new undefined symbol of the name, in the store and in the symbol table.
Symbol *createSymbol(Assembler &as, const Name &name, uint64_t key) {
    uint32_t position = nextPosition(as.symbolStore);
    Symbol *symbol = &as.symbolStore.emplace_back();
    symbol->name = name;
    as.symbolTable.enter(key, position);
    return symbol;
}

// The key of a temporary label: the scope's address above the byte of its
// stored number (the number's low byte, read as a signed byte). Different
// labels have different keys: a user-space address of Linux has fewer than
// 56 significant bits.
uint64_t labelKey(const Symbol *scope, int number) {
    static_assert(sizeof(uintptr_t) <= sizeof(uint64_t));
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(scope)) << 8 |
           static_cast<uint8_t>(number);
}

} // namespace

Symbol *lookupSymbol(Assembler &as, const Name &name, uint64_t key) {
    if (key == DotKey)
        return &as.dot;
    uint32_t position = as.symbolTable.find(key);
    if (position != IndexTable::None)
        return &as.symbolStore[position];
    return createSymbol(as, name, key);
}

const Mnemonic *lookupMnemonic(const Assembler &as, uint64_t key) {
    uint32_t position = as.mnemonicTable.find(key);
    return position != IndexTable::None ? &mnemonicRows[position] : nullptr;
}

Area *lookupArea(Assembler &as, const Name &name) {
    uint64_t key = foldedKey(name);
    if (key == foldedKey(as.defaultArea.name))
        return &as.defaultArea;
    uint32_t position = as.areaTable.find(key);
    return position != IndexTable::None ? &as.areaStore[position] : nullptr;
}

Area *createArea(Assembler &as, const Name &name, uint16_t flags) {
    uint32_t position = nextPosition(as.areaStore);
    Area *area = &as.areaStore.emplace_back();
    area->name = name;
    area->ref = static_cast<uint16_t>(as.areaList->ref + 1);
    area->flags = flags;
    area->link = as.areaList;
    as.areaList = area;
    as.areaTable.enter(foldedKey(name), position); // callers create only names not found
    return area;
}

LocalLabel *findLocalLabel(Assembler &as, const Symbol *scope, int number) {
    if (number < 0 || number > 127)
        return nullptr; // a signed byte never equals a larger number
    uint32_t position = as.localTable.find(labelKey(scope, number));
    return position != IndexTable::None ? &as.localStore[position] : nullptr;
}

LocalLabel *addLocalLabel(Assembler &as, const Symbol *scope, int number) {
    // The newest label of a number is the one found: it takes the place of an older one.
    uint64_t key = labelKey(scope, number);
    uint32_t position = as.localTable.find(key);
    if (position != IndexTable::None) {
        as.localStore[position] = LocalLabel{};
        return &as.localStore[position];
    }
    position = nextPosition(as.localStore);
    LocalLabel *label = &as.localStore.emplace_back();
    as.localTable.enter(key, position);
    return label;
}

void initTables(Assembler &as) {
    for (size_t i = 0; i < std::size(mnemonicRows); ++i) // the last row of a name is found
        as.mnemonicTable.enter(mnemonicKeys[i], static_cast<uint32_t>(i));

    as.dot = Symbol{};
    as.dot.name = makeName(".");
    as.dot.type = 1;

    as.defaultArea = Area{};
    as.defaultArea.name = makeName("_CODE");
    as.areaList = &as.defaultArea;
}

void makeUndefinedGlobal(Assembler &as) {
    for (Symbol &s : as.symbolStore)
        if (s.type == 0)
            s.flags |= SymGlobal;
}

void makeDefinedGlobal(Assembler &as) {
    for (Symbol &s : as.symbolStore) // dot is not in the store
        if (s.type == 1)
            s.flags |= SymGlobal;
}

} // namespace talbrin
