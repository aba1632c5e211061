// In-process harness for the translator units: a Compiler whose source
// stream holds given bytes and whose output and console streams are memory
// buffers, so a test can feed source text and compare whole outputs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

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
        out_ = open_memstream(&outBuf_, &outSize_);
        con_ = open_memstream(&conBuf_, &conSize_);
        c.console = con_;
        c.translatedName = "prog.m";
        morvel::resetReader(c, in_);
        morvel::resetOutput(c, out_, "prog.m");
    }
    ~TranslatorHarness() {
        std::fclose(in_);
        std::fclose(out_);
        std::fclose(con_);
        std::free(outBuf_);
        std::free(conBuf_);
    }
    TranslatorHarness(const TranslatorHarness &) = delete;
    TranslatorHarness &operator=(const TranslatorHarness &) = delete;

    // Everything written to the output stream so far.
    std::string output() {
        std::fflush(out_);
        return std::string(outBuf_, outSize_);
    }
    // Everything written to the console (error lines) so far.
    std::string console() {
        std::fflush(con_);
        return std::string(conBuf_, conSize_);
    }

    morvel::Compiler c; // the run state under test

  private:
    std::FILE *in_ = nullptr;
    std::FILE *out_ = nullptr;
    std::FILE *con_ = nullptr;
    char *outBuf_ = nullptr;
    std::size_t outSize_ = 0;
    char *conBuf_ = nullptr;
    std::size_t conSize_ = 0;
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
