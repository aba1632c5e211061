// In-process harness for the translator units: a Compiler reading given
// source text, whose output and console streams are string streams, so a
// test can feed source text and compare whole outputs.
#pragma once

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
        c.translatedName = "prog.m";
        morvel::startSource(c, std::string(source));
        morvel::resetOutput(c, &out_, "prog.m");
    }

    // Everything written to the output stream so far, after what was queued.
    std::string output() {
        morvel::writePending(c);
        return out_.str();
    }
    // Everything written to the console (error lines) so far, after what was queued.
    std::string console() {
        morvel::writePending(c);
        return console_.str();
    }

  private:
    std::ostringstream out_;
    std::ostringstream console_;
    std::ostringstream errors_;

  public:
    morvel::Compiler c{console_, errors_}; // the run state under test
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
