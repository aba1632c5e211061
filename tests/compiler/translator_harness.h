// In-process harness for the translator units: a Compiler whose source
// stream holds given bytes and whose output and console streams are string
// streams, so a test can feed source text and compare whole outputs.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "diagnostics.h"
#include "morvel.h"
#include "output_writer.h"
#include "tokenizer.h"

namespace morveltest {

// One translator run over source text, named prog.m.
class TranslatorHarness {
  public:
    explicit TranslatorHarness(std::string_view source = {}) {
        in_ = std::tmpfile();
        if (!source.empty())
            std::fwrite(source.data(), 1, source.size(), in_);
        std::rewind(in_);
        c.translatedName = "prog.m";
        morvel::resetReader(c, in_);
        morvel::resetOutput(c, nullptr, &out_, "prog.m");
    }
    ~TranslatorHarness() { std::fclose(in_); }
    TranslatorHarness(const TranslatorHarness &) = delete;
    TranslatorHarness &operator=(const TranslatorHarness &) = delete;

    // Everything written to the output stream so far.
    std::string output() const { return out_.str(); }
    // Everything written to the console (error lines) so far.
    std::string console() const { return console_.str(); }

  private:
    std::FILE *in_ = nullptr;
    std::ostringstream out_;
    std::ostringstream console_;
    std::ostringstream errors_;

  public:
    morvel::Compiler c{morvel::Options{}, console_, errors_}; // the run state under test
};

// The FatalError that call throws; a test failure when it throws none.
template <typename Call> morvel::FatalError thrownFatal(Call call) {
    try {
        call();
    } catch (const morvel::FatalError &fatal) {
        return fatal;
    }
    ADD_FAILURE() << "no FatalError was thrown";
    return {"", 0};
}

} // namespace morveltest
