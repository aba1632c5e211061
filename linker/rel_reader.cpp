// The object file reader. The whole file is read into memory and cut into
// lines (LF or CR LF) and words (separated by blanks or TABs); each line kind
// has its own reader, which parses the line and reports its first fault. A
// line in the wrong place (an A line after the first T line, say) is still
// parsed, so the numbering of the lines after it stays as the file means it.
#include "rel_reader.h"

#include "diagnostics.h"

#include <algorithm>
#include <array>

namespace veslin {

namespace {

constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Value of each character as a digit in any radix up to 16; 99 for other characters.
constexpr std::array<std::uint8_t, 256> digitValues = [] {
    std::array<std::uint8_t, 256> table{};
    for (auto &entry : table)
        entry = 99;
    for (int c = '0'; c <= '9'; ++c)
        table[c] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        table[c] = table[c - 'A' + 'a'] = static_cast<std::uint8_t>(c - 'A' + 10);
    return table;
}();

constexpr std::uint32_t digitValue(char c) {
    return digitValues[static_cast<unsigned char>(c)];
}

// The words of a line, one after the other.
class Words {
  public:
    explicit Words(std::string_view line) : next_(line.data()), end_(line.data() + line.size()) {}
    // The next word; false at the end of the line.
    bool next(std::string_view &word) {
        while (next_ != end_ && isBlank(*next_))
            ++next_;
        if (next_ == end_)
            return false;
        const char *start = next_;
        while (next_ != end_ && !isBlank(*next_))
            ++next_;
        word = std::string_view(start, static_cast<std::size_t>(next_ - start));
        return true;
    }

  private:
    const char *next_; // the rest of the line
    const char *end_;
};

// Cuts line into at most Max words; returns the count, or Max + 1 when more follow.
template <std::size_t Max>
std::size_t splitWords(std::string_view line, std::array<std::string_view, Max> &words) {
    Words cursor(line);
    std::size_t count = 0;
    std::string_view word;
    while (cursor.next(word)) {
        if (count == Max)
            return Max + 1;
        words[count++] = word;
    }
    return count;
}

// The characters of a name the assembler can write: letters, digits, "$", "." and "_".
constexpr std::array<bool, 256> nameCharacters = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '$' || c == '.' || c == '_';
    return table;
}();

bool validName(std::string_view name) {
    if (name.empty())
        return false;
    for (char c : name)
        if (!nameCharacters[static_cast<unsigned char>(c)])
            return false;
    return true;
}

const char *radixName(int radix) {
    return radix == 16 ? "a hexadecimal" : radix == 8 ? "an octal" : "a decimal";
}

std::string limitName(std::uint32_t limit) {
    return limit == 0xFF ? "a byte" : limit == 0xFFFF ? "16 bits" : "32 bits";
}

// "the 2 areas of this file", "the 1 area of this file", for numbers beyond a table.
std::string tableText(std::size_t count, const char *singular, const char *plural) {
    return formatText("the %zu %s of this file", count, count == 1 ? singular : plural);
}

// The file name without its directory and without the extension of its last component.
std::string fileStem(const std::string &fileName) {
    std::size_t slash = fileName.rfind('/');
    std::string last = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    std::size_t dot = last.rfind('.');
    return dot == std::string::npos || dot == 0 ? last : last.substr(0, dot);
}

// Reads one file's lines into its module.
class Reader {
  public:
    Reader(Linker &linker, std::uint32_t module)
        : linker_(linker), moduleIndex_(module), module_(linker.modules[module]) {}

    void readAll(std::string_view text);

  private:
    void readLine(std::string_view text);
    bool readRadixLine(std::string_view text);
    void readHeaderLine(std::string_view text);
    void readModuleLine(std::string_view text);
    void readAreaLine(std::string_view text);
    void readSymbolLine(std::string_view text);
    void readCodeLine(std::string_view text);
    void readRelocationLine(std::string_view text);
    void finish();

