/*
 * Turns the publishing flag word into script form, bundle kind and production flags, takes paths
 * and list entries apart, and answers questions about file names from fixed tables. Where several
 * flags of one group are set, the order of the tests decides. The path helpers rest on FileNameOf,
 * and the tests for videos and hidden files go through LowerExtension to InDottedList. In the
 * functions that take a whole list, entry 0 is the base name, so their loops start at 1. The only
 * lasting state is the sorted table of standard objects, built on first use.
 */
#include "editor/publish/publish_plan.h"

#include <algorithm>

#include "base/ascii.h"

namespace publish {
namespace {

// Whether the lower-cased word (dot included) is one of the "."-separated
// items of the list text, which starts and ends with a separator.
bool InDottedList(std::string_view list, std::string_view lowerExtension) {
    // Drops an empty extension and a bare "."; with an empty one the needle would be ".", which is
    // found in every such list.
    if (lowerExtension.size() < 2) return false;
    std::string needle(lowerExtension);
    // The closing dot makes the match cover a whole item: ".mp." is not found in ".mpeg.mpe.",
    // though ".mp" would be.
    needle += '.';
    return list.find(needle) != std::string_view::npos;
}

}  // namespace

uint32_t ProductionFlagsOf(uint16_t publishFlags) {
    uint32_t flags = 0;
    if (publishFlags & kScriptViewable) flags |= kProductionSourceKept;
    if (publishFlags & kNoIntroduction) flags |= kProductionNoIntroduction;
    // The menu bit works the other way round from the two above: it is set when its flag is
    // absent, so a flag word of 0 gives kProductionContextMenu.
    if (!(publishFlags & kNoContextMenus)) flags |= kProductionContextMenu;
    return flags;
}

// The first match wins: copy goes before viewable, and viewable before protected. A standalone
// program gets the protected form when neither of the first two flags is set.
ScriptForm ScriptFormOf(uint16_t publishFlags) {
    if (publishFlags & kScriptCopy) return ScriptForm::kCopy;
    if (publishFlags & kScriptViewable) return ScriptForm::kViewable;
    if (publishFlags & (kScriptProtected | kStandaloneProgram)) return ScriptForm::kProtected;
    return ScriptForm::kNone;
}

std::string_view ScriptFormSuffix(ScriptForm form) {
    switch (form) {
        case ScriptForm::kCopy: return "b";
        case ScriptForm::kViewable: return "v";
        case ScriptForm::kProtected: return "s";
        case ScriptForm::kNone: break;
    }
    return {};
}

// Tests the flags in the same order as ProductionType, so both name the same bundle when several
// are set: 0x0006 gives ".pqd" here and 1 there. Change the two together.
std::string_view BundleExtension(uint16_t publishFlags) {
    if (publishFlags & kSingleBundle) return ".pqd";
    if (publishFlags & kZephorinBundle) return ".zph";
    if (publishFlags & kLumiweaveBundle) return ".lwv";
    if (publishFlags & kStandaloneProgram) return ".exe";
    return {};
}

int ProductionType(uint16_t publishFlags) {
    if (publishFlags & kSingleBundle) return 1;
    if (publishFlags & kZephorinBundle) return 2;
    if (publishFlags & kLumiweaveBundle) return 3;
    if (publishFlags & kStandaloneProgram) return 4;
    return 0;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // An empty folder gets no separator, which would turn the relative name into one that starts
    // at the root.
    if (!path.empty() && !IsPathSeparator(path.back())) path += kPathSeparator;
    path += name;
    return path;
}

// The result is a view into the caller's text, so that text must outlive it. A ":" cuts too, so
// "c:info.jpg" gives "info.jpg"; a path that ends in a separator gives an empty name.
std::string_view FileNameOf(std::string_view path) {
    const size_t cut = path.find_last_of("\\/:");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string_view FolderOf(std::string_view path) {
    // Cuts off exactly what FileNameOf returns, so folder and name put together give the path
    // again.
    return path.substr(0, path.size() - FileNameOf(path).size());
}

std::string_view WithoutExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    // A dot before the file name belongs to a folder: in "dir.v2\readme" the dot is at 3 and the
    // name starts at 13 - 6 = 7, so the text is returned whole.
    if (dot == std::string_view::npos || dot < name.size() - FileNameOf(name).size()) return name;
    return name.substr(0, dot);
}

std::string LowerExtension(std::string_view name) {
    const std::string_view fileName = FileNameOf(name);
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return {};
    return base::AsciiToLower(fileName.substr(dot));
}

std::string EntrySourcePath(std::string_view scriptFolder, std::string_view entry) {
    std::string path = JoinPath(scriptFolder, entry);
#if !defined(_WIN32)
    // JoinPath puts the entry last, so its part starts entry.size() characters before the end. The
    // folder is left alone, because "\" is an ordinary character in a POSIX file name.
    std::replace(path.begin() + static_cast<std::ptrdiff_t>(path.size() - entry.size()), path.end(), '\\', '/');
#endif
    return path;
}

bool IsSafeEntry(std::string_view entry) {
    // The ":" is refused at any position, which covers "a.gif:stream" as well as a drive.
    if (entry.empty() || IsPathSeparator(entry.front()) || entry.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= entry.size()) {
        size_t end = start;
        while (end < entry.size() && !IsPathSeparator(entry[end])) ++end;
        // Compares a whole component, so "x..y.gif" and "..." pass while "gfx/.." does not.
        if (entry.substr(start, end - start) == "..") return false;
        // After the last component start becomes size + 1 and ends the loop; after a closing
        // separator one more round sees an empty component.
        start = end + 1;
    }
    return true;
}

bool IsVideoFile(std::string_view entry) {
    // The length counts the whole entry, so "intro.mpg" with its 9 characters is no video, and
    // StorageOrder leaves it among the other files.
    return entry.size() >= 13 && InDottedList(".mpeg.mpe.mpg.m1v.mpal.avi.", LowerExtension(entry));
}

std::vector<std::string> StorageOrder(const std::vector<std::string>& list) {
    std::vector<std::string> files;
    std::vector<std::string> videos;
    for (size_t i = 1; i < list.size(); ++i) (IsVideoFile(list[i]) ? videos : files).push_back(list[i]);
    files.insert(files.end(), videos.begin(), videos.end());
    return files;
}

std::string EncoderParameterText(std::string_view picturePath, std::string_view framePath) {
    const std::string_view pictureName = FileNameOf(picturePath);
    std::string pictureFolder(FolderOf(picturePath));
    // A bare picture name has no folder part; ".\" then stands for the current folder on the
    // INPUT_DIR line.
    if (pictureFolder.empty()) pictureFolder = ".\\";
    std::string text;
    const auto line = [&text](std::string_view a, std::string_view b = {}) {
        text += a;
        text += b;
        text += "\r\n";
    };
    line("PATTERN IBBBPBBBBP");
    line("OUTPUT ", framePath);
    line("YUV_SIZE 352x240");
    line("BASE_FILE_FORMAT JPEG");
    line("INPUT_CONVERT *");
    line("GOP_SIZE 30");
    line("SLICES_PER_FRAME 1");
    line("INPUT_DIR ", pictureFolder);
    line("INPUT");
    for (int i = 0; i < 3; ++i) line(pictureName);
    line("END_INPUT");
    line("PIXEL HALF");
    line("RANGE 10");
    line("PSEARCH_ALG LOGARITHMIC");
    line("BSEARCH_ALG CROSS2");
    line("IQSCALE 8");
    line("PQSCALE 10");
    line("BQSCALE 25");
    line("REFERENCE_FRAME DECODED");
    line("USER_DATA  ./");
    return text;
}

bool LooksLikeFileName(std::string_view text) {
    if (text.starts_with("http:")) return false;
    // Position 1 is the last character; the dot stands at 2 to 5.
    for (size_t position = 2; position <= 5 && position <= text.size(); ++position) {
        const size_t index = text.size() - position;
        // The dot nearest the end decides. "x.jpeg" has it at position 5, index 1, and passes;
        // ".gif" has it at index 0 and fails; in "version.12345" it stands at position 6, which
        // the loop does not reach.
        if (text[index] == '.') return index != 0;
    }
    return false;
}

const std::vector<std::string_view>& StandardObjects() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list = {
            "button.btn", "button01.btn", "button02.btn", "button03.btn", "button04.btn", "button05.btn",
            "default.btn", "orbelin.fnt", "ansi.fnt", "ascii.fnt", "chrono.fnt", "nicedays.fnt", "number.fnt",
            "default.fnt", "cross.fx", "cross01.fx", "domino_down.fx", "domino_left.fx", "domino_right.fx",
            "domino_up.fx", "down.fx", "inout.fx", "inout01.fx", "left.fx", "mosaic.fx", "progress.fx",
            "right.fx", "up.fx", "default.fx", "a.gif", "banner.gif", "caution.gif", "logo.gif", "padlock.gif",
            "orbelinlogo.gif", "orbelintypo.gif", "cross.csr", "mouse.csr", "mouse01.csr", "mouse02.csr",
            "mouse03.csr", "mouse04.csr", "mouse05.csr", "pen.csr", "pencil.csr", "default.csr", "loading.xm",
            "boot.xm", "default.mod", "panel.pnl", "panel01.pnl", "panel02.pnl", "panel03.pnl", "panel04.pnl",
            "panel05.pnl", "panel06.pnl", "panel07.pnl", "panel08.pnl", "panel09.pnl", "panel10.pnl",
            "panel11.pnl", "panel12.pnl", "panel13.pnl", "panel14.pnl", "panel15.pnl", "panel16.pnl",
            "default.pnl", "pattern.gif", "pattern01.gif", "default.gif", "picture.gif", "click.wav",
            "error.wav", "fx.wav", "on.wav", "on01.wav", "on02.wav", "download.gif", "download01.gif",
            "download02.gif", "loading.spr", "waiting.spr", "default.spr", "texture.gif", "default.mpg"};
        // The names above are grouped by kind, but the binary search in IsStandardObject needs
        // them sorted. A name added to the table must be in lower case, as the entry is lowered
        // before the search.
        std::sort(list.begin(), list.end());
        return list;
    }();
    return names;
}

