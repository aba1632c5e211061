// Input lines, raw blocks and Intel HEX record fields. Every CR is dropped; a
// last line without a line feed is kept. Record fields are read only inside the
// line; any fault is reported to the caller, which makes it fatal.
#include "hex_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quillon {

namespace {

constexpr std::size_t readBufferSize = 1 << 16;

// Characters of a record line besides its data: ":", count, address, type, checksum.
constexpr std::size_t recordOverhead = 1 + 2 + 4 + 2 + 2;

// Digit value of every character code: 0-15 for 0-9, A-F, a-f; -1 for all others.
constexpr std::array<std::int8_t, 256> hexDigitValue = [] {
    std::array<std::int8_t, 256> value{};
    for (int c = 0; c < 256; ++c)
        value[c] = c >= '0' && c <= '9'   ? static_cast<std::int8_t>(c - '0')
                   : c >= 'A' && c <= 'F' ? static_cast<std::int8_t>(c - 'A' + 10)
                   : c >= 'a' && c <= 'f' ? static_cast<std::int8_t>(c - 'a' + 10)
                                          : std::int8_t{-1};
    return value;
}();

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Appends count characters (no line feed among them) to line: every CR is
// dropped, the first maxRecordLength characters are kept, the others only
// checked for blanks and TABs.
void appendToLine(InputLine &line, const char *chars, std::size_t count) {
    std::size_t used = 0;
    while (used < count) {
        if (chars[used] == '\r') {
            ++used;
            continue;
        }
        const void *cr = std::memchr(chars + used, '\r', count - used);
        std::size_t run =
            cr != nullptr ? static_cast<const char *>(cr) - (chars + used) : count - used;
        std::size_t keep = std::min(run, maxRecordLength - line.text.size());
        line.text.append(chars + used, keep);
        for (std::size_t i = keep; i < run && line.restBlank; ++i)
            if (!isBlank(chars[used + i])) {
                line.restBlank = false;
                line.restFault = line.length + i;
            }
        line.length += run;
        used += run;
    }
}

} // namespace

int hexDigit(char c) {
    return hexDigitValue[static_cast<unsigned char>(c)];
}

int hexByte(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || text.size() - pos < 2)
        return -1;
    int high = hexDigit(text[pos]);
    int low = hexDigit(text[pos + 1]);
    if (high < 0 || low < 0)
        return -1;
    return high * 16 + low;
}

int hexWord(std::string_view text, std::size_t pos) {
    int high = hexByte(text, pos);
    int low = hexByte(text, pos + 2);
    if (high < 0 || low < 0)
        return -1;
    return high * 256 + low;
}

std::uint16_t scanHex(const std::string &text, std::size_t pos) {
    const char *start = text.c_str() + std::min(pos, text.size());
    // strtoul with base 16 reads exactly what "%x" reads; the value keeps its low 16 bits.
    return static_cast<std::uint16_t>(std::strtoul(start, nullptr, 16) & 0xFFFF);
}

InputReader::InputReader(std::FILE *file) : file_(file), buffer_(readBufferSize) {}

InputReader::~InputReader() {
    if (file_ != nullptr)
        std::fclose(file_);
}

bool InputReader::refill() {
    if (atEnd_)
        return false;
    std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    failed_ = std::ferror(file_) != 0; // what a failed read brought is not used
    if (failed_)
        error_ = errno;
    if (got == 0 || failed_) {
        atEnd_ = true;
        return false;
    }
    position_ = 0;
    end_ = got;
    return true;
}

bool InputReader::readLine(InputLine &line) {
    line.text.clear();
    line.length = 0;
    line.restBlank = true;
    line.restFault = 0;
    ++lineNumber_;
    for (;;) {
        if (position_ == end_ && !refill())
            return line.length != 0 && !failed_; // a last line without a line feed still counts
        const char *text = buffer_.data() + position_;
        const std::size_t available = end_ - position_;
        const void *lineFeed = std::memchr(text, '\n', available);
        const std::size_t span =
            lineFeed != nullptr ? static_cast<const char *>(lineFeed) - text : available;
        appendToLine(line, text, span);
        position_ += span;
        if (lineFeed != nullptr) {
            ++position_;
            return true;
        }
    }
}

std::size_t InputReader::readBlock(std::uint8_t *out, std::size_t capacity) {
    if (position_ == end_ && !refill())
        return 0;
    std::size_t count = std::min(capacity, end_ - position_);
    std::memcpy(out, buffer_.data() + position_, count);
    position_ += count;
    return count;
}

// The kept text holds every field of a well-formed record; what the line has
// beyond it is only known to be blank or not.
std::optional<RecordFault> parseRecord(const InputLine &input, HexRecord &record) {
    std::string_view line = input.text;
    int count = hexByte(line, 1);
    if (count < 0)
        return RecordFault{Cause::countField, 2};
    const std::size_t recordEnd = recordOverhead + 2 * static_cast<std::size_t>(count);
    if (line.size() < recordEnd)
        return RecordFault{Cause::tooShort, line.size() + 1};
    int address = hexWord(line, 3);
    if (address < 0)
        return RecordFault{Cause::addressField, 4};
    int type = hexByte(line, 7);
    if (type < 0)
        return RecordFault{Cause::typeField, 8};

    unsigned sum = count + (address >> 8) + (address & 0xFF) + type;
    for (int i = 0; i < count; ++i) {
        const std::size_t at = 9 + 2 * static_cast<std::size_t>(i);
        int value = hexByte(line, at);
        if (value < 0)
            return RecordFault{Cause::dataField, at + 1};
        record.data[i] = static_cast<std::uint8_t>(value);
        sum += value;
    }
    const std::size_t checksumAt = recordEnd - 2;
    int checksum = hexByte(line, checksumAt);
    if (checksum < 0)
        return RecordFault{Cause::checksumField, checksumAt + 1};
    if ((sum + checksum) % 256 != 0)
        return RecordFault{Cause::checksum, checksumAt + 1};
    if (std::size_t text = line.find_first_not_of(" \t", recordEnd); text != std::string_view::npos)
        return RecordFault{Cause::trailingText, text + 1};
    if (!input.restBlank)
        return RecordFault{Cause::trailingText, input.restFault + 1};

    record.count = count;
    record.address = static_cast<std::uint16_t>(address);
    record.type = type;
    return std::nullopt;
}

} // namespace quillon
