#include "engine/compiler/preprocessor.h"

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/compiler/compile_context.h"
#include "engine/compiler/compiler.h"
#include "engine/compiler/compiler_seam.h"
#include "engine/compiler/declarations.h"
#include "engine/compiler/define_table.h"
#include "engine/compiler/source_reader.h"
#include "engine/core/engine_core.h"
#include "engine/core/file_lists.h"
#include "engine/support/support.h"
#include "system/system.h"

namespace engine::compiler {

namespace {

constexpr const char* kDefineKeyword = "#define";
constexpr const char* kIncludeKeyword = "#include";
constexpr const char* kExternalKeyword = "#external";

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

void SkipBlanks(SourceCursor& cursor) {
    while (IsBlank(cursor.Peek())) ++cursor.position;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (FoldLetter(text[i]) != prefix[i]) return false;
    }
    return true;
}

// The extension after the last "." of the file name, compared without case.
bool HasExtension(std::string_view name, std::string_view extension) {
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return false;
    const size_t separator = name.find_last_of("/\\");
    if (separator != std::string_view::npos && separator > dot) return false;
    const std::string_view tail = name.substr(dot + 1);
    return tail.size() == extension.size() && StartsWithNoCase(tail, extension);
}

// A name the cache would fetch from the network (a URL), or a share of
// another machine, which the file system would reach over the network.
bool IsRemoteName(std::string_view name) {
    if (StartsWithNoCase(name, "http://") || StartsWithNoCase(name, "https://")) return true;
    return name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1]);
}

// The form in which names of files being read are compared: letters folded,
// one kind of separator, no leading "./".
std::string ActiveKey(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    for (char c : name) key += c == '\\' ? '/' : FoldLetter(c);
    while (key.size() > 2 && key[0] == '.' && key[1] == '/') key.erase(0, 2);
    return key;
}

// The first entry of the archive that holds a script, or "".
std::string FirstScriptEntry(PqArchive* archive) {
    const int32_t count = PQDFileGetEntryCount(archive);
    for (int32_t i = 0; i < count; ++i) {
        const char* entry = PQDFileGetEntryName(archive, i);
        if (entry == nullptr) continue;
        for (std::string_view extension : {"pqs", "pqv", "pq", "pqb"}) {
            if (HasExtension(entry, extension)) return entry;
        }
    }
    return {};
}

struct ArchiveCloser {
    void operator()(PqArchive* archive) const { ClosePQDFile(archive); }
};

struct BlockFree {
    void operator()(void* block) const { FreeBlock(block); }
};

// Frees the included text, however the include ends, unless the include
// chain has taken it.
class IncludedSource {
public:
    explicit IncludedSource(char* text) : loaded_(text) {}
    IncludedSource(const IncludedSource&) = delete;
    IncludedSource& operator=(const IncludedSource&) = delete;
    ~IncludedSource() {
        if (!chained_) Free(loaded_);
    }

    void GiveToChain() { chained_ = true; }

private:
    // The file-name list must not keep pointing at a freed text.
    static void Free(char* text) {
        ForgetSourceText(text);
        FreeBlock(text);
    }

    char* loaded_;
    bool chained_ = false;
};

void AppendToIncludeChain(IncludeRecord* record) {
    IncludeRecord** link = &State().includeChain;
    while (*link != nullptr) link = &(*link)->includeChain;
    *link = record;
}

[[noreturn]] void RaiseFileListsFull() {
    RaiseLimitReached("Too many files for the file lists");
}

// The loader records the file in both lists, but a full list records
// nothing and leaves another file current.
void CheckFileRecorded(const std::string& listedName) {
    const EngineState& s = State();
    if (s.fileTable == nullptr ||
        support::CompareTextNoCase(s.fileTable + s.currentFileOffset, s.scriptPath) != 0)
        RaiseFileListsFull();
    if (s.includedFiles == nullptr ||
        support::CompareTextNoCase(s.includedFiles + s.currentIncludedOffset + 1, listedName.c_str()) != 0)
        RaiseFileListsFull();
}

void CheckIncludeAllowed(const std::string& name) {
    const CompileContext& context = Context();
    if (name.empty() || name.size() >= size_t{kPqPathSize}) RaiseError(kErrorFileNotFound);
    if (context.localOnly && IsRemoteName(name)) RaiseError(kErrorFileNotFound);
    const std::string key = ActiveKey(name);
    for (const std::string& active : context.activeFiles) {
        if (active == key) RaiseLimitReached("File includes itself: " + name);
    }
    if (static_cast<int32_t>(context.activeFiles.size()) > kMaxIncludeDepth) {
        RaiseLimitReached("Included files nested too deep (at most " + std::to_string(kMaxIncludeDepth) +
                          ")");
    }
}

