// The stack of line sources: reading the files (the command-line sources one
// after the other, include files over them), expanding the stored blocks with
// their parameters replaced, and the origin of each line handed out. Line
// numbering, conditionals and the location counter run on from one file into
// the next: no state is kept per file.
#include "line_source.h"

#include <algorithm>
#include <cstring>

#include "diagnostics.h"
#include "lexer.h"
#include "listing.h"
#include "talbrin.h"

namespace talbrin {

namespace {

// The index of a file name in fileNames, entered when new.
uint32_t fileIndexOf(InputState &input, const std::string &name) {
    auto [entry, added] = input.fileIndex.try_emplace(name, 0);
    if (added) {
        entry->second = static_cast<uint32_t>(input.fileNames.size());
        input.fileNames.push_back(name);
    }
    return entry->second;
}

// Reads the next line piece of file into lineBuffer; false at its end. The
// buffer's last byte is set to NUL as well: the scanners rely on it.
bool readInto(Assembler &as, SourceFile &file, uint32_t fileIndex) {
    bool read = file.readLine(as.input.lineBuffer, LineBufferSize) >= 0;
    as.input.lineBuffer[LineBufferSize - 1] = '\0';
    as.input.origin.text = FileLocation{fileIndex, file.physicalLine()};
    as.input.origin.pieceStart = file.pieceStart();
    as.input.origin.expanded = false;
    return read;
}

// The length of the name at the start of text (a letter, then letters and
// digits; 0 when none starts there), and its folded key (8 significant
// characters, case ignored) into key.
size_t nameAt(std::string_view text, uint64_t &key) {
    key = 0;
    if (text.empty() || !isLetter(text[0]))
        return 0;
    size_t length = 0;
    for (; length < text.size() && isNameChar(text[length]); ++length)
        if (length < NameLength)
            key |= static_cast<uint64_t>(caseFold[static_cast<uint8_t>(text[length])])
                   << (8 * length);
    return length;
}

// True when text holds "()" at position.
bool emptyParensAt(std::string_view text, size_t position) {
    return position + 1 < text.size() && text[position] == '(' && text[position + 1] == ')';
}

// A stored line with the block's parameters replaced by values (one per
// parameter), into out; inner marks a line inside an inner block.
void substituteLine(const std::vector<MacroParam> &params, const std::vector<std::string> &values,
                    std::string_view line, bool inner, std::string &out) {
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
        if (emptyParensAt(line, i)) {
            if (inner)
                out.append("\\()"); // the inner block it stands in removes it
            i += 2;
            continue;
        }
        uint64_t key = 0;
        size_t length = nameAt(line.substr(i), key);
        size_t index = params.size();
        for (size_t p = 0; length > 0 && p < params.size() && index == params.size(); ++p)
            if (params[p].key == key)
                index = p;
        if (index == params.size()) {
            out += '\\'; // it starts neither: scanning goes on at the next character
            continue;
        }
        out.append(values[index]);
        i += length;
        if (i < line.size() && line[i] == '\\' && emptyParensAt(line, i + 1))
            i += 3; // it goes with the name
    }
}

// ---- Expansions ------------------------------------------------------------

// The entry on top of the stack (there is one).
LineSource &top(InputState &input) {
    return input.stack[input.depth - 1];
}

// The entry a push takes: the one above the top, added when new.
LineSource &pushEntry(InputState &input) {
    if (input.depth == input.stack.size())
        input.stack.emplace_back();
    return input.stack[input.depth++];
}

Expansion *innermostExpansion(InputState &input) {
    for (size_t i = input.depth; i-- > 0;)
        if (!input.stack[i].file)
            return &input.stack[i].expansion;
    return nullptr;
}

void updateConditionalBase(InputState &input) {
    Expansion *innermost = innermostExpansion(input);
    input.conditionalBase = innermost != nullptr ? innermost->ifBase : 0;
}

// The temporary-label scope of the next expansion or repetition: the same
// record in every pass for the same place in the pass's order.
Symbol *nextScope(Assembler &as) {
    size_t position = as.input.nextScope++;
    if (position == as.symbols.expansionScopes.size())
        as.symbols.expansionScopes.emplace_back();
    return &as.symbols.expansionScopes[position];
}

// Starts repetition `frame.step.repetition`: a fresh scope, each parameter's
// text: its argument or item, or its default when that is missing or empty.
void startRepetition(Assembler &as, Expansion &frame) {
    frame.position = 0;
    frame.bodyLine = 0;
    frame.lineOpen = false;
    as.symbols.localScope = nextScope(as);
    as.input.chainChanged = true;
    const std::vector<MacroParam> &params = frame.block->params;
    frame.values.resize(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        std::string_view given;
        if (!frame.items.empty())
            given = frame.items[frame.step.repetition - 1];
        else if (i < frame.arguments.size())
            given = frame.arguments[i];
        frame.values[i] = given.empty() ? std::string_view(params[i].defaultText) : given;
    }
}

// Pops the top entry, an include file (closed) or an expansion.
void popTop(InputState &input) {
    LineSource &entry = top(input);
    if (entry.file) {
        entry.file.reset();
        --input.includeCount;
    } else {
        entry.expansion.ownedBlock.reset();
        --input.expansionCount;
    }
    --input.depth;
}

// Closes the include files and conditionals opened inside the innermost
// expansion, silently, restores the scope before it and removes it.
void endInnermost(Assembler &as) {
    InputState &input = as.input;
    bool closedInclude = false;
    while (top(input).file) {
        popTop(input);
        closedInclude = true;
    }
    if (closedInclude)
        startNewPage(as);
    Expansion &frame = top(input).expansion;
    as.statements.ifDepth = frame.ifBase;
    as.statements.skipLevel = frame.skipBase;
    as.symbols.localScope = frame.savedScope;
    popTop(input);
    input.chainChanged = true;
    updateConditionalBase(input);
}

// The natural end of a repetition: a block begun in it, then conditionals
// left open in it, raise i on lines of their own.
void endRepetition(Assembler &as, Expansion &frame) {
    dropBlockBegunAt(as, inputDepth(as));
    if (as.statements.ifDepth != frame.ifBase || as.statements.skipLevel != frame.skipBase) {
        // The message points to the outermost conditional left open in it.
        Place where = as.statements.ifDepth > frame.ifBase
                          ? as.statements.ifStack[static_cast<size_t>(frame.ifBase + 1)].opened
                          : linePlace(as);
        reportOnLineOfItsOwn(as, where, Cause::IfOpenAtExpansionEnd);
        as.statements.ifDepth = frame.ifBase;
        as.statements.skipLevel = frame.skipBase;
    }
}

// Copies the next piece of the frame's current line into lineBuffer, taking
// the next stored line when the current one is done; false at the end of the
// repetition.
bool nextBodyPiece(Assembler &as, Expansion &frame) {
    if (!frame.lineOpen) {
        const std::string &text = frame.block->text;
        if (frame.position >= text.size())
            return false;
        size_t end = text.find('\n', frame.position);
        std::string_view stored(text.data() + frame.position + 1, end - frame.position - 1);
        bool inner = text[frame.position] == LineInner;
        frame.position = end + 1;
        substituteLine(frame.block->params, frame.values, stored, inner, frame.line);
        as.input.origin.text = frame.block->lineTexts[frame.bodyLine++];
        frame.piece = 0;
        frame.lineOpen = true;
    }
    size_t length = std::min<size_t>(frame.line.size() - frame.piece, LineBufferSize - 1);
    std::memcpy(as.input.lineBuffer, frame.line.data() + frame.piece, length);
    as.input.lineBuffer[length] = '\0';
    as.input.lineBuffer[LineBufferSize - 1] = '\0';
    frame.piece += length;
    frame.lineOpen = frame.piece < frame.line.size();
    as.input.origin.expanded = true;
    return true;
}

// The expansions around the line just handed out, taken again only when
// they changed.
void updateChain(InputState &input) {
    if (!input.chainChanged)
        return;
    input.chainChanged = false;
    input.origin.expansions.clear();
    for (size_t i = 0; i < input.depth; ++i)
        if (!input.stack[i].file)
            input.origin.expansions.push_back(input.stack[i].expansion.step);
}

// A line handed out inside an expansion (the lines of an include file opened
// by one among them, else a .rept of an .include would read a file without
// bound): the one that would pass MaxExpandedLines is refused, and every open
// expansion ends there. Lines stored into a block do not count.
void countExpandedLine(Assembler &as) {
    InputState &input = as.input;
    if (input.blockDepth >= 0 || ++input.expandedLines <= MaxExpandedLines)
        return;
    input.lineRefused = true;
    while (input.expansionCount != 0)
        endInnermost(as);
}

// The next line of the top include file; at its end the file is closed.
bool nextIncludeLine(Assembler &as, LineSource &top) {
    if (readInto(as, *top.file, top.fileIndex))
        return true;
    if (top.file->failed()) // as for an include file that cannot be opened
        reportOnLineOfItsOwn(as,
                             Place{static_cast<int>(top.fileIndex), top.file->physicalLine(), 0},
                             Cause::IncludeCannotRead, top.file->name(), "read failed");
    dropBlockBegunAt(as, inputDepth(as));
    popTop(as.input);
    startNewPage(as); // the listing goes on on a new page
    return false;
}

// The next line of the innermost expansion; at the end of a repetition the
// next one starts, after the last the expansion ends.
bool nextExpandedLine(Assembler &as, Expansion &frame) {
    if (nextBodyPiece(as, frame))
        return true;
    endRepetition(as, frame);
    if (++frame.step.repetition <= frame.repetitions)
        startRepetition(as, frame);
    else
        endInnermost(as);
    return false;
}

// The next line of the command-line sources, read one after the other.
bool nextSourceLine(Assembler &as) {
    InputState &input = as.input;
    while (input.currentInput <= input.lastInput) {
        SourceFile &source = *input.inputFiles[static_cast<size_t>(input.currentInput)];
        if (readInto(as, source, input.inputFileIndex[static_cast<size_t>(input.currentInput)]))
            return true;
        if (source.failed())
            throw FatalError{
                fileFault(as, source.name(), ": cannot read.", "cannot read", source.readError()),
                1};
        ++input.currentInput;
    }
    return false;
}

} // namespace

