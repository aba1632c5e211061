// Macros and repeat blocks: reading a block line by line (inner blocks nest
// by their opening and closing words), the macro table, the opening lines
// with their parameters and arguments, and the argument rules. Expansions
// are pushed onto the stack of line sources, which replaces the parameters.
// The opening lines are read from their text (the rest of the statement),
// not through the lexer's cursor.
#include "macros.h"

#include <algorithm>
#include <array>

#include "binary_include.h"
#include "diagnostics.h"
#include "expressions.h"
#include "lexer.h"
#include "line_source.h"
#include "talbrin.h"

namespace talbrin {

namespace {

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

// The folded key of a name's text (8 significant characters, case ignored).
uint64_t keyOf(std::string_view name) {
    return foldedKey(makeName(name));
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(static_cast<uint8_t>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(static_cast<uint8_t>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The index of the closing quote of the "..." text at start, or npos when it
// is not closed on the line (a backslash takes the character after it).
size_t closedTextEnd(std::string_view text, size_t start) {
    for (size_t i = start + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i;
    }
    return std::string_view::npos;
}

// The end of the character constant at start: "'", its character or
// backslash escape (up to three octal digits), and the blanks and closing
// "'" when the next non-blank character is one.
size_t characterConstantEnd(std::string_view text, size_t start) {
    size_t i = start + 1;
    if (i < text.size() && text[i] == '\\') {
        ++i;
        if (i < text.size() && isOctal(text[i])) {
            size_t digits = 0;
            while (i < text.size() && digits < 3 && isOctal(text[i]))
                ++i, ++digits;
        } else if (i < text.size()) {
            ++i;
        }
    } else if (i < text.size()) {
        ++i;
    }
    size_t k = i;
    while (k < text.size() && isBlank(static_cast<uint8_t>(text[k])))
        ++k;
    return k < text.size() && text[k] == '\'' ? k + 1 : i;
}

// ---- The text of an opening line ------------------------------------------

// The rest of a statement, read one character at a time as the lexer reads
// a line: blanks skipped where the syntax allows them, ";" ending it.
class StatementText {
  public:
    explicit StatementText(std::string_view text) : text_(text) {}
    // Consumes blanks and the next character and returns it (0 at the end).
    int skipBlanks() {
        int c = peekNonBlank();
        if (c != 0)
            ++at_;
        return c;
    }
    // Consumes blanks and returns the character after them unread (0 at the end).
    int peekNonBlank() {
        while (at_ < text_.size() && isBlank(static_cast<uint8_t>(text_[at_])))
            ++at_;
        return at_ < text_.size() ? static_cast<uint8_t>(text_[at_]) : 0;
    }
    // 0 at the end or at ";" (consumed), else the next non-blank character (consumed).
    int nextSignificant() {
        int c = skipBlanks();
        return c == ';' ? 0 : c;
    }
    // The name whose first character was just consumed; characters after the
    // eighth are read and dropped.
    Name readName(uint64_t &key) {
        size_t start = at_ - 1;
        while (at_ < text_.size() && isNameChar(text_[at_]))
            ++at_;
        std::string_view name = text_.substr(start, at_ - start);
        key = keyOf(name);
        return makeName(name);
    }
    // The text from the read position to its end, and that position.
    std::string_view rest() const { return text_.substr(at_); }
    size_t position() const { return at_; }
    void skip(size_t count) { at_ += count; }

  private:
    std::string_view text_;
    size_t at_ = 0;
};

// ---- The first word of a stored line -----------------------------------

// What a line holds before its operation: labels, and the operation's key.
struct LineStart {
    bool labelBefore = false; // a label (name:, name::, n$:) stands before the word
    bool hasWord = false;     // a name stands in operation position
    uint64_t key = 0;         // its folded key
    size_t firstAt = 0;       // offset of the first non-blank character
    size_t wordAt = 0;        // offset of the word
};

// line = { name ":" [":"] | digits "$:" } [ name ]
LineStart scanLineStart(std::string_view line) {
    LineStart start;
    size_t i = 0;
    while (i < line.size() && isBlank(static_cast<uint8_t>(line[i])))
        ++i;
    start.firstAt = i;
    for (;;) {
        while (i < line.size() && isBlank(static_cast<uint8_t>(line[i])))
            ++i;
        if (i >= line.size())
            return start;
        if (line[i] >= '0' && line[i] <= '9') {
            size_t j = i;
            while (j < line.size() && line[j] >= '0' && line[j] <= '9')
                ++j;
            if (line.substr(j, 2) != "$:")
                return start;
            start.labelBefore = true;
            i = j + 2;
            continue;
        }
        if (!isLetter(line[i]))
            return start;
        size_t j = i + 1;
        while (j < line.size() && isNameChar(line[j]))
            ++j;
        size_t k = j;
        while (k < line.size() && isBlank(static_cast<uint8_t>(line[k])))
            ++k;
        if (k < line.size() && line[k] == ':') {
            start.labelBefore = true;
            i = k + 1 < line.size() && line[k + 1] == ':' ? k + 2 : k + 1;
            continue;
        }
        start.hasWord = true;
        start.wordAt = i;
        start.key = keyOf(line.substr(i, j - i));
        return start;
    }
}

// The characters that end, group or quote in an argument list.
constexpr std::array<bool, 256> argumentSpecial = [] {
    std::array<bool, 256> table{};
    for (char c : {',', ';', '(', ')', '"', '\''})
        table[static_cast<uint8_t>(c)] = true;
    return table;
}();

bool isOpener(uint8_t type) {
    return type == DirMacro || type == DirRept || type == DirIrp || type == DirIrpc;
}

bool isCloser(uint8_t type) {
    return type == DirEndm || type == DirEndr;
}

// The directive type of the line's first word; 0 for none.
uint8_t firstWordType(const Assembler &as, const LineStart &start) {
    const Mnemonic *row = start.hasWord ? lookupMnemonic(as, start.key) : nullptr;
    return row != nullptr ? row->type : 0;
}

// The end of the argument that starts at start: its separating comma, the
// ";" that ends the list, or the end of text.
size_t argumentEnd(std::string_view text, size_t start) {
    int depth = 0;
    size_t i = start;
    auto special = [](char c) { return argumentSpecial[static_cast<uint8_t>(c)]; };
    while (i < text.size()) {
        i = static_cast<size_t>(std::find_if(text.data() + i, text.data() + text.size(), special) -
                                text.data()); // past the ordinary characters
        if (i >= text.size())
            break;
        char c = text[i];
        if ((c == ',' && depth == 0) || c == ';')
            return i;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            depth = depth > 0 ? depth - 1 : 0;
        } else if (c == '"') {
            size_t close = closedTextEnd(text, i);
            if (close != std::string_view::npos) {
                i = close + 1;
                continue;
            }
        } else if (c == '\'') {
            i = characterConstantEnd(text, i);
            continue;
        }
        ++i;
    }
    return i;
}

// The arguments of a list (an invocation's or .irp's) into arguments, with
// blanks dropped; none for a blank list. The strings already in arguments
// are overwritten, keeping their capacity.
void splitArguments(std::string_view text, std::vector<std::string> &arguments) {
    size_t count = 0;
    for (size_t start = 0;;) {
        size_t end = argumentEnd(text, start);
        if (count == arguments.size())
            arguments.emplace_back();
        arguments[count++].assign(trimBlanks(text.substr(start, end - start)));
        if (end >= text.size() || text[end] != ',')
            break;
        start = end + 1;
    }
    arguments.resize(count == 1 && arguments[0].empty() ? 0 : count);
}

// ---- Reading blocks ------------------------------------------------------

// The column of the current line's operation word, for the notes of the
// expansion it opens (0 on an expanded line, which has no columns).
uint32_t openerColumn(const Assembler &as) {
    return static_cast<uint32_t>(placeAt(as, as.messages.operationStart).column);
}

// Opens the block that the next lines go into; dropped until its opening
// line has been read without fault.
BlockReading &openBlock(Assembler &as, BlockKind kind) {
    BlockReading &r = as.macros.reading;
    r = BlockReading{};
    r.dropped = true;
    r.kind = kind;
    r.block = std::make_unique<Block>();
    beginBlock(as, openerColumn(as));
    as.listing.listMode = ListSource;
    return r;
}

// The block's closing line: a macro enters the table, a repeat block expands.
void closeBlock(Assembler &as) {
    BlockReading &r = as.macros.reading;
    endBlock(as);
    if (r.dropped) {
        r.block.reset();
        return;
    }
    if (r.kind != BlockKind::Macro && r.block->text.empty())
        return; // nothing to repeat: no repetition would count a line against the limit
    if (r.kind == BlockKind::Macro) {
        if (as.messages.gnu)
            as.messages.macrosDefined.emplace(r.key, blockOpenerPlace(as));
        as.macros.table.emplace(r.key, Macro{r.name, std::move(r.block)});
        return;
    }
    if (r.kind == BlockKind::Irp && r.items.empty())
        r.items.emplace_back(); // one repetition with the parameter empty
    unsigned count = r.kind == BlockKind::Rept ? r.count : static_cast<unsigned>(r.items.size());
    if (count == 0)
        return;
    ExpansionStep step;
    step.kind = r.kind;
    step.opener = as.input.blockOpener.text;
    step.openerExpanded = as.input.blockOpener.expanded;
    step.openerColumn = as.input.blockOpenerColumn;
    const Block *body = r.block.get();
    std::vector<std::string> noArguments;
    pushExpansion(as, body, std::move(r.block), count, noArguments, r.items, step);
}

// The lexer's cursor moved to where text (read from offset base of the
// line) has read, so that a message points there.
void cursorAt(Assembler &as, int base, const StatementText &text) {
    as.input.lineCursor = base + static_cast<int>(text.position());
}

// A parameter's name: a letter first (else error q), then its name characters.
MacroParam readParamName(Assembler &as, int base, StatementText &text, int first) {
    if (!isLetter(static_cast<char>(first))) {
        cursorAt(as, base, text);
        reportFound(as, first, Cause::ParameterName);
    }
    MacroParam param;
    param.name = text.readName(param.key);
    return param;
}

// params = [ param { "," param } ]   param = name [ "=" default ]
void readMacroParams(Assembler &as, int base, StatementText &text, Block &block) {
    int c = text.nextSignificant();
    if (c == 0)
        return;
    for (;;) {
        MacroParam param = readParamName(as, base, text, c);
        for (const MacroParam &other : block.params)
            if (other.key == param.key) {
                cursorAt(as, base, text);
                reportError(as, Cause::ParameterTwice, wordText(as));
            }
        c = text.nextSignificant();
        if (c == '=') {
            std::string_view rest = text.rest();
            size_t end = argumentEnd(rest, 0);
            param.defaultText = std::string(trimBlanks(rest.substr(0, end)));
            text.skip(end);
            c = text.nextSignificant();
        }
        block.params.push_back(std::move(param));
        if (c == 0)
            return;
        cursorAt(as, base, text);
        if (c != ',') // two names without a comma, or anything else
            reportFound(as, c, Cause::ParameterSeparator);
        c = text.nextSignificant();
        if (c == 0) {
            cursorAt(as, base, text);
            reportError(as, Cause::ParameterAfterComma);
        }
    }
}

// .macro NAME [","] params
void beginMacro(Assembler &as) {
    BlockReading &r = openBlock(as, BlockKind::Macro);
    int base = as.input.lineCursor;
    StatementText text(restOfLine(as));
    int c = text.nextSignificant();
    if (!isLetter(static_cast<char>(c))) {
        cursorAt(as, base, text);
        reportFound(as, c, Cause::MacroNameMissing);
    }
    r.name = text.readName(r.key);
    // A name taken raises m; the body is read and dropped, the first definition stays.
    cursorAt(as, base, text); // the messages point to the name
    bool taken = lookupMnemonic(as, r.key) != nullptr;
    if (taken) {
        reportError(as, Cause::MacroNameTaken, wordText(as));
    } else if (as.macros.table.count(r.key) != 0) {
        taken = true;
        reportError(as, Cause::MacroDefinedTwice, wordText(as));
        if (as.messages.gnu) {
            auto first = as.messages.macrosDefined.find(r.key);
            if (first != as.messages.macrosDefined.end())
                noteLastMessage(as, first->second, "the first definition is here");
        }
    }
    as.input.lineCursor = base;
    if (text.peekNonBlank() == ',')
        text.skip(1);
    readMacroParams(as, base, text, *r.block);
    cursorAt(as, base, text); // the statement goes on after them
    r.dropped = taken;
}

// .rept count
void beginRept(Assembler &as) {
    BlockReading &r = openBlock(as, BlockKind::Rept);
    r.count = evalLastingAbsolute(as);
    r.dropped = false;
}

// .irp p "," arguments   |   .irpc p "," text
void beginIrp(Assembler &as, bool characters) {
    BlockReading &r = openBlock(as, characters ? BlockKind::Irpc : BlockKind::Irp);
    int base = as.input.lineCursor;
    StatementText text(takeRestOfLine(as));
    MacroParam param = readParamName(as, base, text, text.skipBlanks());
    if (int found = text.skipBlanks(); found != ',') {
        cursorAt(as, base, text);
        reportFound(as, found, Cause::IrpComma, characters ? ".irpc" : ".irp");
    }
    std::string_view rest = text.rest();
    if (characters) {
        std::string_view chosen = trimBlanks(rest.substr(0, rest.find(';')));
        for (char c : chosen)
            r.items.emplace_back(1, c);
    } else {
        splitArguments(rest, r.items);
    }
    r.block->params.push_back(std::move(param));
    r.dropped = false;
}

// .endm or .endr with no block open: error i, and q beside it after a label.
void strayCloser(Assembler &as, bool endm) {
    as.listing.listMode = ListSource;
    std::string_view closer = endm ? ".endm" : ".endr";
    reportError(as, Cause::StrayCloser, closer, endm ? ".macro" : ".rept");
    if (scanLineStart(currentLine(as)).labelBefore)
        reportError(as, Cause::LabelBeforeCloser, closer);
}

// .mexit: ends the innermost expansion, with all its repetitions.
void exitExpansion(Assembler &as) {
    as.listing.listMode = ListSource;
    if (!popExpansion(as))
        reportError(as, Cause::MexitOutside);
}

} // namespace

void startMacroPass(Assembler &as) {
    as.macros.table.clear();
    as.macros.reading = BlockReading{};
}

void takeBlockLine(Assembler &as) {
    BlockReading &r = as.macros.reading;
    as.listing.listMode = ListSource;
    std::string_view line = currentLine(as);
    // Openers and closers are dotted words: a line without a dot holds none.
    LineStart start = line.find('.') != std::string_view::npos ? scanLineStart(line) : LineStart{};
    uint8_t type = firstWordType(as, start);
    as.messages.statementStart = static_cast<int>(start.firstAt);
    as.messages.operationStart = static_cast<int>(start.wordAt);
    const char *closer = type == DirEndm ? ".endm" : ".endr";
    if (isCloser(type) && r.nesting == 0) {
        bool wrongCloser = (type == DirEndm) != (r.kind == BlockKind::Macro);
        const char *kind = blockKindWord(r.kind);
        closeBlock(as);
        if (wrongCloser)
            reportError(as, Cause::WrongCloser, closer, kind);
        if (start.labelBefore) // the label is not defined
            reportError(as, Cause::LabelBeforeCloser, closer);
        return;
    }
    if (isCloser(type))
        --r.nesting;
    bool inner = r.nesting > 0;
    if (isOpener(type))
        ++r.nesting;
    if (!r.dropped) {
        r.block->text += inner ? LineInner : LineOwn;
        r.block->text += line;
        r.block->text += '\n';
        r.block->lineTexts.push_back(as.input.origin.text);
    }
    if (isCloser(type) && start.labelBefore)
        reportError(as, Cause::LabelBeforeCloser, closer);
}

void runMacroDirective(Assembler &as, const Mnemonic &row) {
    switch (row.type) {
    case DirMacro:
        beginMacro(as);
        break;
    case DirRept:
        beginRept(as);
        break;
    case DirIrp:
    case DirIrpc:
        beginIrp(as, row.type == DirIrpc);
        break;
    case DirEndm:
    case DirEndr:
        strayCloser(as, row.type == DirEndm);
        break;
    case DirMexit:
        exitExpansion(as);
        break;
    case DirIncbin:
        includeBinary(as);
        as.listing.listMode = ListCode;
        break;
    default:
        break;
    }
}

bool invokeMacro(Assembler &as, uint64_t key) {
    auto found = as.macros.table.find(key);
    if (found == as.macros.table.end())
        return false;
    const Macro &macro = found->second;
    std::vector<std::string> &arguments = as.macros.arguments;
    splitArguments(takeRestOfLine(as), arguments);
    if (arguments.size() > macro.body->params.size()) // not expanded
        reportError(as, Cause::TooManyArguments, nameText(macro.name),
                    as.messages.gnu ? argumentCount(macro.body->params.size()) : std::string(),
                    arguments.size());
    ExpansionStep step;
    step.kind = BlockKind::Macro;
    step.macroName = macro.name;
    step.opener = as.input.origin.text;
    step.openerExpanded = as.input.origin.expanded;
    step.openerColumn = openerColumn(as);
    std::vector<std::string> noItems;
    pushExpansion(as, macro.body.get(), nullptr, 1, arguments, noItems, step);
    return true;
}

bool restIsBlank(Assembler &as) {
    std::string_view rest = restOfLine(as);
    size_t end = 0;
    for (;;) {
        end = argumentEnd(rest, end);
        if (end >= rest.size() || rest[end] == ';')
            break;
        ++end; // a comma: the statement goes on
    }
    skipInLine(as, end);
    return trimBlanks(rest.substr(0, end)).empty();
}

} // namespace talbrin