void DefineDirective(SourceCursor& cursor) {
    cursor.position += static_cast<int32_t>(std::strlen(kDefineKeyword));
    SkipBlanks(cursor);
    if (!IsNameStart(cursor.Peek())) RaiseError(kErrorDefineWithoutName);
    const int32_t nameStart = cursor.position;
    while (IsDefineNameCharacter(cursor.Peek())) ++cursor.position;
    const std::string_view name(cursor.text + nameStart, static_cast<size_t>(cursor.position - nameStart));
    if (name.size() > size_t{kMaxDefineNameLength} || FindDefineNamed(name) != nullptr) {
        RaiseError(kErrorDefineTwice);
    }
    SkipBlanks(cursor);
    const int32_t valueStart = cursor.position;
    SkipToLineEnd(cursor);
    const int32_t valueLength = std::min(cursor.position - valueStart, kMaxDefineValueLength);
    if (valueLength == 0) RaiseError(kErrorDefineWithoutValue);
    DefineEntry* entry = InsertDefine(name);
    std::memcpy(entry->value, cursor.text + valueStart, static_cast<size_t>(valueLength));
}

void IncludeDirective(SourceCursor& cursor, const char* keyword, uint8_t flags) {
    cursor.position += static_cast<int32_t>(std::strlen(keyword));
    const std::string name = ReadIncludeName(cursor, IncludePass::kPreprocess);
    SkipBlanks(cursor);
    IncludeFile(name, flags, IncludePass::kPreprocess);
}

// A string literal is passed over as a whole, so nothing inside it is taken
// for a comment or a directive. It ends at its quote or at the line end;
// the compile of the statement reports a literal left open.
void SkipLiteral(SourceCursor& cursor) {
    const char quote = cursor.Peek();
    ++cursor.position;
    for (char c = cursor.Peek(); c != '\0' && !IsLineEnd(c); c = cursor.Peek()) {
        ++cursor.position;
        if (c == quote) return;
    }
}

// Whether the pass must look at c: a line end or a comment for Skip, a
// directive, a quote or the end of the text. Any other character is passed
// over, blanks too, as Skip would pass over them.
constexpr bool EndsPlainRun(char c) {
    switch (c) {
        case '\0':
        case '\r':
        case '\n':
        case ';':
        case '/':
        case '#':
        case '"':
        case '\'':
            return true;
        default:
            return false;
    }
}

// EndsPlainRun by character: the pass asks it of nearly every character of
// a script.
constexpr std::array<bool, 256> kEndsPlainRun = [] {
    std::array<bool, 256> ends{};
    for (size_t c = 0; c < ends.size(); ++c) ends[c] = EndsPlainRun(static_cast<char>(c));
    return ends;
}();

// Moves past the characters from the one after the cursor's up to the next
// that ends a plain run, or to the end of the text.
void SkipPlainRun(SourceCursor& cursor) {
    const char* const text = cursor.text;
    int32_t at = cursor.position + 1;
    while (at < cursor.length && !kEndsPlainRun[static_cast<unsigned char>(text[at])]) ++at;
    cursor.position = at;
}

}  // namespace

ActiveFile::ActiveFile(std::string_view name) {
    Context().activeFiles.push_back(ActiveKey(name));
}

ActiveFile::~ActiveFile() {
    Context().activeFiles.pop_back();
}

void Preprocess(SourceCursor& cursor) {
    g_compilerLineIndex = 0;
    // A statement begins the text and each line: only there does "<<" or
    // output() open a block, as in the main pass.
    bool atStatement = true;
    for (;;) {
        const int32_t lineIndex = g_compilerLineIndex;
        Skip(cursor);
        if (g_compilerLineIndex != lineIndex) atStatement = true;
        const char c = cursor.Peek();
        if (c == '\0') return;
        if (atStatement && OpensOutputBlock(cursor)) {
            SkipOutputBlock(cursor);
            continue;
        }
        atStatement = false;
        if (c == '#' && KeywordMatch(cursor.Here(), kDefineKeyword)) {
            DefineDirective(cursor);
        } else if (c == '#' && KeywordMatch(cursor.Here(), kIncludeKeyword)) {
            IncludeDirective(cursor, kIncludeKeyword, kFileIncluded);
        } else if (c == '#' && KeywordMatch(cursor.Here(), kExternalKeyword)) {
            IncludeDirective(cursor, kExternalKeyword, kFileExternal);
        } else if (IsQuote(c)) {
            SkipLiteral(cursor);
        } else {
            SkipPlainRun(cursor);
        }
    }
}

