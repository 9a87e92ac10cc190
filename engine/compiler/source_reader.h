// The lexical rules every pass of the compiler shares: character classes,
// blanks, comments and line ends, keyword matching, and the statement-line
// reader that turns the next statement into one compact line with #define
// names replaced. The passes read script text only through these routines.
//
// Failures raise a script error (engine_core.h), which unwinds the whole
// compile; the current line, counted from 0, is g_compilerLineIndex, so a
// report points at the line being read.
#ifndef ORBELIN_ENGINE_COMPILER_SOURCE_READER_H
#define ORBELIN_ENGINE_COMPILER_SOURCE_READER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/ascii.h"

namespace engine::compiler {

enum ReaderError : int32_t {
    kErrorSyntax = 2,
    kErrorCommentNotClosed = 9,
    kErrorTextTooLong = 23,
    kErrorLiteralNotClosed = 61,
};

// The character classes are inline: the passes test every character of a
// script with them, and the line reader builds its table from them.

// "0"-"9", "A"-"Z", "_", "a"-"z".
constexpr bool IsNameCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
}
// "A"-"Z", "_", "a"-"z" and "{".
constexpr bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || c == '{';
}
// The name characters, "{" and "}".
constexpr bool IsDefineNameCharacter(char c) {
    return IsNameCharacter(c) || c == '{' || c == '}';
}
constexpr bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}
constexpr bool IsBlank(char c) {  // blank or tab
    return c == ' ' || c == '\t';
}
// "A"-"Z" as "a"-"z", every other character as it is: names and keywords
// are compared through it.
constexpr char FoldLetter(char c) {
    return base::AsciiLower(c);
}

// Whether a table's stored name is name, letters compared without case. The
// tables are searched from the start for every name declared or used, so
// this stays a loop the compiler keeps inline.
inline bool IsStoredName(const char* stored, std::string_view name) {
    for (size_t i = 0; i < name.size(); ++i) {
        // A stored name that ends early differs here: no name holds a NUL.
        if (FoldLetter(stored[i]) != FoldLetter(name[i])) return false;
    }
    return stored[name.size()] == '\0';
}

// One text a pass reads and the place reached in it. The text ends at its
// length or at its first NUL, whichever comes first, and nothing past that
// end is ever read. Line ends consumed through a cursor count into
// g_compilerLineIndex, and lineStart is where the current line begins.
struct SourceCursor {
    const char* text = nullptr;
    // Where the text ends: CursorOver stops it at the first NUL, so every
    // character before it is one, and a look ahead needs one comparison.
    int32_t length = 0;
    int32_t position = 0;
    int32_t lineStart = 0;

    // The character ahead characters on from the position; NUL at or past
    // the end of the text.
    char Peek(int32_t ahead = 0) const {
        const int64_t at = int64_t{position} + ahead;
        return at < length ? text[at] : '\0';
    }
    bool AtEnd() const { return Peek() == '\0'; }
    const char* Here() const { return text + position; }
};

// A cursor at the start of text (null reads as an empty text), its length
// cut at the first NUL.
SourceCursor CursorOver(const char* text, int32_t length);

// Consumes one line end at the cursor (CR LF and LF CR are one), counting
// the line; false when there is none.
bool SkipLineEnd(SourceCursor& cursor);

// Moves to the next CR, LF or the end of the text, without consuming it.
void SkipToLineEnd(SourceCursor& cursor);

// Consumes blanks, tabs, line ends and comments (";" or "//" to the end of
// the line, "/*" to the next "*/") until none follows; returns whether
// anything was consumed. A text that ends inside "/*" raises 9.
bool Skip(SourceCursor& cursor);

// Whether the line at the cursor, after blanks, begins with ">>", the line
// that ends an output block.
bool AtOutputBlockEnd(const SourceCursor& cursor);

// Whether the statement at the cursor (a statement's first character) opens
// an output block: "<<", or the keyword "output" and its "(".
bool OpensOutputBlock(const SourceCursor& cursor);

