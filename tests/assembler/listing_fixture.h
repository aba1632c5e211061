// Shared pieces of the listing and symbol listing tests: an Assembler state
// filled by hand with its output file in a temporary directory, read back as
// text, and the page header as it must appear in both files.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "run_program.h"
#include "talbrin.h"

namespace listingtest {

// The four header lines of a page: form feed and banner, title, subtitle, empty line.
inline std::string pageHeader(unsigned page, const std::string &title = "",
                              const std::string &subtitle = "") {
    return "\fTalbrin Assembler V01.50  (Zilog Z80 / Hitachi HD64180), page " +
           std::to_string(page) + ".\n" + title + "\n" + subtitle + "\n\n";
}

// A pass-2 Assembler state with a listing file and a symbol file in a temporary directory.
struct ListingState {
    testsupport::TempDir dir;
    std::unique_ptr<talbrin::Assembler> as = std::make_unique<talbrin::Assembler>();

    ListingState() {
        as->pass = 2;
        as->listFile = std::make_unique<talbrin::OutputFile>((dir / "t.LST").string());
        as->symbolFile = std::make_unique<talbrin::OutputFile>((dir / "t.SYM").string());
        std::memcpy(as->defaultArea.name.data(), "_CODE", 5);
        as->areaList = &as->defaultArea;
    }

    // Closes the listing file and returns its whole text.
    std::string listing() {
        as->listFile->close();
        return testsupport::readFile(dir / "t.LST");
    }
    // Closes the symbol file and returns its whole text.
    std::string symbols() {
        as->symbolFile->close();
        return testsupport::readFile(dir / "t.SYM");
    }
};

// An 8-byte name field from text (cut at 8, NUL-padded).
inline talbrin::Name nameOf(const std::string &text) {
    talbrin::Name name{};
    std::memcpy(name.data(), text.data(), std::min<size_t>(text.size(), name.size()));
    return name;
}

} // namespace listingtest
