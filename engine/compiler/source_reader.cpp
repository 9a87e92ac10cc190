#include "engine/compiler/source_reader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "engine/compiler/compile_context.h"
#include "engine/compiler/define_table.h"
#include "engine/compiler/string_pool.h"
#include "engine/core/engine_core.h"
#include "engine/support/support.h"

namespace engine::compiler {

namespace {

// Expansion nests at most this deep: a statement line and 16 levels of
// #define values inside it.
constexpr int32_t kMaxExpansionNesting = 16;
constexpr int32_t kExpansionScratchBytes = 1024;
// A value may expand to nothing (a comment), so neither the output nor the
// nesting limit bounds how much #define text one line reads. This does, far
// above what any script needs: a statement line may read this many
// characters of values, or four times its capacity when that is more.
constexpr int32_t kMinExpansionBudget = 65536;

constexpr bool IsSigil(char c) {
    return c == '!' || c == '$' || c == '%' || c == '.' || c == '@';
}

constexpr bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

// What the statement-line reader does with a character, looked up once.
enum class CharClass : uint8_t {
    kOther,
    kEnd,        // NUL, CR, LF
    kBlank,      // blank, tab
    kSemicolon,  // a comment to the line end
    kSlash,      // perhaps a comment
    kQuote,      // a string literal
    kName,       // IsNameCharacter
    kBrace,      // "{" and "}": in #define names only
    kSigil,      // IsSigil
};

constexpr CharClass ClassFor(char c) {
    if (c == '\0' || IsLineEnd(c)) return CharClass::kEnd;
    if (IsBlank(c)) return CharClass::kBlank;
    if (c == ';') return CharClass::kSemicolon;
    if (c == '/') return CharClass::kSlash;
    if (IsQuote(c)) return CharClass::kQuote;
    if (IsNameCharacter(c)) return CharClass::kName;
    if (c == '{' || c == '}') return CharClass::kBrace;
    if (IsSigil(c)) return CharClass::kSigil;
    return CharClass::kOther;
}

constexpr std::array<CharClass, 256> kCharClasses = [] {
    std::array<CharClass, 256> classes{};
    for (size_t c = 0; c < classes.size(); ++c) classes[c] = ClassFor(static_cast<char>(c));
    return classes;
}();

CharClass ClassOf(char c) {
    return kCharClasses[static_cast<unsigned char>(c)];
}

// Where the line that at is on ends: the first CR or LF from at, or the end
// of the text. Comment lines are long and many, so the search is memchr's.
int32_t LineEndFrom(const SourceCursor& cursor, int32_t at) {
    if (at >= cursor.length) return at;
    const char* const from = cursor.text + at;
    const auto rest = static_cast<size_t>(cursor.length - at);
    const void* lf = std::memchr(from, '\n', rest);
    const size_t upToLf = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - from) : rest;
    const void* cr = std::memchr(from, '\r', upToLf);
    const size_t upTo = cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - from) : upToLf;
    return at + static_cast<int32_t>(upTo);
}

// Consumes "/*" to the next "*/", counting the line ends inside.
void SkipBlockComment(SourceCursor& cursor) {
    cursor.position += 2;
    for (;;) {
        const char c = cursor.Peek();
        if (c == '\0') RaiseError(kErrorCommentNotClosed);
        if (c == '*' && cursor.Peek(1) == '/') {
            cursor.position += 2;
            return;
        }
        if (!SkipLineEnd(cursor)) ++cursor.position;
    }
}

bool IsProcedureKeyword(const char* name, int32_t length) {
    static constexpr std::string_view kKeywords[] = {"function", "procedure", "privatefunction",
                                                     "privateprocedure"};
    for (const std::string_view keyword : kKeywords) {
        if (static_cast<int32_t>(keyword.size()) == length &&
            support::CompareTextNNoCase(name, keyword.data(), length) == 0)
            return true;
    }
    return false;
}

int32_t ExpansionBudget(int32_t capacity) {
    const int64_t budget = std::max<int64_t>(kMinExpansionBudget, int64_t{capacity} * 4);
    return static_cast<int32_t>(std::min<int64_t>(budget, INT32_MAX));
}

// The output of one statement line, never longer than its capacity allows
// with the NUL that Terminate writes behind it.
class LineWriter {
public:
    LineWriter(char* output, int32_t capacity) : output_(output), capacity_(capacity) {}

    void Put(char c) { Append(&c, 1); }
    int32_t length() const { return length_; }
    void Append(const char* text, int32_t count) {
        if (count > capacity_ - 1 - length_) RaiseError(kErrorTextTooLong);
        std::memcpy(output_ + length_, text, static_cast<size_t>(count));
        length_ += count;
    }
    void Terminate() { output_[length_] = '\0'; }

private:
    char* output_;
    int32_t capacity_;
    int32_t length_ = 0;
};

