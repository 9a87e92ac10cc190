// The preprocessing pass and the reading of included files. The pass walks
// a text position by position, past blanks, comments and string literals,
// and acts on the directives it finds: #define enters a name into the
// #define table, #include and #external read the named file, preprocess it
// and read its declarations before the walk goes on. The main pass reads
// included files through the same routine and compiles them in place.
#ifndef ORBELIN_ENGINE_COMPILER_PREPROCESSOR_H
#define ORBELIN_ENGINE_COMPILER_PREPROCESSOR_H

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/compiler/source_reader.h"

namespace engine::compiler {

// Includes nest at most this deep: beyond it a chain of files that include
// each other under different spellings of a name still ends.
constexpr int32_t kMaxIncludeDepth = 32;

enum class IncludePass {
    kPreprocess,  // preprocess the file and read its declarations; free its text
    kMain,        // compile the file in place; the include chain keeps its text
};

// Marks a file as being read for as long as the object lives, so that an
// include of it from inside is refused.
class ActiveFile {
public:
    explicit ActiveFile(std::string_view name);
    ActiveFile(const ActiveFile&) = delete;
    ActiveFile& operator=(const ActiveFile&) = delete;
    ~ActiveFile();
};

// The preprocessing pass over one text, from its start.
void Preprocess(SourceCursor& cursor);

// Reads the file name behind #include or #external (the cursor stands past
// the keyword): "name", 'name', <name> or a bare name up to a blank or the
// line end. Raises 2 for a quoted or bracketed name not closed on its line,
// and in the main pass for a blank or tab inside one.
std::string ReadIncludeName(SourceCursor& cursor, IncludePass pass);

// Reads the file an #include (kFileIncluded) or #external (kFileExternal)
// names and runs the pass over it with the state of the including file set
// aside and restored afterwards: the file path, the source text, the scope
// number, the module flag, the current entries of both file lists and the
// line. A "pqc" archive stands for its first script entry. When an error
// unwinds from inside, scriptPath and the line stay those of the place that
// failed, for the report.
//
// Raises 47 when the file cannot be found (in the information compile also
// for a name that only the network could give), 1 when there is no memory,
// and 1 with a text when a file would include itself, when includes nest
// deeper than kMaxIncludeDepth or when the file lists are full.
void IncludeFile(const std::string& name, uint8_t flags, IncludePass pass);

}  // namespace engine::compiler

#endif
