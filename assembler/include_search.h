// Where .include and .incbin find their files: the name as written first
// (relative to the working directory, or absolute), so that a source finds
// every file where it always has; only when that finds nothing, and the name
// is relative, beside the file that holds the line, then in each -I
// directory in command-line order. The first candidate that exists is taken.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talbrin {

struct Assembler;

// What counts as found: any file that exists (.include), or only a regular
// file (.incbin, which reads nothing else).
enum class IncludeKind { Text, Binary };

// The path to open for name: the first candidate that exists, or the name
// as written when none does (its open then fails with the reason of the
// name as written). includingFile is the name by which the file holding the
// line was opened; a candidate is DIR, a "/" unless DIR ends in one, and name.
std::string findInclude(std::string_view name, std::string_view includingFile,
                        const std::vector<std::string> &dirs, IncludeKind kind);

// The file where the current line's text stands: the file it was read from,
// or, for a line of an expansion, the file of the definition.
const std::string &lineTextFile(const Assembler &as);

// The path for an .include or .incbin of name on the current line.
std::string findIncludeOfLine(const Assembler &as, std::string_view name, IncludeKind kind);

} // namespace talbrin