// Raises the expansion nesting for one ReadStatementLine and lowers it
// again however the call ends.
class ExpansionLevel {
public:
    explicit ExpansionLevel(int32_t capacity) : context_(Context()) {
        if (context_.expansionDepth > kMaxExpansionNesting) RaiseError(kErrorTextTooLong);
        if (context_.expansionDepth == 0) context_.expansionBudget = ExpansionBudget(capacity);
        ++context_.expansionDepth;
    }
    ExpansionLevel(const ExpansionLevel&) = delete;
    ExpansionLevel& operator=(const ExpansionLevel&) = delete;
    ~ExpansionLevel() { --context_.expansionDepth; }

private:
    CompileContext& context_;
};

// A line beginning with "#" is copied whole, its line end with it.
void CopyDirectiveLine(SourceCursor& cursor, LineWriter& out) {
    const int32_t start = cursor.position;
    SkipToLineEnd(cursor);
    const int32_t lineEnd = cursor.position;
    SkipLineEnd(cursor);
    out.Append(cursor.text + start, lineEnd - start);
    out.Append(cursor.text + lineEnd, cursor.position - lineEnd);
}

// Copies a string literal with its quotes. Pieces written next to each
// other (blanks, line ends and comments between them) join into one.
void CopyLiteral(SourceCursor& cursor, LineWriter& out) {
    const char quote = cursor.Peek();
    out.Put(quote);
    ++cursor.position;
    for (;;) {
        const char c = cursor.Peek();
        if (c == '\0' || IsLineEnd(c)) RaiseError(kErrorLiteralNotClosed);
        ++cursor.position;
        if (c != quote) {
            out.Put(c);
            continue;
        }
        const SourceCursor afterPiece = cursor;
        const int32_t lineAfterPiece = g_compilerLineIndex;
        Skip(cursor);
        if (cursor.Peek() == quote) {
            ++cursor.position;
            continue;
        }
        // What follows the last piece is read again by the caller.
        cursor = afterPiece;
        g_compilerLineIndex = lineAfterPiece;
        out.Put(quote);
        return;
    }
}

// Appends the value of a #define, itself read as a statement line.
void Expand(const DefineEntry& define, LineWriter& out, int32_t flags) {
    const int32_t valueLength = support::TextLength(define.value);
    CompileContext& context = Context();
    context.expansionBudget -= std::max(valueLength, 1);
    if (context.expansionBudget < 0) RaiseError(kErrorTextTooLong);
    const PoolScratch scratch(kExpansionScratchBytes);
    SourceCursor value = CursorOver(define.value, valueLength);
    ReadStatementLine(value, scratch.data(), scratch.size(), flags);
    out.Append(scratch.data(), support::TextLength(scratch.data()));
}

}  // namespace

SourceCursor CursorOver(const char* text, int32_t length) {
    SourceCursor cursor;
    cursor.text = text;
    if (text == nullptr || length <= 0) return cursor;
    const void* nul = std::memchr(text, '\0', static_cast<size_t>(length));
    cursor.length = nul != nullptr ? static_cast<int32_t>(static_cast<const char*>(nul) - text) : length;
    return cursor;
}

bool SkipLineEnd(SourceCursor& cursor) {
    const char c = cursor.Peek();
    if (!IsLineEnd(c)) return false;
    const char next = cursor.Peek(1);
    cursor.position += IsLineEnd(next) && next != c ? 2 : 1;
    ++g_compilerLineIndex;
    cursor.lineStart = cursor.position;
    return true;
}

void SkipToLineEnd(SourceCursor& cursor) {
    // Mostly called where a statement line stopped, at its line end already.
    const char c = cursor.Peek();
    if (c != '\0' && !IsLineEnd(c)) cursor.position = LineEndFrom(cursor, cursor.position);
}

bool AtOutputBlockEnd(const SourceCursor& cursor) {
    int32_t ahead = 0;
    while (IsBlank(cursor.Peek(ahead))) ++ahead;
    return cursor.Peek(ahead) == '>' && cursor.Peek(ahead + 1) == '>';
}

bool OpensOutputBlock(const SourceCursor& cursor) {
    // The main pass reads the statement with its blanks removed.
    int32_t ahead = 0;
    if (cursor.Peek() == '<') {
        ++ahead;
        while (IsBlank(cursor.Peek(ahead))) ++ahead;
        return cursor.Peek(ahead) == '<';
    }
    if (!KeywordMatch(cursor.Here(), "output")) return false;
    ahead = 6;
    while (IsBlank(cursor.Peek(ahead))) ++ahead;
    return cursor.Peek(ahead) == '(';
}

