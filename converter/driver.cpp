// The main sequence: open the input, create and convert the DX image, then,
// if named, create and write the ISX file from the lines the conversion left.
// A file that fails ends the sequence at once; its message is handed back up
// to runQuillon, which alone prints and chooses the stream.
#include "driver.h"

#include "diagnostics.h"
#include "hex_reader.h"
#include "image_writer.h"
#include "isx_writer.h"
#include "output_file.h"
#include "quillon.h"

#include <cstdio>
#include <exception>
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

// Writes the DX image; the message of the file that failed, or "".
std::string convertImage(RunState &state, InputReader &input) {
    OutputFile dx(state.options.dxName);
    if (!dx.opened())
        throw cannotCreate(state.options.dxName);
    if (state.options.binaryMode)
        convertBinary(input, dx);
    else
        convertIntelHex(state, input, dx);
    if (input.failed())
        return cannotRead(state.options.inputName);
    return dx.close();
}

// Writes the ISX file; the message of the file that failed, or "".
std::string convertSymbols(RunState &state, InputReader &input) {
    OutputFile isx(*state.options.isxName);
    if (!isx.opened())
        throw cannotCreate(*state.options.isxName);
    writeIsxFile(state, input, isx);
    if (input.failed())
        return cannotRead(state.options.inputName);
    return isx.close();
}

// Converts the files of state; the message of the file that failed, or "".
std::string convertFiles(RunState &state) {
    InputReader input(openInput(state.options.inputName));
    std::string failure = convertImage(state, input);
    if (failure.empty() && state.options.isxName)
        failure = convertSymbols(state, input);
    return failure;
}

// Prints message and its line end on stream.
void print(std::ostream &stream, std::string_view message) {
    stream << message << '\n';
}

} // namespace

int runQuillon(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    int status = 0;
    try {
        RunState state;
        state.options = parseCommandLine(args);
        std::string failure = convertFiles(state);
        if (!failure.empty()) {
            print(err, failure);
            status = 1;
        }
    } catch (const FatalError &fatal) {
        print(out, fatal.message);
        status = fatal.status;
    } catch (const std::exception &error) { // out of memory: print without allocating
        out << "Fatal: ";
        print(out, error.what());
        status = 1;
    }
    if (!out.flush()) {
        print(err, "Fatal: can't write standard output");
        status = 1;
    }
    if (!err.flush())
        status = 1;
    return status;
}

} // namespace quillon
