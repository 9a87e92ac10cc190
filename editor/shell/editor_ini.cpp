// The editor's ini lists: see editor_ini.h.
#include "editor/shell/editor_ini.h"

#include <algorithm>
#include <cstdio>

namespace shell {

namespace {

// A count read from the file is a promise of that many keys; a damaged
// file cannot make the editor walk millions of them.
constexpr int kMaxListEntries = 4096;

// A missing count is 0. Clamping turns 99999999 into 4096 and a negative count into 0, so the
// callers' loops stay bounded.
int ReadCount(const ui::IniFile& ini, std::string_view section, std::string_view key) {
    return std::clamp(ini.ReadInteger(section, key, 0), 0, kMaxListEntries);
}

// Key(1, "P") is "1P" and Key(0, "name") is "0name". "Ofiles" puts the P behind the number,
// "Rfiles" in front of it through ExtraKey.
std::string Key(int number, std::string_view suffix = {}) {
    std::string key = std::to_string(number);
    key.append(suffix);
    return key;
}

// "P" + number, built by appending: prepending to a string trips a false
// overlap warning of the cross compiler.
std::string ExtraKey(int number) {
    std::string key = "P";
    key += std::to_string(number);
    return key;
}

// WriteEditorIni asks this once to count and once to write, so the count matches the entries. The
// path must equal untitledName exactly to be left out.
bool WrittenAsOpenPage(const PathEntry& page, std::string_view untitledName) {
    return !page.path.starts_with(" :::") && page.path != untitledName;
}

}  // namespace

std::string FormatCaretText(int lineNo, int columnNo, int topLineNo) {
    return std::to_string(lineNo) + ":" + std::to_string(columnNo) + ":" + std::to_string(topLineNo);
}

void WriteEditorIni(ui::IniFile& ini, const IniToWrite& lists) {
    // Each list is written whole: a shorter list than last time must not
    // leave the old tail behind to come back at the next start.
    for (std::string_view section : {"Rfiles", "Ofiles", "ExtPrg", "Rprojects", "Oprojects", "Bstatus"})
        ini.EraseSection(section);
    const int recentFiles = std::min<int>(static_cast<int>(lists.recentFiles.size()), kMaxRecent);
    for (int n = 1; n <= recentFiles; ++n) {
        ini.WriteString("Rfiles", Key(n), lists.recentFiles[static_cast<size_t>(n - 1)].path);
        ini.WriteString("Rfiles", ExtraKey(n), lists.recentFiles[static_cast<size_t>(n - 1)].extra);
    }

    int written = 0;
    for (const PathEntry& page : lists.pages) written += WrittenAsOpenPage(page, lists.untitledName) ? 1 : 0;
    ini.WriteInteger("Ofiles", "0", written);
    // Counted among all pages, left-out ones included, so it may exceed the count in "0".
    ini.WriteInteger("Ofiles", "0P", lists.currentPage);
    // Numbers only the pages written, so the keys have no gaps: pages a, Untitled, b give keys 1
    // and 2.
    int n = 0;
    for (const PathEntry& page : lists.pages) {
        if (!WrittenAsOpenPage(page, lists.untitledName)) continue;
        ++n;
        ini.WriteString("Ofiles", Key(n), page.path);
        ini.WriteString("Ofiles", Key(n, "P"), page.extra);
    }

    ini.WriteInteger("ExtPrg", "nb", static_cast<int>(lists.tools.size()));
    for (size_t i = 0; i < lists.tools.size(); ++i) {
        ini.WriteString("ExtPrg", Key(static_cast<int>(i), "name"), lists.tools[i].name);
        ini.WriteString("ExtPrg", Key(static_cast<int>(i), "cmd"), lists.tools[i].command);
    }

    const int recentProjects = std::min<int>(static_cast<int>(lists.recentProjects.size()), kMaxRecent);
    for (int p = 1; p <= recentProjects; ++p)
        ini.WriteString("Rprojects", Key(p), lists.recentProjects[static_cast<size_t>(p - 1)]);

    // Written as a counted list of zero or one entries, which the reader walks like the others.
    ini.WriteString("Oprojects", "0", lists.openProject ? "1" : "0");
    if (lists.openProject) ini.WriteString("Oprojects", "1", *lists.openProject);

    // Nodes, like the tools, are numbered from 0, so key "0" is taken and the count goes under
    // "-1".
    ini.WriteInteger("Bstatus", "-1", static_cast<int>(lists.browser.size()));
    for (size_t i = 0; i < lists.browser.size(); ++i) {
        char level[16];
        // The zero padding fixes where the path begins: level 1 gives "01C:\Scripts", and the
        // reader cuts after two characters.
        std::snprintf(level, sizeof level, "%.2d", lists.browser[i].level);
        ini.WriteString("Bstatus", Key(static_cast<int>(i)), level + lists.browser[i].path);
    }
}

IniRead ReadEditorIni(const ui::IniFile& ini) {
    IniRead read;
    read.recentFiles.resize(kMaxRecent);
    // Highest number with a path. Cutting the tail after the loop keeps the gaps below it, and an
    // extra text without a path cannot lengthen the list.
    size_t recentCount = 0;
    for (int n = 1; n <= kMaxRecent; ++n) {
        PathEntry& entry = read.recentFiles[static_cast<size_t>(n - 1)];
        entry = {ini.ReadString("Rfiles", Key(n)), ini.ReadString("Rfiles", ExtraKey(n))};
        if (!entry.path.empty()) recentCount = static_cast<size_t>(n);
    }
    read.recentFiles.resize(recentCount);

    const int openFiles = ReadCount(ini, "Ofiles", "0");
    read.currentPage = ini.ReadInteger("Ofiles", "0P", 0);
    // An entry the count promises but the file lacks is still added, with empty texts.
    for (int n = 1; n <= openFiles; ++n)
        read.openFiles.push_back({ini.ReadString("Ofiles", Key(n)), ini.ReadString("Ofiles", Key(n, "P"))});

    const int tools = ReadCount(ini, "ExtPrg", "nb");
    for (int i = 0; i < tools; ++i)
        read.tools.push_back({ini.ReadString("ExtPrg", Key(i, "name")), ini.ReadString("ExtPrg", Key(i, "cmd"))});

    for (int n = 1; n <= kMaxRecent; ++n) {
        const std::string path = ini.ReadString("Rprojects", Key(n));
        if (path.empty()) continue;
        // Fills skipped numbers with empty strings; n only rises, so nothing is cut off. Paths at
        // 1 and 3 give three entries.
        read.recentProjects.resize(static_cast<size_t>(n));
        read.recentProjects[static_cast<size_t>(n - 1)] = path;
    }

    const int openProjects = ReadCount(ini, "Oprojects", "0");
    for (int n = 1; n <= openProjects; ++n) read.openProjects.push_back(ini.ReadString("Oprojects", Key(n)));

    const int nodes = ReadCount(ini, "Bstatus", "-1");
    for (int i = 0; i < nodes; ++i) {
        const std::string entry = ini.ReadString("Bstatus", Key(i));
        // Two digits of level, then the path; a damaged level reads as 0.
        int level = 0;
        // A character that is no digit is passed over: "x5" gives 5, "01" gives 1.
        for (size_t k = 0; k < 2 && k < entry.size(); ++k)
            level = entry[k] >= '0' && entry[k] <= '9' ? level * 10 + (entry[k] - '0') : level;
        // Two characters or fewer leave an empty path.
        read.browser.push_back({level, entry.size() > 2 ? entry.substr(2) : std::string()});
    }
    return read;
}

}  // namespace shell