void SkipOutputBlock(SourceCursor& cursor) {
    SkipToLineEnd(cursor);
    while (SkipLineEnd(cursor)) {
        const bool end = AtOutputBlockEnd(cursor);
        SkipToLineEnd(cursor);
        if (end) return;
    }
}

bool Skip(SourceCursor& cursor) {
    // The scan keeps its place in a local: the line count it raises could
    // otherwise be the cursor's, as far as the compiler knows.
    const char* const text = cursor.text;
    const int32_t length = cursor.length;
    const int32_t start = cursor.position;
    int32_t at = start;
    const auto peek = [&](int32_t ahead) { return at + ahead < length ? text[at + ahead] : '\0'; };
    for (;;) {
        const char c = peek(0);
        if (IsBlank(c)) {
            ++at;
        } else if (IsLineEnd(c)) {
            const char next = peek(1);
            at += IsLineEnd(next) && next != c ? 2 : 1;
            ++g_compilerLineIndex;
            cursor.lineStart = at;
        } else if (c == ';' || (c == '/' && peek(1) == '/')) {
            at = LineEndFrom(cursor, at);
        } else if (c == '/' && peek(1) == '*') {
            cursor.position = at;
            SkipBlockComment(cursor);
            at = cursor.position;
        } else {
            break;
        }
    }
    cursor.position = at;
    return at != start;
}

int32_t LineLength(const char* text) {
    if (text == nullptr) return 0;
    int32_t n = 0;
    while (text[n] != '\0' && !IsLineEnd(text[n])) ++n;
    if (text[n] == '\0') return n;
    const bool pair = IsLineEnd(text[n + 1]) && text[n + 1] != text[n];
    return n + (pair ? 2 : 1);
}

bool KeywordMatch(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return false;
    int32_t i = 0;
    while (a[i] != '\0' && b[i] != '\0') {
        if (FoldLetter(a[i]) != FoldLetter(b[i])) return false;
        ++i;
    }
    const char next = a[i] != '\0' ? a[i] : b[i];
    return next == '\0' || IsBlank(next) || IsLineEnd(next) || next == '(';
}

bool IsPlainStatementLine(const SourceCursor& cursor, int32_t capacity) {
    const int32_t start = cursor.position;
    if (start >= cursor.length || cursor.text[start] == '#') return start >= cursor.length;
    // The reader writes at most the characters it passes over and one blank
    // behind each procedure keyword: twice the line is room enough.
    const int32_t lineEnd = LineEndFrom(cursor, start);
    if (int64_t{lineEnd - start} * 2 >= int64_t{capacity} - 1) return false;
    const char* at = cursor.text + start;
    const char* const end = cursor.text + lineEnd;
    const DefineNameFilter defines;
    const auto nameEnd = [end](const char* from) {
        while (from != end && ClassOf(*from) == CharClass::kName) ++from;
        return from;
    };
    // The cases follow ReadLine's, outside text mode; no line end lies
    // before end, and end is the line's or the text's.
    while (at != end) {
        switch (ClassOf(*at)) {
            case CharClass::kEnd:  // a NUL within the length: never, as CursorOver cuts there
            case CharClass::kSemicolon:
                return true;
            case CharClass::kSlash:
                if (at + 1 != end && at[1] == '/') return true;
                if (at + 1 != end && at[1] == '*') return false;
                ++at;
                break;
            case CharClass::kQuote:
            case CharClass::kBrace:
                return false;
            case CharClass::kSigil:
                at = at + 1 != end && ClassOf(at[1]) == CharClass::kName ? nameEnd(at + 1) : at + 1;
                break;
            case CharClass::kName: {
                const char* const after = nameEnd(at);
                if (defines.MayHold(std::string_view(at, static_cast<size_t>(after - at)))) return false;
                at = after;
                break;
            }
            case CharClass::kBlank:
            case CharClass::kOther:
                ++at;
                break;
        }
    }
    return true;
}

