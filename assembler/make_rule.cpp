// Make rule: written in one piece through an OutputFile; a name the rule
// cannot hold is a fatal error, since a rule that make reads otherwise than
// it was meant would hide an input.
#include "make_rule.h"

#include <cstdio>

#include "diagnostics.h"
#include "talbrin.h"

namespace talbrin {

namespace {

// A name make cannot read back from a rule.
bool refusedName(std::string_view name) {
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '\t' || c == '\n' || c == '\r')
            return true;
        if (c == ':' && i + 1 < name.size() && name[i + 1] == ' ')
            return true;
    }
    return false;
}

void appendEscaped(std::string &text, std::string_view name) {
    for (char c : name) {
        if (c == ' ' || c == '#')
            text += '\\';
        else if (c == '$')
            text += '$';
        text += c;
    }
}

// The name of an output file: the first source's name as opened, its last
// component cut at its first ".", then "." and ext.
std::string outputNameOf(const std::string &source, const char *ext) {
    size_t slash = source.rfind('/');
    size_t dot = source.find('.', slash == std::string::npos ? 0 : slash + 1);
    return source.substr(0, dot) + "." + ext;
}

} // namespace

void OpenedInputs::add(const std::string &name) {
    if (seen_.insert(name).second)
        names_.push_back(name);
}

void recordInput(Assembler &as, const std::string &name) {
    if (!as.options.makeRuleFile.empty())
        as.openedInputs.add(name);
}

std::string makeRuleText(const std::vector<std::string> &targets,
                         const std::vector<std::string> &prerequisites, size_t sources,
                         std::string &refused) {
    for (const auto *names : {&targets, &prerequisites})
        for (const std::string &name : *names)
            if (refusedName(name)) {
                refused = name;
                return "";
            }
    std::string text;
    for (const std::string &target : targets) {
        if (!text.empty())
            text += ' ';
        appendEscaped(text, target);
    }
    text += ':';
    for (const std::string &name : prerequisites) {
        text += ' ';
        appendEscaped(text, name);
    }
    text += '\n';
    for (size_t i = sources; i < prerequisites.size(); ++i) {
        appendEscaped(text, prerequisites[i]);
        text += ":\n";
    }
    return text;
}

void writeMakeRule(Assembler &as) {
    const std::string &ruleFile = as.options.makeRuleFile;
    if (ruleFile.empty())
        return;
    const std::vector<std::string> &inputs = as.openedInputs.names();
    std::vector<std::string> targets;
    if (as.objectFile)
        targets.push_back(outputNameOf(inputs.front(), "REL"));
    if (as.listFile)
        targets.push_back(outputNameOf(inputs.front(), "LST"));
    if (as.symbolFile)
        targets.push_back(outputNameOf(inputs.front(), "SYM"));
    if (targets.empty())
        targets.push_back(outputNameOf(inputs.front(), "REL"));
    // The sources were opened before any include file: they come first.
    size_t sources = 0;
    for (int i = 0; i <= as.lastInput; ++i)
        if (sources < inputs.size() &&
            inputs[sources] == as.inputFiles[static_cast<size_t>(i)]->name())
            ++sources;
    std::string refused;
    std::string text = makeRuleText(targets, inputs, sources, refused);
    if (!refused.empty())
        throw FatalError{ruleFile + ": cannot write " + quoteWord(refused) +
                             " in a make rule (a TAB, a line end or ': ' in a name).",
                         1};
    OutputFile file(ruleFile);
    if (!file.opened())
        throw FatalError{ruleFile + ": cannot create.", 1};
    file.write(text);
    std::string lost = file.close();
    if (!lost.empty())
        throw FatalError{lost, 1};
}

void removeMakeRule(const std::string &file) {
    if (!file.empty())
        std::remove(file.c_str());
}

} // namespace talbrin
