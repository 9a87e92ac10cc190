// The lists the editor keeps in "orbelin-ed.ini" between runs: recent
// files and projects, the pages and project open at exit, the external
// tools and the file browser's expanded folders. Writing replaces each of
// these six sections whole and leaves every other section as it was (tool
// pages and plug-ins share the file); reading takes what is there.
#ifndef ORBELIN_EDITOR_SHELL_EDITOR_INI_H
#define ORBELIN_EDITOR_SHELL_EDITOR_INI_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/model/ini_file.h"

namespace shell {

constexpr std::string_view kEditorIniName = "orbelin-ed.ini";
constexpr int kMaxRecent = 8;

// A path with its extra text: the caret text of an editor page, the
// plug-in id of a tool or plug-in page, or empty.
struct PathEntry {
    std::string path;
    std::string extra;
    bool operator==(const PathEntry&) const = default;
};

struct ExternalTool {
    std::string name;
    std::string command;
    bool operator==(const ExternalTool&) const = default;
};

// A node of the file browser: its depth (0 for a root) and its path.
struct BrowserNode {
    int level = 0;
    std::string path;
    bool operator==(const BrowserNode&) const = default;
};

// "line:column:top line", all counted from 1.
std::string FormatCaretText(int lineNo, int columnNo, int topLineNo);

// What the main window writes at shutdown.
struct IniToWrite {
    std::vector<PathEntry> recentFiles;  // most recent first, at most 8 written
    std::vector<std::string> recentProjects;
    // Every page in page order, as (file name, extra text); pages without a
    // file ("Untitled", " ::: plugin") are left out of the list written.
    std::vector<PathEntry> pages;
    int currentPage = 0;        // 1-based among all pages
    std::string untitledName;   // the "Untitled" of the current language
    std::optional<std::string> openProject;  // folder + name + ".pqp"
    std::vector<ExternalTool> tools;
    std::vector<BrowserNode> browser;  // entry 0: the top visible node
};
void WriteEditorIni(ui::IniFile& ini, const IniToWrite& lists);

// What start-up reads back.
struct IniRead {
    // Index i is number i + 1; a gap in the numbers is an empty entry, and
    // the count is the highest number present.
    std::vector<PathEntry> recentFiles;
    std::vector<std::string> recentProjects;
    std::vector<PathEntry> openFiles;
    int currentPage = 0;
    std::vector<std::string> openProjects;
    std::vector<ExternalTool> tools;
    std::vector<BrowserNode> browser;
};
IniRead ReadEditorIni(const ui::IniFile& ini);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_EDITOR_INI_H
