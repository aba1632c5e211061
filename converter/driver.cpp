// Options come before the first argument that does not begin with "-": the
// letter after "-" names the option and the rest is its value; -b selects the
// binary copy, -s<start> sets the start address, any other letter is accepted
// and does nothing. Then: input, DX image, and, if named, the ISX file.
#include "driver.h"

#include "hex_reader.h"
#include "image_writer.h"
#include "isx_writer.h"
#include "output_file.h"

#include <exception>

namespace quillon {

namespace {

// Applies one option argument ("-" followed by a letter and its value).
void applyOption(const std::string &option, RunState &state) {
    char letter = option.size() > 1 ? option[1] : '\0';
    if (letter == 'b')
        state.binaryMode = true;
    else if (letter == 's')
        state.startAddress = scanHex(option, 2);
}

// Opens the input in binary mode; throws "Fatal: can't open file:<name>".
std::FILE *openInput(const std::string &name) {
    std::FILE *file = std::fopen(name.c_str(), "rb");
    if (file == nullptr)
        throw FatalError{"Fatal: can't open file:" + name + "\n"};
    return file;
}

} // namespace

void parseCommandLine(const std::vector<std::string> &args, RunState &state) {
    std::size_t next = 0;
    while (next < args.size() && !args[next].empty() && args[next][0] == '-')
        applyOption(args[next++], state);
    if (args.size() - next < 2)
        throw FatalError{std::string(usageText)};
    state.inputName = args[next];
    state.dxName = args[next + 1];
    if (args.size() - next > 2)
        state.isxName = args[next + 2]; // further arguments are ignored
}

void convertFiles(RunState &state) {
    InputReader input(openInput(state.inputName), state.inputName);
    {
        OutputFile dx(state.dxName);
        if (state.binaryMode)
            convertBinary(state, input, dx);
        else
            convertIntelHex(state, input, dx);
        state.imageDescriptor = imageDescriptor(state);
        dx.close();
    }
    if (state.isxName) {
        OutputFile isx(*state.isxName);
        writeIsxFile(state, input, isx);
        isx.close();
    }
}

// The one place where the run ends: every FatalError is printed here.
int runQuillon(const std::vector<std::string> &args, std::FILE *messages, std::FILE *errors) {
    try {
        RunState state;
        parseCommandLine(args, state);
        convertFiles(state);
        return 0;
    } catch (const FatalError &fatal) {
        std::FILE *stream = fatal.stream == MessageStream::errors ? errors : messages;
        std::fwrite(fatal.message.data(), 1, fatal.message.size(), stream);
        return fatal.status;
    } catch (const std::exception &error) { // out of memory
        std::fprintf(messages, "Fatal: %s\n", error.what());
        return 1;
    }
}

} // namespace quillon
