/*
 * Turns a caught error code into the message, file and line shown to the user, either as a printed
 * report or as the command line of the error script. Both forms take their message from
 * ErrorMessage and their place from CurrentErrorPlace, which read the shared engine state.
 * PrintReport clears part of that state, so a report line or an error script must be built before
 * it runs.
 */
#include "engine/loading/script_errors.h"

#include <array>
#include <charconv>
#include <memory>

#include "engine/abi/engine_exports.h"
#include "engine/abi/error_lines.h"
#include "engine/core/engine_core.h"
#include "engine/core/outside_libraries.h"
#include "engine/loading/node_place.h"
#include "engine/support/support.h"
#include "manager/manager.h"

namespace engine::host {

namespace {

constexpr const char* kErrorTableName = "Orbelin.dbf";
// A dBase character field holds at most 255 bytes with its end.
constexpr int32_t kFieldBufferBytes = 256;

// Closes the table on whichever return ErrorTableText takes.
struct TableCloser {
    void operator()(PqDBase* table) const { FreeDBase(table); }
};
using OpenTable = std::unique_ptr<PqDBase, TableCloser>;

// A failed read gives an empty text, which ParseErrorNumber turns into nullopt, so such a row is
// passed over and the search goes on.
std::string Field(const PqDBase* table, int32_t field) {
    std::array<char, kFieldBufferBytes> buffer{};
    if (GetFieldDBase(table, field, buffer.data(), kFieldBufferBytes) < 0) return {};
    return buffer.data();
}

}  // namespace

std::optional<int32_t> ParseErrorNumber(std::string_view field) {
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
    bool negative = false;
    if (!field.empty() && field.front() == '-') {
        negative = true;
        field.remove_prefix(1);
    }
    int base = 10;
    // Needs a character after the prefix: "0x" alone is read as decimal and gives 0.
    if (field.size() > 2 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X')) {
        base = 16;
        field.remove_prefix(2);
    }
    uint32_t magnitude = 0;
    // Reading stops at the first character that is no digit, so blanks after the number do no
    // harm. A number beyond 32 bits is an error and gives nullopt.
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), magnitude, base);
    if (error != std::errc() || end == field.data()) return std::nullopt;
    // Hexadecimal rows may spell a negative code as its 32-bit pattern.
    const auto value = static_cast<int32_t>(magnitude);
    // The negation is done unsigned, where wrapping is defined: "-1000" becomes 0xFFFFFC18, which
    // as a signed value is -1000.
    return negative ? static_cast<int32_t>(0u - magnitude) : value;
}

std::optional<std::string> ErrorTableText(int32_t code) {
    const char* found = GetFullAVOPathName(kErrorTableName, nullptr);
    if (found == nullptr) return std::nullopt;
    const std::string path = found;  // the manager's text lives until its next call
    const OpenTable table(OpenDBase(path.c_str()));
    if (!table) return std::nullopt;
    const int32_t records = GetNbEnregDBase(table.get());
    for (int32_t record = 1; record <= records; ++record) {
        // An empty optional equals no code, so rows without a number cannot match. Of several rows
        // with the same number the first one wins.
        if (ParseErrorNumber(Field(table.get(), 1)) == code) return Field(table.get(), 2);
        NextEnregDBase(table.get());
    }
    return std::nullopt;
}

std::string ErrorMessage(int32_t code) {
    if (State().errorText != nullptr) return State().errorText;
    if (std::optional<std::string> text = ErrorTableText(code)) return *text;
    return "Internal Error : " + std::to_string(code);
}

ErrorPlace CurrentErrorPlace() {
    const EngineState& s = State();
    if (g_currentNode != nullptr) {
        const NodePlace place = PlaceOfNode(g_currentNode);
        // Line indexes count from 0 and reports from 1. A node without a file name is placed in
        // the main script.
        return {place.fileName != nullptr ? place.fileName : s.scriptPath, place.lineIndex + 1};
    }
    return {s.scriptPath, g_compilerLineIndex + 1};
}

std::string ReportLine(int32_t code) {
    const std::string text = ErrorMessage(code);
    const ErrorPlace place = CurrentErrorPlace();
    return pq::ErrorLine(place.file, place.lineNo, text);
}

void PrintReport(const std::string& line) {
    CheckForError(0);
    // The line has its own copy of the message, so errorText can be freed before printing. The
    // pointer is reset because ErrorMessage would otherwise prefer the freed text for the next
    // error.
    FreeBlock(State().errorText);
    State().errorText = nullptr;
    g_currentNode = nullptr;
    Print(line.c_str());
}

std::string ReportError(int32_t code) {
    // Returns before PrintReport, so a stop leaves errorText and the current node as they are.
    if (code == kStopRequest) return {};
    std::string line = ReportLine(code);
    PrintReport(line);
    return line;
}

ErrorScript BuildErrorScript(int32_t code) {
    const std::string text = ErrorMessage(code);
    const ErrorPlace place = CurrentErrorPlace();
    return {std::string(pq::kErrorScriptPath), pq::ErrorScriptCommandLine(text, place.lineNo, place.file)};
}

std::string FileNotFoundCommandLine(std::string_view missingPath) {
    return pq::ErrorScriptCommandLine(pq::kFileNotFoundText, 0, missingPath);
}

char* CopyToBlock(std::string_view text) {
    auto* block = static_cast<char*>(AllocateOrRaise(static_cast<int32_t>(text.size()) + 1));
    support::CopyMemory(block, text.data(), static_cast<int32_t>(text.size()));
    return block;
}

int32_t ExportResultOf(int32_t code) {
    if (ScriptError::IsStopCode(code)) return kPqEndedByStopOrQuit;
    // The raise services never throw 0; should it happen, it still fails.
    return code != 0 ? code : kErrorOutOfMemory;
}

}  // namespace engine::host
