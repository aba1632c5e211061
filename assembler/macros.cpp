// Macros and repeat blocks: reading a block line by line (inner blocks nest
// by their opening and closing words), the macro table, expansions with
// their repetitions, temporary-label scopes and conditionals of their own,
// and the argument and substitution rules. Substitution runs once per stored
// line when it is delivered, and the result is never scanned again.
#include "macros.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "binary_include.h"
#include "diagnostics.h"
#include "expressions.h"
#include "include_search.h"
#include "lexer.h"
#include "listing.h"
#include "talbrin.h"

namespace talbrin {

namespace {

bool isNameChar(char c) {
    return (charClass(static_cast<uint8_t>(c)) & (ClassLetter | ClassDigit)) != 0;
}

bool isLetter(char c) {
    return (charClass(static_cast<uint8_t>(c)) & ClassLetter) != 0;
}

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

// The folded key of a name's text, as getIdentifier computes it.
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

// The text of lineBuffer, as far as its NUL.
std::string_view lineText(const Assembler &as) {
    return std::string_view(as.lineBuffer, strnlen(as.lineBuffer, LineBufferSize));
}

// The rest of lineBuffer from the cursor; the cursor moves to the line's end.
std::string_view takeRestOfLine(Assembler &as) {
    std::string_view rest = lineText(as).substr(static_cast<size_t>(as.lineCursor));
    as.lineCursor += static_cast<int>(rest.size());
    return rest;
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

// Each parameter's text into values, which holds the arguments given: its
// argument, or its default when the argument is missing or empty. Returns
// the length of the longest.
size_t resolveValues(const std::vector<MacroParam> &params, std::vector<std::string_view> &values) {
    values.resize(params.size());
    size_t longest = 0;
    for (size_t i = 0; i < params.size(); ++i) {
        if (values[i].empty())
            values[i] = params[i].defaultText;
        longest = std::max(longest, values[i].size());
    }
    return longest;
}

// Appends piece to out as far as capacity characters; length counts the
// whole line.
void appendPiece(std::string_view piece, char *out, size_t capacity, size_t &length) {
    if (length < capacity)
        std::memcpy(out + length, piece.data(), std::min(piece.size(), capacity - length));
    length += piece.size();
}

// Copies count characters from from to out; returns the end of the copy.
// The pieces of a line are short, and up to 16 characters two overlapping
// moves of a fixed size (which the compiler makes plain loads and stores)
// cost less than a call of memcpy.
[[gnu::always_inline]] inline char *copyPiece(const char *from, size_t count, char *out) {
    if (count < 4) {
        if (count > 0) {
            out[0] = from[0];
            out[count / 2] = from[count / 2];
            out[count - 1] = from[count - 1];
        }
    } else if (count <= 8) {
        std::memcpy(out, from, 4);
        std::memcpy(out + count - 4, from + count - 4, 4);
    } else if (count <= 16) {
        std::memcpy(out, from, 8);
        std::memcpy(out + count - 8, from + count - 8, 8);
    } else {
        std::memcpy(out, from, count);
    }
    return out + count;
}

// Writes the template line that starts at text[position] with each
// parameter filled in to out, as far as capacity characters; returns the
// length of the whole line and moves position past the line's end. A
// template line is the length of its text, the number of its parameter
// places, then segments: a length byte, that many characters of text, and
// the number of the parameter that follows (from 1) or 0 at the line's end.
// When even the longest value in every place fits, nothing is measured.
// Made part of nextBodyPiece: a call would cost a good part of filling a
// short line.
[[gnu::always_inline]] inline size_t fillTemplate(const std::vector<std::string_view> &values,
                                                  size_t longest, const std::string &text,
                                                  size_t &position, char *out, size_t capacity) {
    // Held apart, as a write to out could change a vector or a string for all the compiler knows.
    const char *at = text.data() + position;
    const std::string_view *value = values.data();
    size_t literal = static_cast<uint8_t>(*at++);
    size_t places = static_cast<uint8_t>(*at++);
    size_t length = 0;
    if (literal + places * longest <= capacity) {
        char *end = out;
        for (;;) {
            size_t count = static_cast<uint8_t>(*at);
            end = copyPiece(at + 1, count, end);
            at += count + 1;
            size_t number = static_cast<uint8_t>(*at++);
            if (number == 0)
                break;
            end = copyPiece(value[number - 1].data(), value[number - 1].size(), end);
        }
        length = static_cast<size_t>(end - out);
    } else {
        for (;;) {
            size_t count = static_cast<uint8_t>(*at);
            appendPiece(std::string_view(at + 1, count), out, capacity, length);
            at += count + 1;
            size_t number = static_cast<uint8_t>(*at++);
            if (number == 0)
                break;
            appendPiece(value[number - 1], out, capacity, length);
        }
    }
    position = static_cast<size_t>(at - text.data()) + 1; // past the "\n"
    return length;
}

// Appends a line whose parameter places are ParamMark and the parameter's
// number as a template line; false (nothing appended) when its text is too
// long for a length byte.
bool appendSegments(std::string_view marked, std::string &out) {
    size_t start = out.size();
    size_t literal = 0;
    size_t places = 0;
    out.append(2, '\0'); // the lengths, filled in below
    for (;;) {
        size_t mark = std::min(marked.find(ParamMark), marked.size());
        literal += mark;
        if (literal > 255) {
            out.resize(start);
            return false;
        }
        out += static_cast<char>(mark);
        out.append(marked.substr(0, mark));
        if (mark == marked.size())
            break;
        out += marked[mark + 1];
        marked.remove_prefix(mark + 2);
        ++places;
    }
    out += '\0';
    out[start] = static_cast<char>(literal);
    out[start + 1] = static_cast<char>(places);
    return true;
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
// ";" that ends the list, or the end of text. Made part of the loops that
// call it: splitArguments runs it for every argument of every invocation.
[[gnu::always_inline]] inline size_t argumentEnd(std::string_view text, size_t start) {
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

// The arguments of a list (an invocation's or .irp's) into arguments, views
// of text with blanks dropped; none for a blank list.
void splitArguments(std::string_view text, std::vector<std::string_view> &arguments) {
    arguments.clear();
    for (size_t start = 0;;) {
        size_t end = argumentEnd(text, start);
        arguments.push_back(trimBlanks(std::string_view(text.data() + start, end - start)));
        if (end >= text.size() || text[end] != ',')
            break;
        start = end + 1;
    }
    if (arguments.size() == 1 && arguments[0].empty())
        arguments.clear();
}

// A stored line with the block's parameters replaced by values (one per
// parameter), into out (whose capacity is kept from line to line); inner
// marks a line inside an inner block.
void substituteLine(const std::vector<MacroParam> &params,
                    const std::vector<std::string_view> &values, std::string_view line, bool inner,
                    std::string &out) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        size_t slash = line.find('\\', i);
        if (slash == std::string_view::npos) {
            out.append(line.substr(i));
            break;
        }
        out.append(line.substr(i, slash - i));
        i = slash + 1;
        if (line.substr(i, 2) == "()") {
            if (inner)
                out.append("\\()"); // the inner block it stands in removes it
            i += 2;
            continue;
        }
        size_t end = i;
        while (end < line.size() && isNameChar(line[end]) && (end > i || isLetter(line[end])))
            ++end;
        size_t index = params.size();
        if (end > i) {
            uint64_t key = keyOf(line.substr(i, end - i));
            for (size_t p = 0; p < params.size() && index == params.size(); ++p)
                if (foldedKey(params[p].name) == key)
                    index = p;
        }
        if (index == params.size()) {
            out += '\\'; // it starts neither: scanning goes on at the next character
            continue;
        }
        out.append(values[index]);
        i = end;
        if (line.substr(i, 3) == "\\()")
            i += 3; // it goes with the name
    }
}

// ---- Expansions ----------------------------------------------------------

// The temporary-label scope of the next expansion or repetition: the same
// record in every pass for the same place in the pass's order.
Symbol *nextScope(Assembler &as) {
    MacroState &m = as.macros;
    if (m.nextScope == as.expansionScopes.end()) {
        Symbol *scope = &as.expansionScopes.emplace_back();
        m.nextScope = as.expansionScopes.end(); // a new record leaves no iterator valid
        return scope;
    }
    return &*m.nextScope++;
}

void updateIfBase(Assembler &as) {
    MacroState &m = as.macros;
    m.ifBase = m.depth == 0 ? 0 : m.frames[m.depth - 1].ifBase;
}

// Starts repetition `frame.repetition`: a fresh scope, its parameter's value.
void startRepetition(Assembler &as, Expansion &frame) {
    frame.position = 0;
    frame.lineIndex = 0;
    frame.lineOpen = false;
    as.localScope = nextScope(as);
    if (!frame.items.empty())
        frame.values.assign(1, frame.items[frame.repetition]);
    frame.longestValue = resolveValues(frame.block->params, frame.values);
}

// The frame the next expansion opens in, holding what an earlier one left
// (its strings and vectors keep their capacity).
Expansion &nextFrame(MacroState &m) {
    return m.frames[m.depth];
}

// Opens the expansion prepared in nextFrame (its arguments or items set) of
// block (owned: the block of a repeat, else null); error i when 64 are open
// already.
void openExpansion(Assembler &as, const Block *block, std::unique_ptr<const Block> owned,
                   unsigned repetitions, const Place &opened) {
    MacroState &m = as.macros;
    if (m.depth >= MaxExpansionDepth) {
        reportError(as, Cause::ExpansionTooDeep);
        return;
    }
    Expansion &frame = m.frames[m.depth++];
    frame.opened = opened;
    frame.kind = block->kind;
    frame.name = block->name;
    frame.block = block;
    frame.ownedBlock = std::move(owned);
    frame.repetition = 0;
    frame.repetitions = repetitions;
    frame.includeBase = as.includeTop;
    frame.ifBase = as.ifDepth;
    frame.skipBase = as.skipLevel;
    frame.savedScope = as.localScope;
    m.ifBase = as.ifDepth;
    startRepetition(as, frame);
}

// Closes the include files and conditionals opened inside the innermost
// expansion, silently, restores the scope before it and removes it.
void endInnermost(Assembler &as) {
    MacroState &m = as.macros;
    Expansion &frame = m.frames[m.depth - 1];
    bool closedInclude = as.includeTop > frame.includeBase;
    while (as.includeTop > frame.includeBase) {
        as.includeStack[static_cast<size_t>(as.includeTop)].reset();
        --as.includeTop;
    }
    if (closedInclude)
        startNewPage(as);
    as.ifDepth = frame.ifBase;
    as.skipLevel = frame.skipBase;
    as.localScope = frame.savedScope;
    frame.ownedBlock.reset();
    --m.depth;
    updateIfBase(as);
}

// The natural end of a repetition: a block begun in it, then conditionals
// left open in it, raise i on lines of their own.
void endRepetition(Assembler &as, Expansion &frame) {
    endOfInput(as, inputDepth(as));
    if (as.ifDepth != frame.ifBase || as.skipLevel != frame.skipBase) {
        Place where = as.ifDepth > frame.ifBase
                          ? as.ifStack[static_cast<size_t>(frame.ifBase + 1)].opened
                          : linePlace(as);
        reportOnLineOfItsOwn(as, where, Cause::IfOpenAtExpansionEnd);
        as.ifDepth = frame.ifBase;
        as.skipLevel = frame.skipBase;
    }
}

// Copies the next piece of the frame's current line into lineBuffer, taking
// the next stored line when the current one is done. False at the frame's
// end, when it has been removed.
bool nextBodyPiece(Assembler &as) {
    for (;;) {
        Expansion &frame = as.macros.frames[as.macros.depth - 1];
        if (frame.lineOpen) {
            size_t length = std::min<size_t>(frame.line.size() - frame.piece, LineBufferSize - 1);
            std::memcpy(as.lineBuffer, frame.line.data() + frame.piece, length);
            as.lineBuffer[length] = '\0';
            as.lineBuffer[LineBufferSize - 1] = '\0';
            frame.piece += length;
            frame.lineOpen = frame.piece < frame.line.size();
            return true;
        }
        const std::string &text = frame.block->text;
        if (frame.position < text.size()) {
            char kind = text[frame.position];
            std::string &line = frame.line;
            ++frame.lineIndex;
            if (kind == LineTemplate) {
                size_t start = ++frame.position;
                size_t length = fillTemplate(frame.values, frame.longestValue, text, frame.position,
                                             as.lineBuffer, LineBufferSize - 1);
                if (length < LineBufferSize) {
                    as.lineBuffer[length] = '\0';
                    return true;
                }
                line.resize(length); // too long: delivered in pieces
                fillTemplate(frame.values, frame.longestValue, text, start, line.data(), length);
            } else {
                size_t end = text.find('\n', frame.position);
                std::string_view stored(text.data() + frame.position + 1, end - frame.position - 1);
                frame.position = end + 1;
                if (stored.find('\\') == std::string_view::npos) {
                    std::memcpy(as.lineBuffer, stored.data(), stored.size()); // nothing to replace
                    as.lineBuffer[stored.size()] = '\0';
                    return true;
                }
                substituteLine(frame.block->params, frame.values, stored, kind == LineInner, line);
            }
            frame.piece = 0;
            frame.lineOpen = true;
            continue;
        }
        endRepetition(as, frame);
        if (++frame.repetition < frame.repetitions) {
            startRepetition(as, frame);
            continue;
        }
        endInnermost(as);
        return false;
    }
}

// ---- Reading blocks ------------------------------------------------------

// Opens the block that the next lines go into; dropped until its opening
// line has been read without fault.
BlockReading &openBlock(Assembler &as, BlockKind kind) {
    BlockReading &r = as.macros.reading;
    r = BlockReading{};
    r.open = true;
    r.dropped = true;
    r.kind = kind;
    r.level = inputDepth(as);
    r.block = std::make_unique<Block>();
    r.block->kind = kind;
    if (as.messages.gnu)
        r.opened = placeAt(as, as.messages.operationStart);
    r.block->file = lineTextFile(as);
    as.listMode = ListSource;
    return r;
}

// Turns each stored line that holds a backslash into a template: its text
// with each parameter's place marked, so that an expansion only fills them
// in. A line that holds the mark byte itself stays as read.
void compileBlock(Block &block, std::string &scratch) {
    std::vector<std::string> marks;
    for (size_t i = 0; i < block.params.size(); ++i)
        marks.push_back({ParamMark, static_cast<char>(i + 1)});
    std::vector<std::string_view> markViews(marks.begin(), marks.end());
    std::string compiled;
    compiled.reserve(block.text.size());
    for (size_t position = 0; position < block.text.size();) {
        size_t end = block.text.find('\n', position);
        char kind = block.text[position];
        std::string_view line(block.text.data() + position + 1, end - position - 1);
        position = end + 1;
        if (line.find('\\') == std::string_view::npos ||
            line.find(ParamMark) != std::string_view::npos) {
            compiled += kind;
            compiled += line;
        } else {
            substituteLine(block.params, markViews, line, kind == LineInner, scratch);
            compiled += LineTemplate;
            if (!appendSegments(scratch, compiled)) {
                compiled.back() = kind; // stays as read
                compiled += line;
            }
        }
        compiled += '\n';
    }
    block.text = std::move(compiled);
}

// The block's closing line: a macro enters the table, a repeat block expands.
void closeBlock(Assembler &as) {
    BlockReading &r = as.macros.reading;
    r.open = false;
    if (r.dropped) {
        r.block.reset();
        return;
    }
    if (r.kind != BlockKind::Macro && r.block->text.empty())
        return; // nothing to repeat: no repetition would count a line against the limit
    compileBlock(*r.block, as.macros.lineScratch);
    r.block->defined = r.opened;
    std::unique_ptr<const Block> block = std::move(r.block);
    if (r.kind == BlockKind::Macro) {
        if (as.messages.gnu)
            as.messages.macrosDefined.emplace(r.key, r.opened);
        as.macros.table.emplace(r.key, std::move(block));
        return;
    }
    if (r.kind == BlockKind::Irp && r.items.empty())
        r.items.emplace_back(); // one repetition with the parameter empty
    unsigned count = r.kind == BlockKind::Rept ? r.count : static_cast<unsigned>(r.items.size());
    if (count == 0)
        return;
    Expansion &frame = nextFrame(as.macros);
    frame.values.clear();
    frame.items.swap(r.items);
    const Block *body = block.get();
    openExpansion(as, body, std::move(block), count, r.opened);
}

// The parameter name of .irp or .irpc (error q when there is none).
Name readParameterName(Assembler &as) {
    Name name;
    getIdentifier(as, name, -1);
    return name;
}

bool sameName(const Name &a, const Name &b) {
    return foldedKey(a) == foldedKey(b);
}

// params = [ param { "," param } ]   param = name [ "=" default ]
void readMacroParams(Assembler &as, Block &block) {
    int c = nextSignificant(as);
    if (c == 0)
        return;
    for (;;) {
        if (!isLetter(static_cast<char>(c)))
            reportFound(as, c, Cause::ParameterName);
        MacroParam param;
        getIdentifier(as, param.name, c);
        for (const MacroParam &other : block.params)
            if (sameName(other.name, param.name))
                reportError(as, Cause::ParameterTwice, wordText(as));
        c = nextSignificant(as);
        if (c == '=') {
            std::string_view line = lineText(as);
            size_t start = static_cast<size_t>(as.lineCursor);
            size_t end = argumentEnd(line, start);
            param.defaultText = std::string(trimBlanks(line.substr(start, end - start)));
            as.lineCursor = static_cast<int>(end);
            c = nextSignificant(as);
        }
        block.params.push_back(std::move(param));
        if (c == 0)
            return;
        if (c != ',') // two names without a comma, or anything else
            reportFound(as, c, Cause::ParameterSeparator);
        c = nextSignificant(as);
        if (c == 0)
            reportError(as, Cause::ParameterAfterComma);
    }
}

// .macro NAME [","] params
void beginMacro(Assembler &as) {
    BlockReading &r = openBlock(as, BlockKind::Macro);
    int c = nextSignificant(as);
    if (!isLetter(static_cast<char>(c)))
        reportFound(as, c, Cause::MacroNameMissing);
    Name name;
    r.key = getIdentifier(as, name, c);
    r.block->name = name;
    // A name taken raises m; the body is read and dropped, the first definition stays.
    bool taken = lookupMnemonic(as, r.key) != nullptr;
    if (taken) {
        reportError(as, Cause::MacroNameTaken, wordText(as));
    } else if (auto earlier = as.macros.table.find(r.key); earlier != as.macros.table.end()) {
        taken = true;
        reportError(as, Cause::MacroDefinedTwice, wordText(as));
        noteLastMessage(as, earlier->second->defined, "the first definition is here");
    }
    if (peekNonBlank(as) == ',')
        getChar(as);
    readMacroParams(as, *r.block);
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
    MacroParam param;
    param.name = readParameterName(as);
    if (int found = skipBlanks(as); found != ',')
        reportFound(as, found, Cause::IrpComma, characters ? ".irpc" : ".irp");
    std::string_view rest = takeRestOfLine(as);
    if (characters) {
        std::string_view text = trimBlanks(rest.substr(0, rest.find(';')));
        for (char c : text)
            r.items.emplace_back(1, c);
    } else {
        std::vector<std::string_view> &arguments = as.macros.argumentViews;
        splitArguments(rest, arguments);
        r.items.assign(arguments.begin(), arguments.end());
    }
    r.block->params.push_back(std::move(param));
    r.dropped = false;
}

// .endm or .endr with no block open: error i, and q beside it after a label.
void strayCloser(Assembler &as, bool endm) {
    as.listMode = ListSource;
    std::string_view closer = endm ? ".endm" : ".endr";
    reportError(as, Cause::StrayCloser, closer, endm ? ".macro" : ".rept");
    if (scanLineStart(lineText(as)).labelBefore)
        reportError(as, Cause::LabelBeforeCloser, closer);
}

// .mexit: ends the innermost expansion, with all its repetitions.
void exitExpansion(Assembler &as) {
    as.listMode = ListSource;
    if (as.macros.depth == 0) {
        reportError(as, Cause::MexitOutside);
        return;
    }
    endInnermost(as);
}

} // namespace

void startMacroPass(Assembler &as) {
    as.macros.table.clear();
    as.macros.reading = BlockReading{};
    as.macros.frames.clear();
    as.macros.frames.resize(MaxExpansionDepth + 1); // never moved: their views stay valid
    as.macros.depth = 0;
    as.macros.lineExpanded = false;
    as.macros.lineRefused = false;
    as.macros.ifBase = 0;
    as.macros.expandedLines = 0;
    as.macros.nextScope = as.expansionScopes.begin();
}

int inputDepth(const Assembler &as) {
    return as.includeTop + 1 + static_cast<int>(as.macros.depth);
}

void endOfInput(Assembler &as, int depth) {
    BlockReading &r = as.macros.reading;
    if (!r.open || r.level < depth)
        return;
    std::string opener;
    if (as.messages.gnu) {
        opener = r.kind == BlockKind::Macro  ? ".macro "
                 : r.kind == BlockKind::Rept ? ".rept"
                 : r.kind == BlockKind::Irp  ? ".irp"
                                             : ".irpc";
        if (r.kind == BlockKind::Macro)
            opener += quotedWord(nameText(r.block->name));
    }
    Place opened = r.opened;
    const char *closer = r.kind == BlockKind::Macro ? ".endm" : ".endr";
    r = BlockReading{};
    reportOnLineOfItsOwn(as, opened, Cause::BlockOpenAtEnd, opener, closer);
}

bool nextExpansionLine(Assembler &as) {
    MacroState &m = as.macros;
    while (m.depth != 0) {
        if (as.includeTop > m.frames[m.depth - 1].includeBase) {
            if (!readIncludeLine(as))
                continue;
            m.lineExpanded = false; // listed as a line of its file
        } else if (nextBodyPiece(as)) {
            m.lineExpanded = true;
        } else {
            continue;
        }
        // The lines of an include file opened by an expansion count too:
        // else a .rept of an .include would read a file without bound.
        if (!m.reading.open && ++m.expandedLines > MaxExpandedLines) {
            m.lineRefused = true; // every open expansion ends here
            while (m.depth != 0)
                endInnermost(as);
        }
        return true;
    }
    m.lineExpanded = false;
    return false;
}

void takeBlockLine(Assembler &as) {
    MacroState &m = as.macros;
    if (m.lineRefused) {
        m.lineRefused = false;
        as.listMode = ListSource;
        reportError(as, Cause::ExpansionLimit);
        return;
    }
    BlockReading &r = m.reading;
    as.listMode = ListSource;
    std::string_view line = lineText(as);
    // Openers and closers are dotted words: a line without a dot holds none.
    LineStart start = line.find('.') != std::string_view::npos ? scanLineStart(line) : LineStart{};
    uint8_t type = firstWordType(as, start);
    as.messages.statementStart = static_cast<int>(start.firstAt);
    as.messages.operationStart = static_cast<int>(start.wordAt);
    const char *closer = type == DirEndm ? ".endm" : ".endr";
    if (isCloser(type) && r.nesting == 0) {
        bool wrongCloser = (type == DirEndm) != (r.kind == BlockKind::Macro);
        const char *kind = r.kind == BlockKind::Macro  ? ".macro"
                           : r.kind == BlockKind::Rept ? ".rept"
                           : r.kind == BlockKind::Irp  ? ".irp"
                                                       : ".irpc";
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
        if (as.messages.gnu)
            r.block->origins.push_back(linePlace(as));
    }
    if (isCloser(type) && start.labelBefore)
        reportError(as, Cause::LabelBeforeCloser, closer);
    return;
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
        as.listMode = ListCode;
        break;
    default:
        break;
    }
}

bool invokeMacro(Assembler &as, uint64_t key) {
    auto found = as.macros.table.find(key);
    if (found == as.macros.table.end())
        return false;
    const Block *block = found->second.get();
    Expansion &frame = nextFrame(as.macros);
    frame.argumentText.assign(takeRestOfLine(as));
    splitArguments(frame.argumentText, frame.values);
    if (frame.values.size() > block->params.size()) // not expanded
        reportError(as, Cause::TooManyArguments, nameText(block->name),
                    as.messages.gnu ? argumentCount(block->params.size()) : std::string(),
                    frame.values.size());
    frame.items.clear();
    Place opened = as.messages.gnu ? placeAt(as, as.messages.operationStart) : Place{};
    openExpansion(as, block, nullptr, 1, opened);
    return true;
}

bool restIsBlank(Assembler &as) {
    std::string_view rest = lineText(as).substr(static_cast<size_t>(as.lineCursor));
    size_t end = 0;
    for (;;) {
        end = argumentEnd(rest, end);
        if (end >= rest.size() || rest[end] == ';')
            break;
        ++end; // a comma: the statement goes on
    }
    as.lineCursor += static_cast<int>(end);
    return trimBlanks(rest.substr(0, end)).empty();
}

} // namespace talbrin
