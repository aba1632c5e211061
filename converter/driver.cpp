// The main sequence: open the input, create and convert the DX image, then,
// if named, create and write the ISX file from the lines the conversion left.
// A file that fails ends the sequence at once; its message is handed back up
// to run, which alone prints and chooses the stream. A fatal condition (or
// running out of memory) closes the output files first, so each keeps what
// was written to it. In the classic form fatal messages go to standard output
// and read or write failures to standard error; in the gnu form every message
// goes to standard error.
#include "driver.h"

#include "diagnostics.h"
#include "hex_reader.h"
#include "image_writer.h"
#include "isx_writer.h"
#include "output_file.h"
#include "quillon.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>
#include <string_view>

namespace quillon {

namespace {

// Opens the input in binary mode; throws "Fatal: can't open file:NAME".
std::FILE *openInput(const Options &options) {
    std::FILE *file = std::fopen(options.inputName.c_str(), "rb");
    if (file == nullptr)
        throw cannotOpen(options.errorFormat, options.inputName, errno);
    return file;
}

// Creates the output file name in slot; throws "Fatal: can't create file:NAME".
OutputFile &createOutput(const Options &options, std::optional<OutputFile> &slot,
                         const std::string &name) {
    OutputFile &file = slot.emplace(name, options.errorFormat);
    if (!file.opened())
        throw cannotCreate(options.errorFormat, name, errno);
    return file;
}

// Closes file; the message of a read failure of the input, else of the file.
std::string finishOutput(const Options &options, InputReader &input, OutputFile &file) {
    std::string written = file.close();
    if (input.failed())
        return cannotRead(options.errorFormat, options.inputName, input.error());
    return written;
}

// Writes the DX image; the message of the file that failed, or "".
std::string convertImage(RunState &state, InputReader &input) {
    OutputFile &dx = createOutput(state.options, state.dx, state.options.dxName);
    if (state.options.binaryMode)
        convertBinary(input, dx);
    else
        convertIntelHex(state, input, dx);
    return finishOutput(state.options, input, dx);
}

// Writes the ISX file; the message of the file that failed, or "".
std::string convertSymbols(RunState &state, InputReader &input) {
    OutputFile &isx = createOutput(state.options, state.isx, *state.options.isxName);
    writeIsxFile(state, input, isx);
    return finishOutput(state.options, input, isx);
}

// Converts the files of state; the message of the file that failed, or "".
std::string convertFiles(RunState &state) {
    InputReader input(openInput(state.options));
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

// The stream of fatal messages: standard output in the classic form.
std::ostream &fatalStream(const Options &options, std::ostream &out, std::ostream &err) {
    return options.errorFormat == ErrorFormat::gnu ? err : out;
}

// The usage error: in the gnu form its cause on standard error, then the
// usage text on standard output.
void printUsageError(const Options &options, std::ostream &out, std::ostream &err) {
    if (options.errorFormat == ErrorFormat::gnu) {
        Message message =
            options.badOption.empty()
                ? Message{Cause::missingFiles, "", 0, 0, {std::to_string(options.fileCount)}}
                : Message{Cause::badErrorFormat, "", 0, 0, {options.badOption}};
        print(err, messageText(ErrorFormat::gnu, message));
    }
    out << usageText;
}

// Does what the command line asks for; the exit status.
int act(RunState &state, std::ostream &out, std::ostream &err) {
    const Options &options = state.options;
    if (options.errorFormat == ErrorFormat::gnu)
        for (const std::string &option : options.noEffect)
            print(err, messageText(ErrorFormat::gnu,
                                   Message{Cause::optionWithoutEffect, "", 0, 0, {option}}));
    switch (options.action) {
    case Action::help:
        out << usageText << longOptionsText;
        return 0;
    case Action::version:
        out << versionLine;
        return 0;
    case Action::usageError:
        printUsageError(options, out, err);
        return 1;
    case Action::convert:
        break;
    }
    std::string failure = convertFiles(state);
    if (failure.empty())
        return 0;
    print(err, failure);
    return 1;
}

} // namespace

int run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    int status = 0;
    RunState state;
    try {
        state.options = parseCommandLine(args);
        status = act(state, out, err);
    } catch (const FatalError &fatal) {
        keepWhatWasWritten(state);
        print(fatalStream(state.options, out, err), fatal.message);
        status = fatal.status;
    } catch (const std::bad_alloc &) {
        keepWhatWasWritten(state);
        print(fatalStream(state.options, out, err), outOfMemoryText(state.options.errorFormat));
        status = 1;
    }
    // A message or text that did not reach its stream fails the run.
    if (!out.flush()) {
        print(err, messageText(state.options.errorFormat,
                               Message{Cause::cannotWriteOutput, "", 0, 0, {}}));
        status = 1;
    }
    if (!err.flush())
        status = 1;
    return status;
}

} // namespace quillon