namespace {

// clearBytes: how much of output the outermost line clears first; written:
// how far this line wrote, its NUL included.
int32_t ReadLine(SourceCursor& cursor, char* output, int32_t capacity, int32_t flags, int32_t clearBytes,
                 int32_t* written) {
    const ExpansionLevel level(capacity);
    if (output == nullptr || capacity <= 0) RaiseError(kErrorTextTooLong);
    // Only the outermost line clears its buffer: expansion scratch is
    // cleared when it goes back to the pool.
    if (Context().expansionDepth == 1) std::memset(output, 0, static_cast<size_t>(clearBytes));
    output[0] = '\0';
    LineWriter out(output, capacity);
    // However the line ends, its output ends with a NUL.
    const struct Extent {
        LineWriter& out;
        int32_t* written;
        ~Extent() {
            out.Terminate();
            if (written != nullptr) *written = out.length() + 1;
        }
    } extent{out, written};
    const bool textMode = (flags & kTextMode) != 0;
    const int32_t start = cursor.position;

    // In an output block a "#" is text, and a line end there is the block's.
    if (cursor.Peek() == '#' && !textMode) {
        CopyDirectiveLine(cursor, out);
        return cursor.position - start;
    }
    // The scan keeps its place in a local and hands it back to the cursor
    // around every routine that takes the cursor: the characters written to
    // the output could otherwise be the cursor's, as far as the compiler
    // knows, and each would reload it.
    const char* const text = cursor.text;
    const int32_t length = cursor.length;
    int32_t at = cursor.position;
    const auto peek = [&](int32_t ahead) { return at + ahead < length ? text[at + ahead] : '\0'; };
    const auto nameRun = [&](int32_t from) {
        int32_t n = 0;
        while (from + n < length && ClassOf(text[from + n]) == CharClass::kName) ++n;
        return n;
    };
    const DefineNameFilter defines;
    // A #define name where a token starts is replaced; in text only the
    // names that begin with "{" are.
    const auto expandDefine = [&]() {
        int32_t nameLength = 0;
        const DefineEntry* define = FindDefine(text + at, &nameLength);
        if (define == nullptr) return false;
        Expand(*define, out, flags);
        at += nameLength;
        return true;
    };
    for (;;) {
        const char c = peek(0);
        switch (ClassOf(c)) {
            case CharClass::kEnd:
                cursor.position = at;
                return at - start;
            case CharClass::kBlank:
                if (textMode) break;
                ++at;
                continue;
            case CharClass::kSemicolon:
                if (textMode) break;
                cursor.position = at;
                return at - start;
            case CharClass::kSlash:
                if (textMode) break;
                if (peek(1) == '/') {
                    cursor.position = at;
                    return at - start;
                }
                if (peek(1) == '*') {
                    cursor.position = at;
                    SkipBlockComment(cursor);
                    at = cursor.position;
                    continue;
                }
                break;
            case CharClass::kQuote:
                // In an output block a quote is text like any other: an
                // apostrophe in a line of prose must not swallow the lines
                // after it.
                if (textMode) break;
                cursor.position = at;
                CopyLiteral(cursor, out);
                at = cursor.position;
                continue;
            case CharClass::kBrace:
                if ((!textMode || c == '{') && expandDefine()) continue;
                break;
            case CharClass::kSigil:
                if (ClassOf(peek(1)) == CharClass::kName) {
                    const int32_t n = 1 + nameRun(at + 1);
                    out.Append(text + at, n);
                    at += n;
                    continue;
                }
                break;
            case CharClass::kName: {
                const int32_t n = nameRun(at);
                // A #define name may run on over braces; a word without them
                // is asked of the filter before the table is searched.
                if (!textMode &&
                    (ClassOf(peek(n)) == CharClass::kBrace ||
                     defines.MayHold(std::string_view(text + at, static_cast<size_t>(n)))) &&
                    expandDefine())
                    continue;
                out.Append(text + at, n);
                // The blank lets the passes find the name behind the keyword
                // in a line without blanks; text keeps its own blanks.
                if (!textMode && IsProcedureKeyword(text + at, n)) out.Put(' ');
                at += n;
                continue;
            }
            case CharClass::kOther:
                break;
        }
        out.Put(c);
        ++at;
    }
}

}  // namespace

int32_t ReadStatementLine(SourceCursor& cursor, char* output, int32_t capacity, int32_t flags) {
    return ReadLine(cursor, output, capacity, flags, capacity, nullptr);
}

LineBuffer::LineBuffer(int32_t capacity) : LineBuffer(capacity, capacity) {}

