/*
 * Lists the skin files below the editor's folder as menu items and turns a chosen item into the
 * name, file and colours to apply. Both public functions build the folder path with the same
 * helper, and ChooseSkin puts the extension back that SkinMenuItems cut off. Nothing is kept
 * between the calls, so the file is read again at each choice and may have vanished since it was
 * listed.
 */
#include "editor/shell/skins_menu.h"

#include <algorithm>

#include "editor/shell/startup_rules.h"

namespace shell {
namespace {

// The editor folder must end in a separator: "C:\Ed\" gives "C:\Ed\skins\", but "C:\Ed" would give
// "C:\Edskins\".
std::string SkinsFolder(std::string_view editorFolder) {
    std::string folder(editorFolder);
    folder += "skins\\";
    return folder;
}

// Folds the letters A to Z alone, whatever the locale, so "Blue.KSKN" matches ".kskn".
bool EndsWithNoCase(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    const std::string_view tail = text.substr(text.size() - end.size());
    return std::equal(tail.begin(), tail.end(), end.begin(), [](char a, char b) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

}  // namespace

std::vector<SkinMenuItem> SkinMenuItems(base::FileSystem& fs, std::string_view editorFolder,
                                        std::string_view windowsCaption) {
    std::vector<std::string> names;
    base::Result<std::vector<base::FolderEntry>> listed = fs.List(SkinsFolder(editorFolder));
    if (listed) {
        for (const base::FolderEntry& entry : *listed) {
            if (entry.info.isFolder || !EndsWithNoCase(entry.name, kSkinExtension)) continue;
            std::string name = entry.name.substr(0, entry.name.size() - kSkinExtension.size());
            // A file named just ".kskn" leaves an empty name and gets no item. Names over the
            // limit are left out here, so ChooseSkin does not shorten a listed name.
            if (!name.empty() && name.size() <= kMaxSkinName) names.push_back(std::move(name));
        }
    }
    // Sorting compares bytes, so capitals come before small letters. The "windows" item is added
    // afterwards and therefore stays last.
    std::sort(names.begin(), names.end());
    std::vector<SkinMenuItem> items;
    for (std::string& name : names) items.push_back({name, name, 0});
    items.push_back({std::string(windowsCaption), std::string(kNoSkin), 1});
    return items;
}

SkinChoice ChooseSkin(base::FileSystem& fs, std::string_view editorFolder, const SkinMenuItem& item,
                      int32_t previousAccent, int32_t systemFace) {
    SkinChoice choice;
    // The tag decides, not the caption, because a file "windows.kskn" would give an item with the
    // same caption.
    if (item.tag == 1) {
        choice.skinName = std::string(kNoSkin);
        choice.colors = {systemFace, previousAccent};
        return choice;
    }
    choice.skinName = item.identifier.substr(0, kMaxSkinName);
    choice.skinFile = SkinsFolder(editorFolder) + choice.skinName;
    choice.skinFile += kSkinExtension;
    base::Result<std::string> text = fs.ReadAll(choice.skinFile);
    // The name and path are already set at this point, so a failed read changes the colours alone.
    if (!text) return choice;
    const ui::SkinParse parsed = ui::ParseSkin(*text, choice.skinFile);
    if (parsed.skin) choice.colors = ui::ReadSkinColors(*parsed.skin);
    return choice;
}

}  // namespace shell
