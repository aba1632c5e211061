// The texts of quillon's fatal conditions, each built in one place.
#include "diagnostics.h"

#include <array>
#include <string_view>

namespace quillon {

namespace {

// Text of each record fault, indexed by RecordFault.
constexpr std::array<std::string_view, 9> recordFaultText = {
    "",
    "count field is not two hexadecimal digits",
    "line too short for its count",
    "address field is not four hexadecimal digits",
    "type field is not two hexadecimal digits",
    "data field is not hexadecimal digits",
    "checksum field is not two hexadecimal digits",
    "bad checksum",
    "characters after the checksum",
};
static_assert(recordFaultText.size() == static_cast<std::size_t>(RecordFault::trailingText) + 1);

} // namespace

FatalError cannotOpen(const std::string &name) {
    return {"Fatal: can't open file:" + name, 1};
}

FatalError cannotCreate(const std::string &name) {
    return {"Fatal: can't create file:" + name, 1};
}

FatalError notARecord() {
    return {"fatal:err :", 1};
}

FatalError addressBack() {
    return {"fatal:address back!", 1};
}

FatalError malformedRecord(int lineNumber, RecordFault fault) {
    return {"fatal:line " + std::to_string(lineNumber) + ": " +
                std::string(recordFaultText[static_cast<std::size_t>(fault)]),
            1};
}

std::string cannotRead(const std::string &name) {
    return "Fatal: can't read file:" + name;
}

std::string cannotWrite(const std::string &name) {
    return "Fatal: can't write file:" + name;
}

} // namespace quillon
