// The main sequence: open the input, create and convert the DX image, then,
// if named, create and write the ISX file from the lines the conversion left.
// A file that fails ends the sequence at once; its message is handed back up
// to run, which alone prints and chooses the stream. A fatal condition (or
// running out of memory) closes the output files first, so each keeps what
// was written to it.
#include "driver.h"

#include "diagnostics.h"
#include "hex_reader.h"
#include "image_writer.h"
#include "isx_writer.h"
#include "output_file.h"
#include "quillon.h"

#include <cstdio>
#include <new>
#include <optional>
#include <string_view>

namespace quillon {

namespace {

// Opens the input in binary mode; throws "Fatal: can't open file:NAME".
std::FILE *openInput(const std::string &name) {
    std::FILE *file = std::fopen(name.c_str(), "rb");
    if (file == nullptr)
        throw cannotOpen(name);
    return file;
}

// Creates the output file name in slot; throws "Fatal: can't create file:NAME".
OutputFile &createOutput(std::optional<OutputFile> &slot, const std::string &name) {
    OutputFile &file = slot.emplace(name);
    if (!file.opened())
        throw cannotCreate(name);
    return file;
}

// Closes file; the message of a read failure of the input, else of the file.
std::string finishOutput(RunState &state, InputReader &input, OutputFile &file) {
    std::string written = file.close();
    if (input.failed())
        return cannotRead(state.options.inputName);
    return written;
}

// Writes the DX image; the message of the file that failed, or "".
std::string convertImage(RunState &state, InputReader &input) {
    OutputFile &dx = createOutput(state.dx, state.options.dxName);
    if (state.options.binaryMode)
        convertBinary(input, dx);
    else
        convertIntelHex(state, input, dx);
    return finishOutput(state, input, dx);
}

// Writes the ISX file; the message of the file that failed, or "".
std::string convertSymbols(RunState &state, InputReader &input) {
    OutputFile &isx = createOutput(state.isx, *state.options.isxName);
    writeIsxFile(state, input, isx);
    return finishOutput(state, input, isx);
}

// Converts the files of state; the message of the file that failed, or "".
std::string convertFiles(RunState &state) {
    InputReader input(openInput(state.options.inputName));
    std::string failure = convertImage(state, input);
    if (failure.empty() && state.options.isxName)
        failure = convertSymbols(state, input);
    return failure;
}

// Closes the output files still open after a fatal condition: each keeps
// what was written to it; the fatal message is what the run reports.
void keepWhatWasWritten(RunState &state) {
    for (std::optional<OutputFile> *file : {&state.dx, &state.isx})
        if (*file && (*file)->opened())
            (void)(*file)->close();
}

// Prints message and its line end on stream.
void print(std::ostream &stream, std::string_view message) {
    stream << message << '\n';
}

} // namespace

int run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    int status = 0;
    RunState state;
    try {
        state.options = parseCommandLine(args);
        std::string failure = convertFiles(state);
        if (!failure.empty()) {
            print(err, failure);
            status = 1;
        }
    } catch (const FatalError &fatal) {
        keepWhatWasWritten(state);
        print(out, fatal.message);
        status = fatal.status;
    } catch (const std::bad_alloc &) {
        keepWhatWasWritten(state);
        print(out, "Fatal: out of memory");
        status = 1;
    }
    // A message that did not reach its stream fails the run.
    if (!out.flush()) {
        print(err, "Fatal: can't write standard output");
        status = 1;
    }
    if (!err.flush())
        status = 1;
    return status;
}

} // namespace quillon
