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

// Error p: a label's value in the pass before and now, in four hexadecimal
// digits, with its area when the areas differ (gnu form only).
void reportPhase(Assembler &as, Cause cause, Detail name, const Area *area, uint16_t value) {
    std::string before, now;
    if (as.messages.gnu && as.pass == 2) {
        before = hexValue(value);
        now = hexValue(as.symbols.dot.value);
        if (area != as.symbols.dot.area) {
            before += area ? " in area " + std::string(nameText(area->name)) : " absolute";
            now += " in area " + std::string(nameText(as.symbols.dot.area->name));
        }
    }
    reportError(as, cause, name, before, now);
}

// True unless area/value equal the current area and location counter (error p).
bool phaseMoved(const Assembler &as, const Area *area, uint16_t value) {
    return area != as.symbols.dot.area || value != as.symbols.dot.value;
}

// label = name ":" | name "::"
void defineLabel(Assembler &as, const Name &name, uint64_t key, bool global) {
    Symbol *symbol = lookupSymbol(as, name, key);
    as.symbols.localScope = symbol;
    // The label as written, found only for a message or the gnu form's record.
    auto spelling = [&as] { return nameAt(as, as.messages.statementStart); };
    if (symbol == &as.symbols.dot)
        reportError(as, Cause::DotAsLabel);
    if (as.pass == 0 && symbol->type == 1 && (symbol->flags & SymAssigned) == 0)
        symbol->flags |= SymMultiple;
    bool twice = (symbol->flags & (SymMultiple | SymAssigned)) != 0; // as its notes count
    if (as.pass == 0 && twice)
        wantDefinitionsRecorded(as);
    size_t self = 0;
    if (as.messages.gnu &&
        (as.pass == 1 ? twice : as.pass == 2 && (symbol->flags & SymMultiple) != 0))
        self = recordDefinition(as, {symbol, -1}, spelling(), &symbol->name);
    if (as.pass < 2) {
        symbol->type = 1;
        symbol->area = as.symbols.dot.area;
        symbol->value = as.symbols.dot.value;
    } else {
        if (symbol->flags & SymMultiple)
            reportDefinedTwice(as, {symbol, -1}, self, spelling(), Detail{});
        if (phaseMoved(as, symbol->area, symbol->value))
            reportPhase(
                as, symbol->flags & SymMultiple ? Cause::ValueChangedLater : Cause::ValueChanged,
                spelling(), symbol->area, symbol->value);
    }
    if (global)
        symbol->flags |= SymGlobal;
}

// temporary label = digits "$:"   (first digit c already read)
void defineTemporaryLabel(Assembler &as, int c) {
    as.messages.statementStart = as.input.lineCursor - 1;
    unsigned number = 0;
    while (charClass(c) & ClassDigit) {
        number = (number * 10 + static_cast<unsigned>(c - '0')) & 0xFFFF;
        c = getChar(as);
    }
    if (c != '$')
        reportFound(as, c, Cause::TemporaryLabelColon);
    if (int colon = getChar(as); colon != ':')
        reportFound(as, colon, Cause::TemporaryLabelColon);
    int n = static_cast<int>(number);
    LocalLabel *label = findLocalLabel(as, as.symbols.localScope, n);
    size_t self = 0; // pass 0 found it defined twice: then pass 1 runs
    if (as.messages.gnu && as.pass > 0 && label != nullptr && (label->flags & SymMultiple))
        self = recordDefinition(as, {as.symbols.localScope, n}, "", nullptr);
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
        reportError(as, Cause::TemporaryLost, number);
        return;
    }
    if (as.pass == 1) {
        label->area = as.symbols.dot.area;
        label->value = as.symbols.dot.value;
        return;
    }
    if (phaseMoved(as, label->area, label->value)) {
        bool twice = (label->flags & SymMultiple) != 0;
        std::string written = twice ? std::to_string(number) + "$" : std::string();
        reportPhase(as, twice ? Cause::ValueChangedLater : Cause::TemporaryValueChanged,
                    twice ? Detail(written) : Detail(number), label->area, label->value);
    }
    if (label->flags & SymMultiple)
        reportDefinedTwice(as, {as.symbols.localScope, n}, self, "", number);
}