std::string ReadIncludeName(SourceCursor& cursor, IncludePass pass) {
    SkipBlanks(cursor);
    const char open = cursor.Peek();
    if (IsQuote(open) || open == '<') {
        const char close = open == '<' ? '>' : open;
        ++cursor.position;
        SkipBlanks(cursor);
        const int32_t start = cursor.position;
        for (char c = cursor.Peek(); c != close; c = cursor.Peek()) {
            if (c == '\0' || IsLineEnd(c)) RaiseError(kErrorSyntax);
            if (IsBlank(c) && pass == IncludePass::kMain) RaiseError(kErrorSyntax);
            ++cursor.position;
        }
        std::string name(cursor.text + start, static_cast<size_t>(cursor.position - start));
        ++cursor.position;
        return name;
    }
    const int32_t start = cursor.position;
    for (char c = cursor.Peek(); c != '\0' && !IsBlank(c) && !IsLineEnd(c); c = cursor.Peek())
        ++cursor.position;
    return std::string(cursor.text + start, static_cast<size_t>(cursor.position - start));
}

void IncludeFile(const std::string& name, uint8_t flags, IncludePass pass) {
    CheckIncludeAllowed(name);
    const ActiveFile active(name);
    CompileContext& context = Context();
    EngineState& s = State();

    std::string fileName = name;
    std::unique_ptr<PqArchive, ArchiveCloser> archive;
    if (HasExtension(name, "pqc")) {
        if (pass == IncludePass::kPreprocess && RegisterIncludedFile(name.c_str(), kFileIncluded) == nullptr)
            RaiseFileListsFull();
        archive.reset(OpenPQDFile(name.c_str()));
        std::string entry = archive ? FirstScriptEntry(archive.get()) : std::string();
        if (!entry.empty() && entry.size() < size_t{kPqPathSize}) {
            fileName = std::move(entry);
            flags |= kFileCompressed;
        } else {
            archive.reset();
        }
    }

    // The including file's state, restored from here when the include ends.
    std::unique_ptr<IncludeRecord, BlockFree> record(
        static_cast<IncludeRecord*>(AllocateOrRaise(static_cast<int32_t>(sizeof(IncludeRecord)))));
    std::memcpy(static_cast<void*>(record.get()), &s, sizeof(EngineState));
    IncludeRecord* const saved = record.get();
    const int32_t savedLine = g_compilerLineIndex;

    // scriptPath names the file being compiled, also for an error while it loads.
    CopyPath(s.scriptPath, fileName);
    const IncludedText loaded = LoadIncludedFile(s.scriptPath, flags);
    IncludedSource source(loaded.text);
    archive.reset();  // the entry's text is loaded; the archive is no longer needed
    CheckFileRecorded(fileName);
    char* const text = loaded.text;
    const int32_t length = loaded.length;
    if (pass == IncludePass::kMain) {
        // Nodes point into the text, so the chain keeps it with the record
        // until the compiled program is released.
        record->sourceText = text;
        record->sourceLength = length;
        record->includeChain = nullptr;
        AppendToIncludeChain(record.release());
        source.GiveToChain();
    }

    s.compileMode = HasExtension(fileName, "pqm") ? 2 : 1;
    s.moduleNumber = ++context.fileCounter;
    SourceCursor cursor = CursorOver(text, length);
    if (pass == IncludePass::kPreprocess) {
        Preprocess(cursor);
        SourceCursor declarations = CursorOver(text, length);
        DeclarationPass(declarations);
    } else {
        g_compilerLineIndex = 0;
        MainPass(cursor);
    }

    std::memcpy(s.scriptPath, saved->scriptPath, sizeof s.scriptPath);
    s.moduleNumber = saved->moduleNumber;
    s.compileMode = saved->compileMode;
    s.currentFileOffset = saved->currentFileOffset;
    s.currentIncludedOffset = saved->currentIncludedOffset;
    g_compilerLineIndex = savedLine;
}

}  // namespace engine::compiler
