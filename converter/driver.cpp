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
    if (file == nullptr) throw FatalError("Fatal: can't open file:" + name);
    return file;
}

} // namespace

bool parseCommandLine(const std::vector<std::string> &args, RunState &state) {
    std::size_t next = 0;
    while (next < args.size() && !args[next].empty() && args[next][0] == '-')
        applyOption(args[next++], state);
    if (args.size() - next < 2) return false;
    state.inputName = args[next];
    state.dxName = args[next + 1];
    if (args.size() - next > 2) state.isxName = args[next + 2]; // further arguments are ignored
    return true;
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

int runQuillon(const std::vector<std::string> &args, std::FILE *messages, std::FILE *errors) {
    RunState state;
    if (!parseCommandLine(args, state)) {
        std::fwrite(usageText.data(), 1, usageText.size(), messages);
        return 1;
    }
    try {
        convertFiles(state);
    } catch (const WriteError &error) {
        std::fprintf(errors, "%s\n", error.what());
        return 1;
    } catch (const FatalError &error) {
        std::fprintf(messages, "%s\n", error.what());
        return 1;
    } catch (const std::exception &error) {
        std::fprintf(messages, "Fatal: %s\n", error.what());
        return 1;
    }
    return 0;
}

} // namespace quillon
