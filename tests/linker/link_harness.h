// In-process links for the unit tests: REL texts are read as object files
// and linked by the library, so each test sees the run state, the messages
// and the output texts (written to a scratch folder and read back).
#pragma once

#include "command_line.h"
#include "hex_writer.h"
#include "link.h"
#include "map_writer.h"
#include "output_file.h"
#include "rel_reader.h"
#include "run_program.h"
#include "veslin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace linktest {

// One object file: its name and its text.
struct ObjectText {
    std::string fileName;
    std::string text;
};

// Reads every text as an object file, without linking.
inline std::unique_ptr<veslin::Linker> read(const std::vector<ObjectText> &objects,
                                            const veslin::Options &options = {}) {
    auto linker = std::make_unique<veslin::Linker>();
    linker->options = options;
    for (const ObjectText &object : objects) {
        veslin::Module module;
        module.fileName = object.fileName;
        linker->modules.push_back(std::move(module));
        readObjectText(*linker, static_cast<std::uint32_t>(linker->modules.size() - 1),
                       object.text);
    }
    return linker;
}

// Reads every text as an object file and, when all read cleanly, links them.
inline std::unique_ptr<veslin::Linker> link(const std::vector<ObjectText> &objects,
                                            const veslin::Options &options = {}) {
    auto linker = read(objects, options);
    if (linker->errors.empty())
        linkModules(*linker);
    return linker;
}

// The messages of a run as one text, a line each.
inline std::string messages(const veslin::Linker &linker) {
    std::string text;
    for (const std::string &message : linker.errors)
        text += message + "\n";
    return text;
}

// What write puts into an output file, read back from a scratch folder.
template <class Write> std::string outputOf(Write write) {
    testsupport::TempDir dir;
    veslin::OutputFile file((dir / "out").string());
    write(file);
    EXPECT_EQ(file.close(), "");
    return testsupport::readFile(dir / "out");
}

// The HEX file of a link.
inline std::string hexOf(const veslin::Linker &linker) {
    return outputOf([&](veslin::OutputFile &file) { writeHex(linker, file); });
}

// The map file of a link.
inline std::string mapOf(const veslin::Linker &linker) {
    return outputOf([&](veslin::OutputFile &file) { writeMap(linker, file); });
}

// Lines joined with line feeds, each ending in one.
inline std::string lines(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string &part : parts)
        text += part + "\n";
    return text;
}

// A hexadecimal object file from its lines after the H line; the H line's
// counts are those of the A and S lines given.
inline std::string relText(std::initializer_list<std::string> body) {
    std::size_t areas = 0;
    std::size_t symbols = 0;
    std::string text;
    for (const std::string &line : body) {
        areas += line.rfind("A ", 0) == 0 ? 1 : 0;
        symbols += line.rfind("S ", 0) == 0 ? 1 : 0;
        text += line + "\n";
    }
    char header[80];
    std::snprintf(header, sizeof header, "XL\nH %zX areas %zX global symbols\n", areas, symbols);
    return header + text;
}

// Options with the -a placements given as "AREA=ADDR".
inline veslin::Options placed(std::initializer_list<std::string> placements) {
    veslin::Options options;
    for (const std::string &text : placements) {
        std::size_t equals = text.find('=');
        options.placements.push_back(
            {text, text.substr(0, equals), *veslin::parseAddress(text.substr(equals + 1))});
    }
    return options;
}

} // namespace linktest