// assignment = name "=" expr | name "==" expr
void assignSymbol(Assembler &as, const Name &name, uint64_t key, bool global) {
    Expr e;
    int nameStart = as.messages.statementStart; // the line stays as it is
    evalLasting(as, e);
    Symbol *symbol = lookupSymbol(as, name, key);
    if (symbol == &as.symbols.dot) {
        flushCode(as);
        if (e.flags != 0 || e.base != as.symbols.dot.area) {
            // the location counter moves only within its area
            reportError(as, Cause::DotOtherArea);
            as.listing.listValue = e.value;
            return;
        }
    } else if (symbol->type == 1 && (symbol->flags & SymAssigned) == 0) {
        // a label; the assignment is still made
        wantDefinitionsRecorded(as);
        reportDefinedTwice(as, {symbol, -1}, SIZE_MAX, nameAt(as, nameStart), Detail{});
    }
    if (e.flags != 0) {
        // A symbol cannot hold a value relative to an external symbol: keep the offset.
        reportError(as, Cause::AssignedExternal);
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
        if (words) {
            emitExprWord(as, e, 0);
        } else {
            warnByteValue(as, e, false);
            emitExprByte(as, e, 0);
        }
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
        reportError(as, Cause::TextDelimiterMissing, nameAt(as, as.messages.operationStart));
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
        reportError(as, Cause::IncludeTooDeep);
        return;
    }
    auto file = std::make_unique<SourceFile>(findIncludeOfLine(as, name, IncludeKind::Text));
    if (!file->opened()) {
        reportError(as, Cause::IncludeCannotOpen, name, std::strerror(file->openError()));
        return;
    }
    if (!file->readable()) { // a directory
        reportError(as, Cause::IncludeCannotRead, name, std::strerror(file->readError()));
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
    int nameStart = lastNameStart(as);
    std::string spelling(wordText(as));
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
                reportError(as, Cause::UnknownAreaOption, wordText(as));
            }
            c = skipBlanks(as);
            if (c != ',' && c != ')')
                reportFound(as, c, Cause::AreaOptionSeparator);
        } while (c == ',');
    } else {
        ungetChar(as, c);
    }
    Area *area = lookupArea(as, name);
    if (area == nullptr)
        area = createArea(as, name, options);
    else if (given && options != area->flags)
        reportErrorAt(as, nameStart, Cause::AreaOptionsDiffer, spelling);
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
        reportError(as, Cause::IfTooDeep);
    } else {
        ++as.statements.ifDepth;
        Place opened = as.messages.gnu ? placeAt(as, as.messages.operationStart) : Place{};
        as.statements.ifStack[static_cast<size_t>(as.statements.ifDepth)] =
            IfEntry{value, as.statements.skipLevel, opened};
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
        reportError(as, Cause::ElseWithoutIf);
        return;
    }
    const IfEntry &entry = as.statements.ifStack[static_cast<size_t>(as.statements.ifDepth)];
    if (entry.value != 0) {
        if (++as.statements.skipLevel > entry.savedSkip + 1)
            reportError(as, Cause::SecondElse);
    } else {
        if (--as.statements.skipLevel < entry.savedSkip)
            reportError(as, Cause::SecondElse);
    }
}

// .endif
void endConditional(Assembler &as) {
    if (as.statements.ifDepth == as.input.conditionalBase) {
        reportError(as, Cause::EndifWithoutIf);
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
    int letter = getChar(as);
    switch (letter) {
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
        reportFound(as, letter, Cause::RadixLetter);
    }
}

// .org expr   (absolute areas only)
void setOrigin(Assembler &as) {
    if ((as.symbols.dot.area->flags & AreaAbsolute) == 0) {
        reportError(as, Cause::OrgNotAbsolute);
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
        reportError(as, Cause::ModuleTwice); // a second .module in this pass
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

// A word in operation position that is neither a directive, an instruction
// nor a macro defined so far: error o (in the gnu form, saying where a macro
// of that name is defined later).
void unknownOperation(Assembler &as, uint64_t key) {
    std::string_view word = nameAt(as, as.messages.operationStart);
    if (as.messages.gnu && as.pass == 2) {
        auto later = as.messages.macrosDefinedBefore.find(key);
        if (later != as.messages.macrosDefinedBefore.end()) {
            std::string where = placeText(as, later->second);
            reportError(as, Cause::MacroBeforeDefinition, word, where);
            return;
        }
    }
    reportError(as, Cause::UnknownOperation, word);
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
            reportFound(as, c, Cause::StatementExpected);
        }
        Name name;
        int wordStart = as.input.lineCursor - 1;
        uint64_t key = getIdentifier(as, name, c);
        c = skipBlanks(as);
        if (c == ':' || c == '=') {
            if (as.statements.skipLevel != 0)
                return;
            as.messages.statementStart = wordStart;
            bool global = followedBy(as, c);
            // The operands of an assignment follow its "=" or "==".
            as.messages.operationStart = as.input.lineCursor - 1;
            if (c == ':')
                defineLabel(as, name, key, global);
            else
                assignSymbol(as, name, key, global);
            as.listing.listMode = ListValue;
            continue;
        }
        ungetChar(as, c);
        as.messages.operationStart = wordStart;
        const Mnemonic *row = lookupMnemonic(as, key);
        if (row == nullptr) {
            if (as.statements.skipLevel == 0 && invokeMacro(as, key))
                return; // listed as the statements before it leave the line
            as.listing.listMode = as.statements.skipLevel != 0 ? ListSource : ListCode;
            if (as.statements.skipLevel == 0)
                unknownOperation(as, key); // the rest of the line is ignored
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
