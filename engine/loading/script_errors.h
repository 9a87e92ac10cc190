// Reporting a script error and building the error script's command line,
// in the two forms error_lines.h reads back.
//
// A script error is the engine::ScriptError exception (engine_core.h). Each
// export that runs script code catches it at its one catch point and hands
// the code here. The report line is
//     **Error** <file>(<line from 1>) <text>\r\n
// with the text of the error table "Orbelin.dbf" (found in the object search
// places), the text a plug-in raised with code 0, or "Internal Error : <code>"
// when the table is missing or has no row for the code. Every text is built
// to its full length: a long file name and a long message are never cut.
#ifndef ORBELIN_ENGINE_LOADING_SCRIPT_ERRORS_H
#define ORBELIN_ENGINE_LOADING_SCRIPT_ERRORS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::host {

// The text of the error table's row for the code, or nullopt when there is
// no table or no row. A row's first field is the number: leading blanks, an
// optional "-", then decimal digits or "0x" and hexadecimal digits.
std::optional<std::string> ErrorTableText(int32_t code);

// The number a row's first field holds, or nullopt when it holds none.
std::optional<int32_t> ParseErrorNumber(std::string_view field);

// The message for the code: the raised text (errorText) when there is one,
// else the table's text, else "Internal Error : <code>".
std::string ErrorMessage(int32_t code);

// The file and the line (from 1) the next report names: the current node's
// place while a script runs, otherwise scriptPath and the compiler's line.
struct ErrorPlace {
    std::string file;
    int32_t lineNo;
};
ErrorPlace CurrentErrorPlace();

// Reports the error through the print callback and returns the line. A stop
// request (-2) reports nothing and returns "". Afterwards errorText and the
// current node are cleared.
std::string ReportError(int32_t code);

// The two halves of ReportError, for a caller that builds the line before it
// knows whether it is to be printed: the line as a report would print it
// now (nothing is cleared), and the printing with the clearing.
std::string ReportLine(int32_t code);
void PrintReport(const std::string& line);

// The error script and the command line it receives.
struct ErrorScript {
    std::string path;
    std::string commandLine;  // "err:<text>, line:<line from 1> file:<file>,"
};
// Built from the same text and place as the report; clears nothing.
ErrorScript BuildErrorScript(int32_t code);
// The command line of the error script that stands in for a missing script.
std::string FileNotFoundCommandLine(std::string_view missingPath);

// A text in a new block from the System library (for commandLine and
// errorText, which the engine frees with FreeBlock). Raises error 1.
char* CopyToBlock(std::string_view text);

// What EXEStartScript and EXERun return for a caught code: a stop (-1 to
// -256) becomes kPqEndedByStopOrQuit; an error keeps its code, so it never
// reads as "ran to the end" (0).
int32_t ExportResultOf(int32_t code);

}  // namespace engine::host

#endif