namespace {

// From this size on, natively, a line buffer's zeroed memory comes straight
// from the system as pages that read as zero and are brought in only as
// lines reach them: the heap would hand back a block something else freed,
// which calloc must then clear whole, bringing in all of its pages though a
// line touches only the first. Below it a buffer is a page or two either way.
#if defined(__linux__)
constexpr size_t kMappedBufferBytes = 32768;

bool IsMapped(size_t sizeBytes) {
    return sizeBytes >= kMappedBufferBytes;
}
#endif

// sizeBytes of zeroed memory, or null when there is none.
char* AllocateZeroed(size_t sizeBytes) {
#if defined(__linux__)
    if (IsMapped(sizeBytes)) {
        void* const mapped =
            ::mmap(nullptr, sizeBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return mapped != MAP_FAILED ? static_cast<char*>(mapped) : nullptr;
    }
#endif
    return static_cast<char*>(std::calloc(sizeBytes, 1));
}

void FreeZeroed(char* bytes, [[maybe_unused]] size_t sizeBytes) {
    if (bytes == nullptr) return;
#if defined(__linux__)
    if (IsMapped(sizeBytes)) {
        ::munmap(bytes, sizeBytes);
        return;
    }
#endif
    std::free(bytes);
}

// Line buffers a closed pass left for the next one, with how far their
// lines wrote. Every compile pass opens a buffer sized for the longest line
// and an include opens another; a fresh one from the heap is zeroed whole
// (the heap hands back the block the last pass freed, so every one of its
// pages is brought in again), a kept one only as far as its lines reached,
// and a mapped one keeps the pages it has. Compiles are not
// run side by side, but the lock keeps two threads that do from sharing a
// buffer.
class SpareLineBuffers {
public:
    SpareLineBuffers() = default;
    SpareLineBuffers(const SpareLineBuffers&) = delete;
    SpareLineBuffers& operator=(const SpareLineBuffers&) = delete;
    ~SpareLineBuffers() { FreeAll(); }

    void Open() {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++users_;
    }

    void Close() {
        std::array<Spare, kSpares> freed{};
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (--users_ > 0) return;
            freed = spares_;
            spares_ = {};
        }
        for (Spare& spare : freed) FreeZeroed(spare.bytes, spare.sizeBytes);
    }

    // A zeroed block of sizeBytes, or null when none is kept.
    char* Take(size_t sizeBytes) {
        Spare found{};
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            for (Spare& spare : spares_) {
                if (spare.bytes != nullptr && spare.sizeBytes == sizeBytes) {
                    found = spare;
                    spare = Spare{};
                    break;
                }
            }
        }
        if (found.bytes != nullptr) std::memset(found.bytes, 0, found.dirtyBytes);
        return found.bytes;
    }

    void Give(char* bytes, size_t sizeBytes, size_t dirtyBytes) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            for (Spare& spare : spares_) {
                if (users_ == 0) break;
                if (spare.bytes == nullptr) {
                    spare = Spare{bytes, sizeBytes, dirtyBytes};
                    return;
                }
            }
        }
        FreeZeroed(bytes, sizeBytes);
    }

private:
    static constexpr size_t kSpares = 4;
    struct Spare {
        char* bytes = nullptr;
        size_t sizeBytes = 0;
        size_t dirtyBytes = 0;
    };

    void FreeAll() {
        for (Spare& spare : spares_) FreeZeroed(spare.bytes, spare.sizeBytes);
        spares_ = {};
    }

    std::mutex mutex_;
    std::array<Spare, kSpares> spares_{};
    int32_t users_ = 0;
};

SpareLineBuffers spareLineBuffers;

}  // namespace

LineBufferReuse::LineBufferReuse() {
    spareLineBuffers.Open();
}

LineBufferReuse::~LineBufferReuse() {
    spareLineBuffers.Close();
}

// A new block is zeroed by the allocator rather than by filling: fresh
// memory comes zeroed, so the pages of a buffer sized for the longest line
// are only brought in as lines reach them.
LineBuffer::LineBuffer(int32_t capacity, int32_t sizeBytes)
    : sizeBytes_(static_cast<size_t>(std::max({capacity, sizeBytes, 1}))), capacity_(capacity) {
    bytes_ = spareLineBuffers.Take(sizeBytes_);
    if (bytes_ == nullptr) bytes_ = AllocateZeroed(sizeBytes_);
    if (bytes_ == nullptr) throw std::bad_alloc();
}

LineBuffer::~LineBuffer() {
    spareLineBuffers.Give(bytes_, sizeBytes_, static_cast<size_t>(std::clamp<int32_t>(dirty_, 0, capacity_)));
}

int32_t ReadStatementLine(SourceCursor& cursor, LineBuffer& line, int32_t flags) {
    // Whatever ends this read, the next one clears at least as far as this
    // one wrote.
    const int32_t clearBytes = std::max(line.dirty_, 1);
    int32_t written = line.capacity_;
    const struct Record {
        LineBuffer& line;
        const int32_t& written;
        ~Record() { line.dirty_ = written; }
    } record{line, written};
    return ReadLine(cursor, line.bytes_, line.capacity_, flags, std::min(clearBytes, line.capacity_),
                    &written);
}

}  // namespace engine::compiler