bool IsStandardObject(std::string_view entry) {
    const std::vector<std::string_view>& names = StandardObjects();
    // The lowered text is a temporary that lives until the end of this statement, long enough for
    // the view the search uses.
    return std::binary_search(names.begin(), names.end(), std::string_view(base::AsciiToLower(entry)));
}

bool IsSkinFileName(std::string_view fileName) {
    static constexpr std::string_view kSkinFiles[] = {"screen.bmp", "buttons.bmp", "status.bmp", "control.bmp",
                                                      "vmenu.bmp",  "logo.bmp",    "desc.txt"};
    const std::string lower = base::AsciiToLower(fileName);
    return std::find(std::begin(kSkinFiles), std::end(kSkinFiles), lower) != std::end(kSkinFiles);
}

bool IsSkinEntry(std::string_view entry) {
    // 13 is the length of the shortest possible match: 5 characters of "skin\" and 8 of "logo.bmp"
    // or "desc.txt".
    return entry.size() >= 13 &&
           (base::AsciiStartsWithNoCase(entry, "skin\\") || base::AsciiStartsWithNoCase(entry, "skin/")) &&
           IsSkinFileName(FileNameOf(entry));
}

namespace {

// Only the list's side is lowered here, so lowerName must already be in lower case, as the names
// in kSkinBitmaps are.
bool ListHoldsFileName(const std::vector<std::string>& list, std::string_view lowerName) {
    for (size_t i = 1; i < list.size(); ++i) {
        if (base::AsciiToLower(FileNameOf(list[i])) == lowerName) return true;
    }
    return false;
}

}  // namespace

