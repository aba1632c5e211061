// Include search: candidates are tested with stat, so a name that exists but
// cannot be opened stops the search there and its open reports the fault.
#include "include_search.h"

#include <sys/stat.h>

#include "talbrin.h"

namespace talbrin {

namespace {

bool exists(const std::string &path, IncludeKind kind) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    return kind == IncludeKind::Text || S_ISREG(info.st_mode);
}

// DIR, a "/" unless DIR ends in one, then name.
std::string inDirectory(std::string_view dir, std::string_view name) {
    std::string path(dir);
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

} // namespace

std::string findInclude(std::string_view name, std::string_view includingFile,
                        const std::vector<std::string> &dirs, IncludeKind kind) {
    std::string asWritten(name);
    if (name.empty() || name[0] == '/' || exists(asWritten, kind))
        return asWritten;
    // The including file's directory; a file without one stands in the
    // working directory, where the name as written was looked for already.
    size_t slash = includingFile.rfind('/');
    if (slash != std::string_view::npos) {
        std::string beside = inDirectory(includingFile.substr(0, slash + 1), name);
        if (exists(beside, kind))
            return beside;
    }
    for (const std::string &dir : dirs) {
        std::string candidate = inDirectory(dir, name);
        if (exists(candidate, kind))
            return candidate;
    }
    return asWritten;
}

const std::string &lineTextFile(const Assembler &as) {
    const MacroState &m = as.macros;
    if (m.lineExpanded && m.depth > 0)
        return m.frames[m.depth - 1].block->file;
    if (as.includeTop >= 0)
        return as.includeStack[static_cast<size_t>(as.includeTop)]->name();
    if (as.currentInput <= as.lastInput && as.inputFiles[static_cast<size_t>(as.currentInput)])
        return as.inputFiles[static_cast<size_t>(as.currentInput)]->name();
    static const std::string noFile; // a line given to the assembler by a test
    return noFile;
}

std::string findIncludeOfLine(const Assembler &as, std::string_view name, IncludeKind kind) {
    return findInclude(name, lineTextFile(as), as.options.includeDirs, kind);
}

} // namespace talbrin