// The lines of an output block are text, not statements: nothing in them is
// a directive, a comment, a literal or a declaration. From the block's
// opening line, passes over its lines up to and with the line that begins
// with ">>", which is left at its line end; at the end of the text when the
// block never ends, which the main pass reports.
void SkipOutputBlock(SourceCursor& cursor);

// The characters up to and including the next line end (a CR LF or LF CR
// pair counts as two), or up to the NUL.
int32_t LineLength(const char* text);

// True when a and b are equal up to the end of the shorter one, with the
// ASCII letters compared without case, and the longer one goes on there with
// NUL, blank, tab, CR, LF or "(". Statement keywords, directives and the
// procedure-declaring keywords are all recognised with it.
bool KeywordMatch(const char* a, const char* b);

// Whether ReadStatementLine at the cursor (outside text mode) would give the
// line's own characters with its blanks left out, raise nothing and stop at
// the line end or at a ";" or "//" comment: no directive, string literal,
// block comment, brace or word that may be a #define name is in it, and the
// line is short enough for capacity. A pass that only looks at how a
// statement begins may then pass over such a line to its line end unread.
bool IsPlainStatementLine(const SourceCursor& cursor, int32_t capacity);

// Flags of ReadStatementLine.
enum StatementLineFlags : int32_t {
    // The lines of an output block: the line is text, kept as it is (blanks,
    // comments, quotes, a leading "#", the word "function"), except that
    // #define names that begin with "{" are replaced.
    kTextMode = 1,
};

// Reads the statement at the cursor into output as one compact line and
// returns the number of text characters consumed. Outside text mode blanks
// and block comments are dropped (a ";" or "//" comment ends the line and is
// left for the caller), #define names where a token starts are replaced by
// their values (expanded again, at most 17 levels deep), string literals are
// copied with their quotes and literals written next to each other become
// one, and one blank follows the keywords that declare procedures. A line
// that begins with "#" is copied whole with its line end. The line end
// itself is not consumed.
//
// Raises 23 when the line does not fit into capacity (NUL included), when
// expansion nests deeper than 17 levels or reads more #define text than one
// line can need; 49 when the string pool has no room for the expansion
// scratch; 61 when a string literal is still open at a line end or at the
// end of the text; 9 for a block comment that is never closed.
int32_t ReadStatementLine(SourceCursor& cursor, char* output, int32_t capacity, int32_t flags);

// A zero-filled line buffer that remembers how far the lines read into it
// wrote, so the next line clears only that far: a line is short, the buffer
// is sized for the longest one. Nothing but ReadStatementLine may write
// into it.
class LineBuffer {
public:
    explicit LineBuffer(int32_t capacity);
    // A buffer of sizeBytes (at least capacity) of which lines use capacity:
    // the bytes past a line's end read as NUL however far a caller looks.
    LineBuffer(int32_t capacity, int32_t sizeBytes);
    ~LineBuffer();
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;
    const char* data() const { return bytes_; }
    int32_t capacity() const { return capacity_; }
    const char& operator[](size_t index) const { return bytes_[index]; }

private:
    friend int32_t ReadStatementLine(SourceCursor& cursor, LineBuffer& line, int32_t flags);
    char* bytes_;
    size_t sizeBytes_;
    int32_t capacity_;
    int32_t dirty_ = 0;  // bytes from the start that may not be zero
};

// While one lives, a closed line buffer is kept for the next one opened
// (of the same size), which then finds its pages already brought in and is
// cleared only as far as the lines read into it wrote. The last one to end
// gives the kept buffers back to the heap, where what follows can use them.
class LineBufferReuse {
public:
    LineBufferReuse();
    ~LineBufferReuse();
    LineBufferReuse(const LineBufferReuse&) = delete;
    LineBufferReuse& operator=(const LineBufferReuse&) = delete;
};

// ReadStatementLine into a line buffer, as the outermost line.
int32_t ReadStatementLine(SourceCursor& cursor, LineBuffer& line, int32_t flags);

}  // namespace engine::compiler

#endif