bool HasAllSkinBitmaps(const std::vector<std::string>& list) {
    int count = 0;
    for (size_t i = 1; i < list.size(); ++i) {
        const std::string lower = base::AsciiToLower(FileNameOf(list[i]));
        if (std::find(std::begin(kSkinBitmaps), std::end(kSkinBitmaps), lower) != std::end(kSkinBitmaps)) ++count;
    }
    return count == 5;
}

std::string MissingSkinFiles(const std::vector<std::string>& list) {
    std::string text;
    for (std::string_view name : kSkinBitmaps) {
        // Only the file name is compared, so a bitmap in another folder counts as present, though
        // the missing ones are reported under "skin\".
        if (ListHoldsFileName(list, name)) continue;
        text += "skin\\";
        text += name;
        text += "\r\n";
    }
    return text;
}

bool IsHiddenFromTree(std::string_view fileName) {
    return InDottedList(".pq.pqm.pqi.pql.pqt.pqb.pqv.pqs.pqd.zph.lwv.exe.pup.", LowerExtension(fileName));
}

std::string SizeText(int64_t size) {
    if (size < 0) return "???";
    const std::string digits = std::to_string(size);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A blank goes where the digits still to come are a multiple of three: in "1234567" at i =
        // 1 with 6 left and at i = 4 with 3 left. The test for i > 0 keeps "999" from starting
        // with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ' ';
        text += digits[i];
    }
    return text;
}

}  // namespace publish
