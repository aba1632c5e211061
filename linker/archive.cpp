// The archive reader. Every header is checked before its member is taken; a
// fault ends the reading, since the offset of the next header is not known.
#include "archive.h"

#include <optional>

namespace veslin {

namespace {

constexpr std::size_t HeaderSize = 60;
constexpr std::size_t NameField = 16;      // bytes 0-15
constexpr std::size_t SizeFieldStart = 48; // bytes 48-57
constexpr std::size_t SizeField = 10;
constexpr std::string_view HeaderEnd = "`\n"; // bytes 58-59

// text without the blanks at its end.
std::string_view withoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// A field of decimal digits followed by blanks, or nullopt.
std::optional<std::uint64_t> decimalField(std::string_view field) {
    std::string_view digits = withoutTrailingBlanks(field);
    if (digits.empty() || digits.size() > 19)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

bool isIndexName(std::string_view name) {
    return name == "/" || name == "/SYM64/" || name == "__.SYMDEF" || name == "__.SYMDEF SORTED";
}

// Reads the members one header after the other.
class ArchiveReader {
  public:
    explicit ArchiveReader(std::string_view bytes) : bytes_(bytes) {}

    ArchiveContents read() {
        if (bytes_.substr(0, ThinArchiveMagic.size()) == ThinArchiveMagic)
            fail(0, Cause::ThinArchive);
        // The pad byte after an odd last member may be missing: the next
        // offset then lies past the end.
        std::uint64_t offset = ArchiveMagic.size();
        while (offset < bytes_.size() && !contents_.fault.found())
            offset = readMember(offset);
        return std::move(contents_);
    }

  private:
    // Records the fault of the header at offset; its arguments follow the offset.
    void fail(std::uint64_t offset, Cause cause, std::vector<std::string> args = {}) {
        args.insert(args.begin(), std::to_string(offset));
        contents_.fault = {cause, std::move(args)};
    }

    // Reads the member whose header is at offset; returns the offset of the next header.
    std::uint64_t readMember(std::uint64_t offset) {
        std::size_t left = bytes_.size() - offset;
        if (left < HeaderSize) {
            fail(offset, Cause::HeaderCutShort, {std::to_string(left)});
            return offset;
        }
        std::string_view header = bytes_.substr(offset, HeaderSize);
        if (header.substr(HeaderSize - HeaderEnd.size()) != HeaderEnd) {
            fail(offset, Cause::HeaderEnd);
            return offset;
        }
        std::string_view sizeText = header.substr(SizeFieldStart, SizeField);
        std::optional<std::uint64_t> size = decimalField(sizeText);
        if (!size) {
            fail(offset, Cause::SizeNotDecimal, {std::string(withoutTrailingBlanks(sizeText))});
            return offset;
        }
        std::uint64_t start = offset + HeaderSize;
        if (*size > bytes_.size() - start) {
            fail(offset, Cause::MemberPastEnd,
                 {std::to_string(*size), std::to_string(bytes_.size() - start)});
            return offset;
        }
        std::string_view data = bytes_.substr(start, *size);
        takeMember(offset, header.substr(0, NameField), data);
        std::uint64_t next = start + *size;
        return next + next % 2;
    }

    // Takes the member of the header at offset, its name field and its bytes.
    void takeMember(std::uint64_t offset, std::string_view nameField, std::string_view data) {
        std::string_view name = withoutTrailingBlanks(nameField);
        if (isIndexName(name))
            return;
        if (name.substr(0, 3) == "#1/") { // BSD: the name is the first bytes of the data
            std::optional<std::uint64_t> length = decimalField(name.substr(3));
            if (!length) {
                fail(offset, Cause::BsdNameNotDecimal, {std::string(name)});
                return;
            }
            if (*length > data.size()) {
                fail(offset, Cause::BsdNameTooLong,
                     {std::string(name), std::to_string(data.size())});
                return;
            }
            name = data.substr(0, *length);
            data.remove_prefix(*length);
            while (!name.empty() && name.back() == '\0')
                name.remove_suffix(1);
        } else if (name == "//") { // GNU: the table of long names
            longNames_ = data;
            return;
        } else if (name.size() > 1 && name[0] == '/') {
            std::optional<std::string_view> longName = fromTable(name.substr(1));
            if (!longName) {
                fail(offset, Cause::LongNameMissing, {std::string(name)});
                return;
            }
            name = *longName;
        } else if (name.size() > 1 && name.back() == '/') { // GNU: "name/"
            name.remove_suffix(1);
        }
        if (isIndexName(name))
            return;
        contents_.members.push_back({std::string(name), data, offset});
    }

    // The long name at the decimal offset digits of the "//" table, or nullopt.
    std::optional<std::string_view> fromTable(std::string_view digits) {
        std::optional<std::uint64_t> at = decimalField(digits);
        if (!at || *at >= longNames_.size())
            return std::nullopt;
        std::string_view name = longNames_.substr(*at);
        std::size_t end = name.find('\n');
        if (end != std::string_view::npos)
            name = name.substr(0, end);
        if (!name.empty() && name.back() == '/')
            name.remove_suffix(1);
        return name;
    }

    std::string_view bytes_;
    std::string_view longNames_; // the "//" member's bytes, once seen
    ArchiveContents contents_;
};

} // namespace

bool isArchive(std::string_view bytes) {
    std::string_view start = bytes.substr(0, ArchiveMagic.size());
    return start == ArchiveMagic || start == ThinArchiveMagic;
}

ArchiveContents readArchive(std::string_view bytes) {
    return ArchiveReader(bytes).read();
}

} // namespace veslin