    Fault parseHeader(std::string_view text);
    Fault parseArea(std::string_view text, AreaPart &part);
    Fault parseSymbol(std::string_view text, SymbolEntry &symbol);
    Fault parseBytes(std::string_view text, const char *letter, std::vector<std::uint8_t> &bytes);
    Fault checkRelocation(CodeLine &code);
    Fault numberFault(std::string_view text, std::uint32_t limit, std::uint32_t &value);
    Fault positionFault(char kind) const;

    void fault(std::uint32_t line, const Fault &problem) {
        if (!reportAt(linker_, {moduleIndex_, line}, problem.cause, problem.args, "read"))
            stopped_ = true;
    }
    void fault(std::uint32_t line, Cause cause, std::vector<std::string> args = {}) {
        fault(line, Fault{cause, std::move(args)});
    }

    Linker &linker_;
    std::uint32_t moduleIndex_;
    Module &module_;
    int radix_ = 16;                    // of the file's numbers
    std::size_t textSize_ = 0;          // bytes of the file
    std::uint32_t line_ = 0;            // number of the line being read
    bool sawHeader_ = false;            // an H line was read
    bool headerCounts_ = false;         // ... and its counts are known
    std::uint32_t headerLine_ = 0;      // ... its line
    std::uint32_t headerAreas_ = 0;     // ... its area count
    std::uint32_t headerSymbols_ = 0;   // ... its symbol count
    bool inCode_ = false;               // a T line was read
    std::int32_t currentPart_ = NoArea; // the last A line's part
    bool pending_ = false;              // a T line waits for its R line
    bool pendingBroken_ = false;        // ... and it was faulty
    CodeLine pendingCode_;              // ... its record
    std::vector<std::uint8_t> fields_;  // byte fields of the R line being read
    bool stopped_ = false;              // the file's fault cap reached: the rest is not read
};

void Reader::readAll(std::string_view text) {
    module_.name = fileStem(module_.fromLibrary ? module_.member : module_.fileName);
    textSize_ = text.size();
    if (text.empty()) {
        fault(0, Cause::EmptyFile);
        return;
    }
    std::size_t position = 0;
    while (position < text.size() && !stopped_) {
        std::size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(position, end - position);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        position = end + 1;
        ++line_;
        if (line_ == 1) {
            if (!readRadixLine(line))
                return; // not an object file: its other lines mean nothing
        } else {
            readLine(line);
        }
    }
    if (!stopped_)
        finish();
}

// radix = ("X" | "Q" | "D") "L"
bool Reader::readRadixLine(std::string_view text) {
    bool radixLetter = text.size() == 2 && (text[0] == 'X' || text[0] == 'Q' || text[0] == 'D');
    if (radixLetter && text[1] == 'L') {
        radix_ = text[0] == 'X' ? 16 : text[0] == 'Q' ? 8 : 10;
        return true;
    }
    if (radixLetter && text[1] == 'H')
        fault(line_, Cause::HighByteFirst, {std::string(text)});
    else
        fault(line_, Cause::RadixExpected);
    return false;
}

void Reader::readLine(std::string_view text) {
    if (pending_ && (text.empty() || text[0] != 'R')) {
        fault(pendingCode_.line, Cause::CodeWithoutRelocation);
        pending_ = false;
    }
    if (text.empty())
        return fault(line_, Cause::EmptyLine);
    switch (text[0]) {
    case 'H':
        return readHeaderLine(text);
    case 'M':
        return readModuleLine(text);
    case 'A':
        return readAreaLine(text);
    case 'S':
        return readSymbolLine(text);
    case 'T':
        return readCodeLine(text);
    case 'R':
        return readRelocationLine(text);
    default:
        break;
    }
    bool radixLine = text.size() == 2 && (text[0] == 'X' || text[0] == 'Q' || text[0] == 'D') &&
                     (text[1] == 'L' || text[1] == 'H');
    if (radixLine)
        fault(line_, Cause::RadixLineLater);
    else
        fault(line_, Cause::UnknownLineKind, {std::string(text.substr(0, 1))});
}

Fault Reader::numberFault(std::string_view text, std::uint32_t limit, std::uint32_t &value) {
    switch (readNumber(text, radix_, limit, value)) {
    case NumberFault::None:
        return {};
    case NumberFault::NotDigits:
        return {Cause::NotANumber, {std::string(text), radixName(radix_)}};
    case NumberFault::TooBig:
        return {Cause::DoesNotFit, {std::string(text), limitName(limit)}};
    }
    return {};
}

// The fault of an A, S or M line that stands where it may not.
Fault Reader::positionFault(char kind) const {
    if (inCode_)
        return {Cause::AfterFirstCodeLine, {std::string(1, kind)}};
    if (!sawHeader_ && kind != 'M')
        return {Cause::BeforeHeader, {std::string(1, kind)}};
    return {};
}

// header = "H" count "areas" count "global" "symbols"
Fault Reader::parseHeader(std::string_view text) {
    std::array<std::string_view, 6> w;
    if (splitWords(text, w) != 6 || w[0] != "H" || w[2] != "areas" || w[4] != "global" ||
        w[5] != "symbols")
        return {Cause::MalformedHeader, {}};
    Fault problem = numberFault(w[1], 0xFFFFFFFF, headerAreas_);
    if (!problem.found())
        problem = numberFault(w[3], 0xFFFFFFFF, headerSymbols_);
    return problem;
}

void Reader::readHeaderLine(std::string_view text) {
    if (inCode_)
        return fault(line_, Cause::AfterFirstCodeLine, {"H"});
    if (sawHeader_)
        return fault(line_, Cause::SecondHeader, {std::to_string(headerLine_)});
    sawHeader_ = true;
    headerLine_ = line_;
    Fault problem = parseHeader(text);
    headerCounts_ = !problem.found();
    if (problem.found())
        return fault(line_, problem);
    // Room for the lines the H line announces; a line takes at least 8 bytes of the file.
    module_.parts.reserve(std::min<std::size_t>(headerAreas_, textSize_ / 8));
    module_.symbols.reserve(std::min<std::size_t>(headerSymbols_, textSize_ / 8));
}

// module = "M" name
void Reader::readModuleLine(std::string_view text) {
    std::array<std::string_view, 2> w;
    std::size_t count = splitWords(text, w);
    Fault problem = positionFault('M');
    if (!problem.found() && (count != 2 || w[0] != "M"))
        problem = {Cause::MalformedModuleLine, {}};
    if (!problem.found() && !validName(w[1]))
        problem = {Cause::MalformedName, {std::string(w[1])}};
    if (problem.found())
        return fault(line_, problem);
    module_.name = std::string(w[1]);
}

// area = "A" name "size" number "flags" number
Fault Reader::parseArea(std::string_view text, AreaPart &part) {
    std::array<std::string_view, 6> w;
    if (splitWords(text, w) != 6 || w[0] != "A" || w[2] != "size" || w[4] != "flags")
        return {Cause::MalformedAreaLine, {}};
    if (!validName(w[1]))
        return {Cause::MalformedName, {std::string(w[1])}};
    part.name = std::string(w[1]);
    part.key = nameKey(part.name);
    std::uint32_t flags = 0;
    Fault problem = numberFault(w[3], 0xFFFF, part.size);
    if (!problem.found())
        problem = numberFault(w[5], 0xFF, flags);
    if (!problem.found() && (flags & ~std::uint32_t{AreaFlagsKnown}) != 0)
        problem = {Cause::UnknownAreaFlags, {std::string(w[5])}};
    part.flags = static_cast<std::uint8_t>(flags);
    return problem;
}

void Reader::readAreaLine(std::string_view text) {
    AreaPart part;
    part.line = line_;
    Fault problem = parseArea(text, part);
    Fault position = positionFault('A');
    if (position.found())
        problem = position;
    if (problem.found())
        fault(line_, problem);
    module_.parts.push_back(std::move(part));
    currentPart_ = static_cast<std::int32_t>(module_.parts.size() - 1);
}

// symbol = "S" name ("Def" | "Ref") number     (no blank before the number)
Fault Reader::parseSymbol(std::string_view text, SymbolEntry &symbol) {
    std::array<std::string_view, 3> w;
    if (splitWords(text, w) != 3 || w[0] != "S" ||
        (w[2].substr(0, 3) != "Def" && w[2].substr(0, 3) != "Ref"))
        return {Cause::MalformedSymbolLine, {}};
    if (!validName(w[1]))
        return {Cause::MalformedName, {std::string(w[1])}};
    symbol.name.assign(w[1]);
    symbol.defined = w[2][0] == 'D';
    symbol.part = symbol.defined ? currentPart_ : NoArea;
    std::uint32_t value = 0;
    std::string_view digits = w[2].substr(3);
    if (readNumber(digits, radix_, 0xFFFF, value) != NumberFault::None)
        return numberFault(digits, 0xFFFF, value);
    symbol.value = static_cast<std::uint16_t>(value);
    return {};
}

void Reader::readSymbolLine(std::string_view text) {
    SymbolEntry &symbol = module_.symbols.emplace_back();
    symbol.line = line_;
    Fault problem = parseSymbol(text, symbol);
    Fault position = positionFault('S');
    if (position.found())
        problem = position;
    if (problem.found())
        fault(line_, problem);
}

// Appends the byte fields after the line's letter to bytes; each field is
// read in place, and a message is made only for a fault.
Fault Reader::parseBytes(std::string_view text, const char *letter,
                         std::vector<std::uint8_t> &bytes) {
    const char *next = text.data() + 1;
    const char *end = text.data() + text.size();
    if (next != end && !isBlank(*next))
        return {Cause::MalformedByteLine, {letter, letter}};
    const auto radix = static_cast<std::uint32_t>(radix_);
    for (;;) {
        while (next != end && isBlank(*next))
            ++next;
        if (next == end)
            return {};
        const char *start = next;
        std::uint32_t value = 0;
        for (; next != end && !isBlank(*next); ++next) {
            std::uint32_t digit = digitValue(*next);
            value = value * radix + digit;
            if (digit >= radix || value > 0xFF) { // the whole field tells which fault
                while (next != end && !isBlank(*next))
                    ++next;
                return numberFault(std::string_view(start, static_cast<std::size_t>(next - start)),
                                   0xFF, value);
            }
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
}

// code = "T" byte byte {byte}     (address low byte first, then the code bytes)
void Reader::readCodeLine(std::string_view text) {
    Fault problem = sawHeader_ ? Fault{} : Fault{Cause::BeforeHeader, {"T"}};
    inCode_ = true;
    std::size_t start = module_.code.size();
    if (!problem.found())
        problem = parseBytes(text, "T", module_.code);
    if (!problem.found() && module_.code.size() - start < 2)
        problem = {Cause::TooFewCodeBytes, {}};
    pending_ = true;
    pendingBroken_ = problem.found();
    pendingCode_ = CodeLine{};
    pendingCode_.line = line_;
    pendingCode_.bytes = static_cast<std::uint32_t>(start);
    pendingCode_.byteCount = static_cast<std::uint32_t>(module_.code.size() - start);
    if (pendingBroken_) {
        module_.code.resize(start);
        fault(line_, problem);
    }
}

// Checks the R line in fields_ against the T line of code and fills in code's area and entries.
Fault Reader::checkRelocation(CodeLine &code) {
    if (fields_.size() < 4)
        return {Cause::TooFewRelocationBytes, {}};
    if (fields_[0] != 0 || fields_[1] != 0)
        return {Cause::RelocationStart, {}};
    if ((fields_.size() - 4) % 4 != 0)
        return {Cause::PartialEntry, {}};
    std::uint32_t area = fields_[2] | std::uint32_t{fields_[3]} << 8;
    if (area >= module_.parts.size())
        return {Cause::NumberBeyondTable,
                {"area", std::to_string(area), tableText(module_.parts.size(), "area", "areas")}};
    code.part = area;
    code.entries = static_cast<std::uint32_t>(module_.entries.size());
    for (std::size_t i = 4; i < fields_.size(); i += 4) {
        const RelocMode *mode = findRelocMode(fields_[i]);
        if (mode == nullptr)
            return {Cause::UnknownMode, {formatText("%02X", fields_[i])}};
        RelocEntry entry{static_cast<std::uint8_t>(mode - relocModes.data()), fields_[i + 1],
                         static_cast<std::uint16_t>(fields_[i + 2] | fields_[i + 3] << 8)};
        if (entry.index < 2)
            return {Cause::IndexBelowTwo, {std::to_string(entry.index)}};
        if (entry.index + std::uint32_t{mode->lineBytes} > code.byteCount)
            return {Cause::IndexBeyondLine, {std::to_string(entry.index)}};
        bool symbol = mode->symbol;
        std::size_t limit = symbol ? module_.symbols.size() : module_.parts.size();
        if (entry.number >= limit)
            return {Cause::NumberBeyondTable,
                    {symbol ? "symbol" : "area", std::to_string(entry.number),
                     symbol ? tableText(limit, "symbol", "symbols")
                            : tableText(limit, "area", "areas")}};
        module_.entries.push_back(entry);
    }
    auto first = module_.entries.begin() + code.entries;
    auto byIndex = [](const RelocEntry &a, const RelocEntry &b) { return a.index < b.index; };
    if (!std::is_sorted(first, module_.entries.end(), byIndex)) // the assembler writes them sorted
        std::sort(first, module_.entries.end(), byIndex);
    for (auto e = first; e != module_.entries.end() && e + 1 != module_.entries.end(); ++e)
        if ((e + 1)->index < e->index + e->mode().lineBytes)
            return {Cause::EntriesOverlap,
                    {std::to_string(e->index), std::to_string((e + 1)->index)}};
    code.entryCount = static_cast<std::uint32_t>(module_.entries.end() - first);
    return {};
}

// relocation = "R" 00 00 area area {mode index number number}
void Reader::readRelocationLine(std::string_view text) {
    if (!pending_)
        return fault(line_, Cause::RelocationWithoutCode);
    pending_ = false;
    fields_.clear();
    Fault problem = parseBytes(text, "R", fields_);
    if (!problem.found() && pendingBroken_)
        return; // the T line's fault is reported
    std::size_t entriesBefore = module_.entries.size();
    if (!problem.found())
        problem = checkRelocation(pendingCode_);
    if (problem.found()) {
        module_.entries.resize(entriesBefore);
        return fault(line_, problem);
    }
    if (pendingCode_.byteCount > 2) // a line of only an address loads nothing
        module_.lines.push_back(pendingCode_);
}

void Reader::finish() {
    if (pending_)
        fault(pendingCode_.line, Cause::CodeWithoutRelocation);
    if (!sawHeader_)
        return fault(0, Cause::NoHeader);
    if (!headerCounts_)
        return;
    if (headerAreas_ != module_.parts.size())
        fault(headerLine_, Cause::HeaderAreaCount,
              {std::to_string(headerAreas_), std::to_string(module_.parts.size())});
    if (headerSymbols_ != module_.symbols.size())
        fault(headerLine_, Cause::HeaderSymbolCount,
              {std::to_string(headerSymbols_), std::to_string(module_.symbols.size())});
}

} // namespace

NumberFault readNumber(std::string_view text, int radix, std::uint32_t limit,
                       std::uint32_t &value) {
    if (text.empty())
        return NumberFault::NotDigits;
    std::uint64_t sum = 0;
    bool tooBig = false;
    for (char c : text) {
        std::uint32_t digit = digitValue(c);
        if (digit >= static_cast<std::uint32_t>(radix))
            return NumberFault::NotDigits;
        if (!tooBig) {
            sum = sum * static_cast<std::uint64_t>(radix) + digit;
            tooBig = sum > limit;
        }
    }
    if (tooBig)
        return NumberFault::TooBig;
    value = static_cast<std::uint32_t>(sum);
    return NumberFault::None;
}

void readObjectText(Linker &linker, std::uint32_t module, std::string_view text) {
    Reader(linker, module).readAll(text);
}

} // namespace veslin
