// What the editor's help shows: the user guide folder, the folder of the
// instruction dictionary, the word at the caret with its argument count, and
// the address the language or editor help opens for it (a page of the local
// user guide, or of the online documentation when there is none or the user
// prefers it). The help page or the shell shows the address; that part is
// window code.
#ifndef ORBELIN_EDITOR_SHELL_HELP_TARGET_H
#define ORBELIN_EDITOR_SHELL_HELP_TARGET_H

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_system.h"
#include "base/settings_store.h"

namespace shell {

constexpr std::string_view kUserGuideKey = "Software\\Orbelin\\Orbelin Script User Guide";
constexpr std::string_view kDictionaryFileName = "DumpSamples.csv";
// The online documentation: its start page, and the base its pages hang
// below.
constexpr std::string_view kOnlineDocumentationRoot = "https://orbelin.org/documentation";
constexpr std::string_view kOnlineDocumentationBase = "https://orbelin.org/documentation/";

// The user guide's folder ("InstallPath", ending with "\"), empty when it is
// not installed.
std::string GetUserGuidePath(base::SettingsStore& settings);

// The folder the instruction dictionary is read from: the newer copy when
// the editor folder and the user guide both hold one, else the one that
// does, else the user guide folder (the editor folder when that is empty).
std::string GetDictionaryPath(base::FileSystem& fs, std::string_view editorFolder,
                              std::string_view userGuideFolder);

// The editor folder's "BasicSamples\" when it exists: "Open Example" opens
// from there; null when the documentation is missing.
std::optional<std::string> ExampleFolder(base::FileSystem& fs, std::string_view editorFolder);

// The word the context help looks up and the number of arguments of the
// call it begins.
struct HelpWord {
    std::string word;
    int argumentCount = 0;
    bool operator==(const HelpWord&) const = default;
};

// The dotted name around caretOffset in text, and the arguments counted in
// the first parentheses after the caret on its line; a selection is the
// word as it stands, with no arguments.
HelpWord WordAtCaret(std::string_view text, size_t caretOffset);
inline HelpWord SelectedWord(std::string_view selection) { return HelpWord{std::string(selection), 0}; }

enum class HelpKind { kLanguage = 1, kEditor = 2 };

struct HelpSources {
    std::string userGuideFolder;  // GetUserGuidePath
    bool localHelp = false;       // the user guide folder holds "index.htm"
    bool online = false;          // the preference "Use online documentation"
    std::string editorFolder;
};

// The page of the user guide that documents the word called with that many
// arguments, "" when none does (the dictionary's lookup; local says whether
// the page is read from the installed guide).
using HelpPageLookup = std::function<std::string(const std::string& lowerCaseWord, int argumentCount, bool local)>;

// The address the help of kind opens for the word.
std::string HelpTarget(HelpKind kind, const HelpWord& word, const HelpSources& sources,
                       const HelpPageLookup& helpPage);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_HELP_TARGET_H