void startInputPass(Assembler &as) {
    InputState &input = as.input;
    while (input.depth != 0)
        popTop(input);
    input.includeCount = 0;
    input.expansionCount = 0;
    input.currentInput = 0;
    for (int i = 0; i <= input.lastInput; ++i) {
        SourceFile &source = *input.inputFiles[static_cast<size_t>(i)];
        source.rewind();
        input.inputFileIndex[static_cast<size_t>(i)] = fileIndexOf(input, source.name());
    }
    input.origin = LineOrigin{};
    input.chainChanged = false;
    input.blockDepth = -1;
    input.blockOpener = LineOrigin{};
    input.lineRefused = false;
    input.conditionalBase = 0;
    input.expandedLines = 0;
    input.nextScope = 0;
    input.lineNumber = 0;
}

bool nextLine(Assembler &as) {
    InputState &input = as.input;
    input.lineRefused = false;
    for (bool got = false; !got;) {
        if (input.depth == 0) {
            if (!nextSourceLine(as))
                return false;
            break;
        }
        LineSource &entry = top(input);
        got = entry.file ? nextIncludeLine(as, entry) : nextExpandedLine(as, entry.expansion);
    }
    updateChain(input);
    if (input.expansionCount != 0)
        countExpandedLine(as);
    return true;
}

