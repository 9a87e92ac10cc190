// The Skin menu without its window: one item per ".kskn" file of the
// editor's "skins\" folder, sorted, then "windows" for no skin at all, and
// what choosing an item sets.
#ifndef ORBELIN_EDITOR_SHELL_SKINS_MENU_H
#define ORBELIN_EDITOR_SHELL_SKINS_MENU_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "ui/model/skin.h"

namespace shell {

constexpr std::string_view kSkinExtension = ".kskn";
constexpr size_t kMaxSkinName = 255;

struct SkinMenuItem {
    std::string caption;
    std::string identifier;
    int tag = 0;  // 1: the "windows" item
    bool operator==(const SkinMenuItem&) const = default;
};

// windowsCaption is the current language's word for the system look. An
// empty or missing folder gives that item alone.
std::vector<SkinMenuItem> SkinMenuItems(base::FileSystem& fs, std::string_view editorFolder,
                                        std::string_view windowsCaption);

// What a click on a Skin item gives the main window: the name to store,
// the skin file to load (empty for none) and the colours to send the pages.
struct SkinChoice {
    std::string skinName;
    std::string skinFile;
    ui::SkinColors colors;
    bool operator==(const SkinChoice&) const = default;
};
// previousAccent stays the accent when "windows" is chosen; the form colour
// is then systemFace. A skin file that cannot be read or parsed gives -1
// for both colours, as a skin without "FormColor" does.
SkinChoice ChooseSkin(base::FileSystem& fs, std::string_view editorFolder, const SkinMenuItem& item,
                      int32_t previousAccent, int32_t systemFace);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_SKINS_MENU_H
