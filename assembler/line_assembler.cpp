// Line assembler: the statement loop of one source line (temporary labels,
// labels, assignments, directives, instructions) and every directive. While a
// false conditional is skipping lines only .if, .else, .endif and .page act.
// Pass 0 defines and marks double definitions, pass 1 fixes the values, and
// pass 2 compares them (errors m and p) while the output is written.
#include "line_assembler.h"

#include <cstring>

#include "code_output.h"
#include "diagnostics.h"
#include "encoder.h"
#include "expressions.h"
#include "include_search.h"
#include "lexer.h"
#include "line_source.h"
#include "listing.h"
#include "macros.h"
#include "make_rule.h"
#include "tables.h"

namespace talbrin {

namespace {

// Consumes the next character when it is c (no blanks between); true if it was.
bool followedBy(Assembler &as, int c) {
    int next = getChar(as);
    if (next == c)
        return true;
    ungetChar(as, next);
    return false;
}

// Error p unless area/value equal the current area and location counter.
void checkPhase(Assembler &as, const Area *area, uint16_t value) {
    if (area != as.symbols.dot.area || value != as.symbols.dot.value)
        reportError(as, 'p');
}

// label = name ":" | name "::"
void defineLabel(Assembler &as, const Name &name, uint64_t key, bool global) {
    Symbol *symbol = lookupSymbol(as, name, key);
    as.symbols.localScope = symbol;
    if (symbol == &as.symbols.dot)
        reportError(as, '.');
    if (as.pass == 0 && symbol->type == 1 && (symbol->flags & SymAssigned) == 0)
        symbol->flags |= SymMultiple;
    if (as.pass < 2) {
        symbol->type = 1;
        symbol->area = as.symbols.dot.area;
        symbol->value = as.symbols.dot.value;
    } else {
        if (symbol->flags & SymMultiple)
            reportError(as, 'm');
        checkPhase(as, symbol->area, symbol->value);
    }
    if (global)
        symbol->flags |= SymGlobal;
}

// temporary label = digits "$:"   (first digit c already read)
void defineTemporaryLabel(Assembler &as, int c) {
    unsigned number = 0;
    while (charClass(c) & ClassDigit) {
        number = (number * 10 + static_cast<unsigned>(c - '0')) & 0xFFFF;
        c = getChar(as);
    }
    if (c != '$' || getChar(as) != ':')
        reportError(as, 'q');
    int n = static_cast<int>(number);
    LocalLabel *label = findLocalLabel(as, as.symbols.localScope, n);
    if (as.pass == 0) {
        // A number above 127 gets an entry under its low byte, which later
        // lookups of that byte may find instead of the entry pass 0 found.
        if (number > 127)
            as.fixPassNeeded = true;
        if (label != nullptr) {
            label->flags |= SymMultiple;
            as.fixPassNeeded = true; // pass 1 moves it to its last definition
        } else {
            label = addLocalLabel(as, as.symbols.localScope, n);
            label->area = as.symbols.dot.area;
            label->value = as.symbols.dot.value;
        }
        return;
    }
    if (label == nullptr) {
        reportError(as, 'u');
        return;
    }
    if (as.pass == 1) {
        label->area = as.symbols.dot.area;
        label->value = as.symbols.dot.value;
        return;
    }
    checkPhase(as, label->area, label->value);
    if (label->flags & SymMultiple)
        reportError(as, 'm');
}

// assignment = name "=" expr | name "==" expr
void assignSymbol(Assembler &as, const Name &name, uint64_t key, bool global) {
    Expr e;
    evalLasting(as, e);
    Symbol *symbol = lookupSymbol(as, name, key);
    if (symbol == &as.symbols.dot) {
        flushCode(as);
        if (e.flags != 0 || e.base != as.symbols.dot.area) {
            reportError(as, '.'); // the location counter moves only within its area
            as.listing.listValue = e.value;
            return;
        }
    } else if (symbol->type == 1 && (symbol->flags & SymAssigned) == 0) {
        reportError(as, 'm'); // a label; the assignment is still made
    }
    if (e.flags != 0) {
        // A symbol cannot hold a value relative to an external symbol: keep the offset.
        reportError(as, 'r');
        e.flags = 0;
        e.base = nullptr;
    }
    symbol->type = 1;
    symbol->area = e.area();
    symbol->value = e.value;
    as.listing.listValue = e.value;
    symbol->flags |= SymAssigned;
    if (global)
        symbol->flags |= SymGlobal;
}

// .byte/.db/db and .word/.dw/dw: expr { "," expr }
void dataList(Assembler &as, bool words) {
    for (;;) {
        Expr e;
        evalExpr(as, e, 0);
        if (words)
            emitExprWord(as, e, 0);
        else
            emitExprByte(as, e, 0);
        int c = skipBlanks(as);
        if (c != ',') {
            ungetChar(as, c);
            return;
        }
    }
}

// .ascii/.asciz: delimiter { char } delimiter
void textData(Assembler &as, bool closingZero) {
    int delimiter = skipBlanks(as);
    if (delimiter == 0)
        reportError(as, 'q');
    for (int c = getStringChar(as, delimiter); c != StringEnd; c = getStringChar(as, delimiter))
        emitByte(as, static_cast<uint16_t>(c));
    if (closingZero)
        emitByte(as, 0);
}

// .blkb/.ds/ds/.blkw: expr   (moves the location counter, emits nothing)
void reserveSpace(Assembler &as, uint16_t elementSize) {
    Expr e;
    evalLasting(as, e);
    flushCode(as);
    as.symbols.dot.value = static_cast<uint16_t>(as.symbols.dot.value + elementSize * e.value);
}

// .include: delimiter name delimiter
void includeFile(Assembler &as) {
    int delimiter = skipBlanks(as);
    std::string name;
    for (int c = getChar(as); c != 0 && c != delimiter; c = getChar(as))
        name.push_back(static_cast<char>(c));
    as.listing.listMode = ListSource;
    if (!includeRoomLeft(as)) {
        reportError(as, 'i');
        return;
    }
    auto file = std::make_unique<SourceFile>(findIncludeOfLine(as, name, IncludeKind::Text));
    if (!file->opened() || !file->readable()) {
        reportError(as, 'i'); // it cannot be opened, or read (a directory)
        return;
    }
    recordInput(as, file->name());
    pushInclude(as, std::move(file)); // it starts a new listing page
    as.listing.listMode = ListNone;
}

// .area: name [ "(" option { "," option } ")" ]
void selectArea(Assembler &as) {
    Name name;
    getIdentifier(as, name, -1);
    uint16_t options = 0;
    bool given = false;
    int c = skipBlanks(as);
    if (c == '(') {
        do {
            Name option;
            const Mnemonic *row = lookupMnemonic(as, getIdentifier(as, option, -1));
            if (row != nullptr && row->type == DirAreaOption) {
                options |= row->value;
                given = true;
            } else {
                reportError(as, 'u');
            }
            c = skipBlanks(as);
            if (c != ',' && c != ')')
                reportError(as, 'q');
        } while (c == ',');
    } else {
        ungetChar(as, c);
    }
    Area *area = lookupArea(as, name);
    if (area == nullptr)
        area = createArea(as, name, options);
    else if (given && options != area->flags)
        reportError(as, 'm');
    switchArea(as, area);
}

// .globl/public: name { "," name }
void declareGlobal(Assembler &as) {
    for (;;) {
        Name name;
        uint64_t key = getIdentifier(as, name, -1);
        lookupSymbol(as, name, key)->flags |= SymGlobal;
        int c = skipBlanks(as);
        if (c != ',') {
            ungetChar(as, c);
            return;
        }
    }
}

// .title/.sbttl: the rest of the line after blanks, at most 63 characters; uses the line up.
void takeText(Assembler &as, char *text) {
    ungetChar(as, skipBlanks(as));
    const char *rest = as.input.lineBuffer + as.input.lineCursor;
    size_t length = std::strlen(rest);
    if (length > static_cast<size_t>(TextCapacity))
        length = static_cast<size_t>(TextCapacity);
    std::memcpy(text, rest, length);
    text[length] = '\0';
    as.input.lineCursor += static_cast<int>(std::strlen(rest));
}

// Opens a conditional whose condition has the value given.
void pushConditional(Assembler &as, uint16_t value) {
    if (as.statements.ifDepth >= IfStackSize - 1) {
        reportError(as, 'i');
    } else {
        ++as.statements.ifDepth;
        as.statements.ifStack[static_cast<size_t>(as.statements.ifDepth)] =
            IfEntry{value, as.statements.skipLevel};
        if (value == 0)
            ++as.statements.skipLevel;
    }
    as.listing.listValue = value;
}

// .if expr
void beginConditional(Assembler &as) {
    pushConditional(as, evalLastingAbsolute(as));
}

// .ifb text | .ifnb text
void beginBlankConditional(Assembler &as, bool blank) {
    pushConditional(as, restIsBlank(as) == blank ? 1 : 0);
}

// .else
void elseConditional(Assembler &as) {
    if (as.statements.ifDepth ==
        as.input.conditionalBase) { // none open (inside an expansion: none of its own)
        reportError(as, 'i');
        return;
    }
    const IfEntry &entry = as.statements.ifStack[static_cast<size_t>(as.statements.ifDepth)];
    if (entry.value != 0) {
        if (++as.statements.skipLevel > entry.savedSkip + 1)
            reportError(as, 'i'); // a second .else
    } else {
        if (--as.statements.skipLevel < entry.savedSkip)
            reportError(as, 'i');
    }
}

// .endif
void endConditional(Assembler &as) {
    if (as.statements.ifDepth == as.input.conditionalBase) {
        reportError(as, 'i');
        return;
    }
    as.statements.skipLevel =
        as.statements.ifStack[static_cast<size_t>(as.statements.ifDepth)].savedSkip;
    --as.statements.ifDepth;
}

// .radix [letter]
void setRadix(Assembler &as) {
    if (!moreOnLine(as)) {
        as.statements.radix = 10;
        return;
    }
    switch (getChar(as)) {
    case 'B':
    case 'b':
        as.statements.radix = 2;
        break;
    case 'O':
    case 'o':
    case 'Q':
    case 'q':
    case '@':
        as.statements.radix = 8;
        break;
    case 'D':
    case 'd':
        as.statements.radix = 10;
        break;
    case 'H':
    case 'h':
    case 'X':
    case 'x':
        as.statements.radix = 16;
        break;
    default:
        as.statements.radix = 10;
        reportError(as, 'q');
    }
}

// .org expr   (absolute areas only)
void setOrigin(Assembler &as) {
    if ((as.symbols.dot.area->flags & AreaAbsolute) == 0) {
        reportError(as, 'o');
        return;
    }
    flushCode(as);
    as.symbols.dot.value = evalLastingAbsolute(as);
}

// .module name
void setModule(Assembler &as) {
    Name name;
    getIdentifier(as, name, -1);
    if (++as.statements.moduleCount > 1)
        reportError(as, 'm'); // a second .module in this pass
    if (as.pass == 0)
        as.statements.moduleName = name;
}

// Carries out a directive that acts only on assembled lines; false for rows
// that go to the encoder (machine rows, area options).
bool runDirective(Assembler &as, const Mnemonic &row) {
    switch (row.type) {
    case DirByte:
    case DirWord:
        dataList(as, row.type == DirWord);
        as.listing.listMode = ListCode;
        return true;
    case DirAscii:
    case DirAsciz:
        textData(as, row.type == DirAsciz);
        as.listing.listMode = ListCode;
        return true;
    case DirReserve:
        reserveSpace(as, row.value);
        as.listing.listMode = ListCode;
        return true;
    case DirInclude:
        includeFile(as);
        return true;
    case DirArea:
        selectArea(as);
        break;
    case DirGlobl:
        declareGlobal(as);
        break;
    case DirTitle:
        takeText(as, as.listing.titleText);
        break;
    case DirSbttl:
        takeText(as, as.listing.subtitleText);
        break;
    case DirEven:
        flushCode(as);
        as.symbols.dot.value = static_cast<uint16_t>((as.symbols.dot.value + 1) & ~1);
        break;
    case DirOdd:
        flushCode(as);
        as.symbols.dot.value |= 1;
        break;
    case DirRadix:
        setRadix(as);
        break;
    case DirOrg:
        setOrigin(as);
        break;
    case DirModule:
        setModule(as);
        break;
    case DirIncbin:
    case DirMacro:
    case DirEndm:
    case DirMexit:
    case DirRept:
    case DirIrp:
    case DirIrpc:
    case DirEndr:
        runMacroDirective(as, row); // each sets its list mode
        return true;
    default:
        return false;
    }
    as.listing.listMode = ListSource;
    return true;
}

// Carries out .page and the conditionals, which act even while skipping and
// end the line; false for every other row. Like every directive, each sets
// its list mode once done, so a line abandoned by q keeps the mode it had.
bool runLineDirective(Assembler &as, const Mnemonic &row) {
    switch (row.type) {
    case DirPage:
        startNewPage(as);
        as.listing.listMode = ListNone;
        return true;
    case DirIf:
        beginConditional(as);
        as.listing.listMode = ListValue;
        return true;
    case DirIfb:
    case DirIfnb:
        beginBlankConditional(as, row.type == DirIfb);
        as.listing.listMode = ListValue;
        return true;
    case DirElse:
        elseConditional(as);
        as.listing.listMode = ListSource;
        return true;
    case DirEndif:
        endConditional(as);
        as.listing.listMode = ListSource;
        return true;
    default:
        return false;
    }
}

} // namespace

// line = { "n$:" | label | assignment | operation operands } [ ";" comment ]
void assembleLine(Assembler &as) {
    as.listing.listValue = as.symbols.dot.value;
    as.listing.listMode = ListSource;
    for (;;) {
        int c = nextSignificant(as);
        if (c == 0)
            return;
        if (charClass(c) & ClassDigit) {
            if (as.statements.skipLevel != 0)
                return;
            defineTemporaryLabel(as, c);
            continue;
        }
        if ((charClass(c) & ClassLetter) == 0) {
            if (as.statements.skipLevel != 0)
                return;
            reportError(as, 'q');
        }
        Name name;
        uint64_t key = getIdentifier(as, name, c);
        c = skipBlanks(as);
        if (c == ':' || c == '=') {
            if (as.statements.skipLevel != 0)
                return;
            bool global = followedBy(as, c);
            if (c == ':')
                defineLabel(as, name, key, global);
            else
                assignSymbol(as, name, key, global);
            as.listing.listMode = ListValue;
            continue;
        }
        ungetChar(as, c);
        const Mnemonic *row = lookupMnemonic(as, key);
        if (row == nullptr) {
            if (as.statements.skipLevel == 0 && invokeMacro(as, key))
                return; // listed as the statements before it leave the line
            as.listing.listMode = as.statements.skipLevel != 0 ? ListSource : ListCode;
            if (as.statements.skipLevel == 0)
                reportError(as, 'o'); // the rest of the line is ignored
            return;
        }
        as.listing.listMode = as.statements.skipLevel != 0 ? ListSource : ListCode;
        if (runLineDirective(as, *row) || as.statements.skipLevel != 0)
            return;
        if (!runDirective(as, *row))
            encodeInstruction(as, *row);
    }
}

void switchArea(Assembler &as, Area *area) {
    flushCode(as);
    as.symbols.dot.area->size = as.symbols.dot.value;
    as.symbols.dot.value = area->size;
    as.symbols.dot.area = area;
}

} // namespace talbrin