const LineOrigin &currentLineOrigin(const Assembler &as) {
    return as.input.origin;
}

int inputDepth(const Assembler &as) {
    return static_cast<int>(as.input.depth);
}

std::string_view currentLine(const Assembler &as) {
    return std::string_view(as.input.lineBuffer, strnlen(as.input.lineBuffer, LineBufferSize));
}

std::string_view restOfLine(const Assembler &as) {
    return currentLine(as).substr(static_cast<size_t>(as.input.lineCursor));
}

std::string_view takeRestOfLine(Assembler &as) {
    std::string_view rest = restOfLine(as);
    as.input.lineCursor += static_cast<int>(rest.size());
    return rest;
}

void skipInLine(Assembler &as, size_t count) {
    as.input.lineCursor += static_cast<int>(std::min(count, restOfLine(as).size()));
}

bool includeRoomLeft(const Assembler &as) {
    return as.input.includeCount < IncludeDepth;
}

void pushInclude(Assembler &as, std::unique_ptr<SourceFile> file) {
    InputState &input = as.input;
    uint32_t fileIndex = fileIndexOf(input, file->name());
    LineSource &entry = pushEntry(input);
    entry.fileIndex = fileIndex;
    entry.file = std::move(file);
    ++input.includeCount;
    startNewPage(as);
}

void pushExpansion(Assembler &as, const Block *block, std::unique_ptr<const Block> owned,
                   unsigned repetitions, std::vector<std::string> &arguments,
                   std::vector<std::string> &items, const ExpansionStep &step) {
    InputState &input = as.input;
    if (input.expansionCount >= MaxExpansionDepth) {
        reportError(as, Cause::ExpansionTooDeep);
        return;
    }
    Expansion &frame = pushEntry(input).expansion;
    ++input.expansionCount;
    frame.block = block;
    frame.ownedBlock = std::move(owned);
    frame.arguments.swap(arguments);
    frame.items.swap(items);
    frame.repetitions = repetitions;
    frame.step = step;
    frame.step.repetition = 1;
    frame.ifBase = as.statements.ifDepth;
    frame.skipBase = as.statements.skipLevel;
    frame.savedScope = as.symbols.localScope;
    input.conditionalBase = as.statements.ifDepth;
    startRepetition(as, frame);
}

bool popExpansion(Assembler &as) {
    if (as.input.expansionCount == 0)
        return false;
    endInnermost(as);
    return true;
}

void beginBlock(Assembler &as, uint32_t column) {
    as.input.blockDepth = inputDepth(as);
    as.input.blockOpener = as.input.origin;
    as.input.blockOpenerColumn = column;
}

void endBlock(Assembler &as) {
    as.input.blockDepth = -1;
}

bool readingBlock(const Assembler &as) {
    return as.input.blockDepth >= 0;
}

Place blockOpenerPlace(const Assembler &as) {
    const FileLocation &text = as.input.blockOpener.text;
    return Place{static_cast<int>(text.file), text.line,
                 static_cast<int>(as.input.blockOpenerColumn)};
}

bool dropBlockBegunAt(Assembler &as, int depth) {
    if (as.input.blockDepth < depth)
        return false;
    as.input.blockDepth = -1;
    const BlockReading &r = as.macros.reading;
    std::string opener;
    if (as.messages.gnu) {
        opener = blockKindWord(r.kind);
        if (r.kind == BlockKind::Macro)
            opener += ' ' + quotedWord(nameText(r.name));
    }
    reportOnLineOfItsOwn(as, blockOpenerPlace(as), Cause::BlockOpenAtEnd, opener,
                         r.kind == BlockKind::Macro ? ".endm" : ".endr");
    return true;
}

} // namespace talbrin
