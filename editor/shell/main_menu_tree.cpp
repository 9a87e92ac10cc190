// The main window's menus as rows of a table, in the order they show.
#include "editor/shell/main_menu_tree.h"

#include <optional>
#include <span>
#include <string>

namespace shell {
namespace {

// One menu entry as constant data. Nesting is expressed by names alone: "preset12" names
// "Getcustomfrom1" as its parent, and that row names "Configuration1", which gives a third level.
// The views point at string literals, so rows can be kept or referred to for the whole run.
struct MenuRow {
    std::string_view parent;  // "" for an entry of the bar or pop-up itself
    // The key by which children find their parent, kItemTags finds its items and HandlerOf finds
    // the row again. A name used twice, even in two different tables, would make HandlerOf answer
    // with the first row's handler.
    std::string_view name;
    // An "&" marks the next letter as the access key. The recent entries start with no caption and
    // hidden.
    std::string_view caption;
    // Written as text, such as "Ctrl+Alt+S", and parsed when the menu is built; empty for none.
    std::string_view shortcut;
    // The state right after building; changing it later is up to whoever holds the model.
    bool visible;
    // Passed to the command callback on a click. Several rows may share one, as "Execute1" and
    // "Execute2" do; empty leaves the entry without a click action.
    std::string_view handler;
};

// Names for the visible column, so that a row does not read as a bare true or false between its
// strings.
constexpr bool kShown = true;
constexpr bool kHidden = false;

// "-" rows are separators; they need no name of their own.
constexpr MenuRow kBar[] = {
    {"", "Fichier1", "&File", "", kShown, ""},
    {"Fichier1", "Wizard1", "Wizard...", "Ctrl+L", kShown, "Wizard1Click"},
    {"Fichier1", "Newfile1", "New...", "", kShown, "NewClick"},
    {"Fichier1", "Nouveau1", "&New script", "Ctrl+N", kHidden, "Nouveau1Click"},
    {"Fichier1", "Nouveau2", "New text", "Ctrl+T", kHidden, "Nouveau1Click"},
    {"Fichier1", "Ouvrir1", "&Open...", "Ctrl+O", kShown, "Ouvrir1Click"},
    {"Fichier1", "example1", "Open &Example...", "Ctrl+Alt+O", kHidden, "example1Click"},
    {"Fichier1", "template1", "Open &Template...", "Ctrl+Alt+T", kHidden, "template1Click"},
    {"Fichier1", "", "-", "", kShown, ""},
    {"Fichier1", "Enregistrer1", "&Save", "Ctrl+S", kShown, "Enregistrer1Click"},
    {"Fichier1", "Enregistrersous1", "Save &As...", "Ctrl+D", kShown, "Enregistrersous1Click"},
    {"Fichier1", "SaveAll1", "Save All", "", kShown, "SaveAll1Click"},
    {"Fichier1", "publish1", "Pu&blish...", "Ctrl+B", kShown, "publish1Click"},
    {"Fichier1", "", "-", "", kShown, ""},
    {"Fichier1", "Fermer1", "&Close", "Ctrl+W", kShown, "Fermer1Click"},
    {"Fichier1", "CloseAll1", "Close All", "", kShown, "CloseAll1Click"},
    {"Fichier1", "", "-", "", kShown, ""},
    {"Fichier1", "Imprimer1", "&Print", "Ctrl+P", kShown, "Imprimer1Click"},
    {"Fichier1", "printselection1", "Print selection", "", kShown, "Imprimer1Click"},
    {"Fichier1", "Configurationdelimpression1", "Printer configuration...", "", kShown,
     "Configurationdelimpression1Click"},
    {"Fichier1", "", "-", "", kShown, ""},
    {"Fichier1", "Recent1", "", "", kHidden, "RfileSelect"},
    {"Fichier1", "Recent2", "", "", kHidden, "RfileSelect"},
    {"Fichier1", "Recent3", "", "", kHidden, "RfileSelect"},
    {"Fichier1", "Recent4", "", "", kHidden, "RfileSelect"},
    {"Fichier1", "Recent5", "", "", kHidden, "RfileSelect"},
    {"Fichier1", "Recent6", "", "", kHidden, "RfileSelect"},
    {"Fichier1", "Recent7", "", "", kHidden, "RfileSelect"},
    {"Fichier1", "Recent8", "", "", kHidden, "RfileSelect"},
    {"Fichier1", "", "-", "", kShown, ""},
    {"Fichier1", "Quitter1", "&Quit", "Alt+X", kShown, "Quitter1Click"},

    {"", "Project1", "&Project", "", kShown, ""},
    {"Project1", "New1", "&New...", "", kShown, "NewClick"},
    {"Project1", "Open2", "&Open...", "", kShown, "Open2Click"},
    {"Project1", "Save1", "&Save", "Ctrl+Alt+S", kShown, "Save1Click"},
    {"Project1", "SaveAs1", "Save &As...", "Ctrl+Alt+D", kShown, "SaveAs1Click"},
    {"Project1", "Close1", "Close", "", kShown, "Close1Click"},
    {"Project1", "", "-", "", kShown, ""},
    {"Project1", "AddFile1", "Add file(s)...", "", kShown, "AddFile1Click"},
    {"Project1", "RemoveFile1", "Remove file", "", kShown, "RemoveFile1Click"},
    {"Project1", "Deletefile1", "Delete file", "", kShown, "Deletefile1Click"},
    {"Project1", "setpmain", "Set main file", "", kShown, "setpmainClick"},
    {"Project1", "", "-", "", kShown, ""},
    {"Project1", "Execute2", "Run", "F12", kShown, "Execute1Click"},
    {"Project1", "", "-", "", kShown, ""},
    {"Project1", "PRecent1", "", "", kHidden, "RprojectSelect"},
    {"Project1", "PRecent2", "", "", kHidden, "RprojectSelect"},
    {"Project1", "PRecent3", "", "", kHidden, "RprojectSelect"},
    {"Project1", "PRecent4", "", "", kHidden, "RprojectSelect"},
    {"Project1", "PRecent5", "", "", kHidden, "RprojectSelect"},
    {"Project1", "PRecent6", "", "", kHidden, "RprojectSelect"},
    {"Project1", "PRecent7", "", "", kHidden, "RprojectSelect"},
    {"Project1", "PRecent8", "", "", kHidden, "RprojectSelect"},

    {"", "Edition1", "&Edit", "", kHidden, ""},
    {"Edition1", "Dfaire1", "&Undo", "Ctrl+Z", kShown, "Dfaire1Click"},
    {"Edition1", "Refairecommande1", "&Redo", "Ctrl+Shift+Z", kShown, "Refairecommande1Click"},
    {"Edition1", "", "-", "", kShown, ""},
    {"Edition1", "Couper1", "&Cut", "Ctrl+X", kShown, "Couper1Click"},
    {"Edition1", "Copier1", "Cop&y", "Ctrl+C", kShown, "Copier1Click"},
    {"Edition1", "Coller1", "&Paste", "Ctrl+V", kShown, "Coller1Click"},
    {"Edition1", "SelectAll1", "Select &All", "Ctrl+A", kShown, "SelectAll1Click"},
    {"Edition1", "", "-", "", kShown, ""},
    {"Edition1", "Chercher1", "&Find...", "Ctrl+F", kShown, "Chercher1Click"},
    {"Edition1", "FindNext1", "Find &Next", "F3", kShown, "FindNext1Click"},
    {"Edition1", "Remplacer1", "&Replace...", "Ctrl+H", kShown, "Remplacer1Click"},
    {"Edition1", "Allerligne1", "&Goto line...", "Ctrl+G", kShown, "Allerligne1Click"},

    {"", "Script1", "&Script", "", kHidden, ""},
    {"Script1", "Execute1", "&Run", "F11", kShown, "Execute1Click"},
    {"Script1", "KillProcess1", "(!) Cancel execution", "", kHidden, "KillProcess1Click"},
    {"Script1", "editheader1", "Edit header", "Ctrl+E", kShown, "editheader1Click"},
    {"Script1", "", "-", "", kShown, ""},
    {"Script1", "Togglecomment1", "&Comment", "F6", kShown, "Togglecomment1Click"},
    {"Script1", "Style1", "Comment style is  ;", "", kShown, "Style1Click"},
    {"Script1", "", "-", "", kShown, ""},
    {"Script1", "Togglemarker1", "&Toggle marker", "F7", kShown, "Togglemarker1Click"},
    {"Script1", "Clearallmarkers1", "&Clear all markers", "", kShown, "Clearallmarkers1Click"},
    {"Script1", "Nextmarker1", "Next marker", "F8", kShown, "Nextmarker1Click"},
    {"Script1", "Previousmarker1", "Previous marker", "Ctrl+F8", kShown, "Previousmarker1Click"},
    {"Script1", "", "-", "", kShown, ""},
    {"Script1", "margin1", "&Column marker", "", kShown, "Margin1Click"},
    {"Script1", "Setmarker1", "&Set column marker", "", kShown, "Setmarker1Click"},
    {"Script1", "", "-", "", kShown, ""},
    {"Script1", "MenuScanTemplates", "Scan templates dir", "", kShown, "MenuScanTemplatesClick"},

    {"", "ToolsMenu", "&Tools", "", kShown, ""},
    {"", "PluginsMenu", "&Plug-ins", "", kHidden, ""},

    {"", "Configuration1", "&Configuration", "", kShown, ""},
    {"Configuration1", "Global1", "&Preferences...", "", kShown, "Global1Click"},
    {"Configuration1", "SkinsMenu", "Skin", "", kShown, ""},
    {"Configuration1", "Language1", "Language", "", kShown, ""},
    {"Configuration1", "", "-", "", kShown, ""},
    {"Configuration1", "Preset11", "Default", "", kHidden, "Preset11Click"},
    {"Configuration1", "Preset21", "Soft", "", kHidden, "Preset21Click"},
    {"Configuration1", "Preset31", "Dark", "", kHidden, "Preset31Click"},
    {"Configuration1", "Custom1", "Custom", "", kHidden, "Custom1Click"},
    {"Configuration1", "Preferences1", "Syntax appearance...", "", kHidden, "Preferences1Click"},
    {"Configuration1", "Getcustomfrom1", "Get custom from", "", kHidden, ""},
    {"Getcustomfrom1", "preset12", "Default", "", kShown, "preset12Click"},
    {"Getcustomfrom1", "preset22", "Soft", "", kShown, "preset22Click"},
    {"Getcustomfrom1", "preset32", "Dark", "", kShown, "preset32Click"},
    {"Getcustomfrom1", "oldcustom1", "Old custom", "", kShown, "oldcustom1Click"},
    {"Configuration1", "", "-", "", kShown, ""},
    {"Configuration1", "Saveconfigtofile1", "Save config to file...", "", kShown, "Saveconfigtofile1Click"},
    {"Configuration1", "Loadconfigfromfile1", "Load config from file...", "", kShown, "Loadconfigfromfile1Click"},

    {"", "Windows1", "&Windows", "", kShown, ""},
    {"Windows1", "Output1", "&Output", "", kShown, "Output1Click"},
    {"Windows1", "Browser1", "&Browser", "", kShown, ""},
    {"Browser1", "Left1", "Left", "", kShown, "Browser1Click"},
    {"Browser1", "Right1", "Right", "", kShown, "Browser1Click"},
    {"Browser1", "Hide1", "Hide", "", kShown, "Browser1Click"},
    {"Windows1", "Updatebrowser1", "&Update browser", "F5", kShown, "Updatebrowser1Click"},
    {"Windows1", "", "-", "", kShown, ""},
    {"Windows1", "Previousfile1", "&Previous", "", kShown, "Previousfile1Click"},
    {"Windows1", "Nextfile1", "&Next", "", kShown, "Nextfile1Click"},
    {"Windows1", "", "-", "", kShown, ""},

    {"", "Help1", "&Help", "", kShown, ""},
    {"Help1", "Help2", "&Help - language", "F1", kShown, "Help2Click"},
    {"Help1", "Help3", "&Help - editor", "Shift+F1", kShown, "Help2Click"},
    {"Help1", "Help4", "&Plug-ins", "", kHidden, "Help4Click"},
    {"Help1", "", "-", "", kShown, ""},
    {"Help1", "About1", "&About...", "", kShown, "About1Click"},
    {"Help1", "Bugreport1", "Create bug report...", "", kHidden, "Bugreport1Click"},
};

// "Add to project" and "Delete" start hidden, so a freshly built pop-up offers "Open" alone.
constexpr MenuRow kBrowserPopup[] = {
    {"", "Open1", "Open", "", kShown, "Open1Click"},
    {"", "Addtoproject1", "Add to project", "", kHidden, "Addtoproject1Click"},
    {"", "Delete1", "&Delete", "", kHidden, "Delete1Click"},
};

// The first three rows reuse handlers of the Project menu under names of their own:
// "Removefromproject1" and the menu's "RemoveFile1" both arrive as "RemoveFile1Click". Renaming a
// handler therefore means changing it in both tables.
constexpr MenuRow kProjectPopup[] = {
    {"", "Setasmainfile1", "Set as main file", "", kHidden, "setpmainClick"},
    {"", "Removefromproject1", "Remove from project", "", kShown, "RemoveFile1Click"},
    {"", "Deletefromproject1", "Delete file", "", kShown, "Deletefile1Click"},
    {"", "Copytoproject1", "Copy to project", "", kHidden, "Copytoproject1Click"},
    {"", "Movetoproject1", "Move to project", "", kHidden, "Movetoproject1Click"},
};

// Repeats commands of the File and Edit menus through the same handlers, again with separate item
// names. No shortcuts are given here, since the bar's rows already carry them.
// "Insertfromtemplate1" has no handler, so a click on it runs no command.
constexpr MenuRow kPagePopup[] = {
    {"", "Close2", "Close current page", "", kShown, "Fermer1Click"},
    {"", "Save2", "Save current page", "", kShown, "Enregistrer1Click"},
    {"", "", "-", "", kShown, ""},
    {"", "undo1", "Undo", "", kShown, "Dfaire1Click"},
    {"", "redo1", "Redo", "", kShown, "Refairecommande1Click"},
    {"", "", "-", "", kShown, ""},
    {"", "cut1", "Cut", "", kShown, "Couper1Click"},
    {"", "copy1", "Copy", "", kShown, "Copier1Click"},
    {"", "paste1", "Paste", "", kShown, "Coller1Click"},
    {"", "", "-", "", kShown, ""},
    {"", "Insertfromtemplate1", "Insert from template", "", kShown, ""},
};

// Shares its handler with the browser pop-up's "Addtoproject1". The name ends in 2 to keep it
// distinct, so a callback that needs to know which pop-up was used can look at the item's name.
constexpr MenuRow kProjectFilePopup[] = {
    {"", "Addtoproject2", "Add to project", "", kHidden, "Addtoproject1Click"},
};

// The tables HandlerOf searches, in this order. A new table must be added here too: its menu would
// build and its clicks would work without it, but HandlerOf would find none of its items. Spans
// are used because the tables differ in length.
constexpr std::span<const MenuRow> kTables[] = {kBar, kBrowserPopup, kProjectPopup, kPagePopup, kProjectFilePopup};

// Items that share a handler tell it what to do by their tags: a text page,
// the whole text or the selection to print, new projects rather than files.
struct ItemTag {
    // Matched against the row's name exactly, including case.
    std::string_view name;
    int tag;
};
// "Nouveau1" and "Nouveau2" both call "Nouveau1Click", and tag 1 marks the second. In the same way
// "Left1", "Right1" and "Hide1" reach "Browser1Click" with 1, 2 and 0. An item not listed here
// keeps the tag it was created with, unless it belongs to a recent list.
constexpr ItemTag kItemTags[] = {{"Nouveau2", 1}, {"Imprimer1", 1}, {"printselection1", 2},
                                 {"Left1", 1},   {"Right1", 2},    {"Hide1", 0},
                                 {"New1", 1}};

// Fills a model from one table in a single pass: find the parent, make the item, then set its tag.
// Row order is both the order on screen and the order parents come into being, so moving a row can
// change more than its place.
void Build(ui::MenuModel& menu, std::span<const MenuRow> rows, const MenuCommand& onCommand) {
    // Emptying the model first means that building again replaces the entries and does not double
    // them. Captions, visibility and tags changed since the last build are lost with the old
    // items.
    menu.Root().Clear();
    for (const MenuRow& row : rows) {
        // An empty parent means the top level; otherwise the search covers what this pass has
        // added so far.
        ui::MenuItem* parent = row.parent.empty() ? &menu.Root() : menu.Find(row.parent);
        // A row without its parent is dropped without a message, and its own children then go the
        // same way. If "Browser1" stood below "Left1", "Right1" and "Hide1", those three would be
        // missing from the menu.
        if (parent == nullptr) continue;  // rows name their parents before their items
        ui::MenuItem::Args args{.name = std::string(row.name), .caption = std::string(row.caption)};
        args.visible = row.visible;
        // Text that yields no shortcut falls back to an empty one, so a misspelt shortcut costs
        // the key but not the entry.
        args.shortcut = ui::ParseShortcut(row.shortcut).value_or(ui::Shortcut{});
        // Separators and headings with a submenu have no handler, and their onClick stays unset.
        if (!row.handler.empty()) {
            const std::string_view handler = row.handler;
            // The callback is copied into each item, so the caller's own object may go once the
            // menu is built; whatever that callback refers to must outlive the menu. The handler
            // view can be captured as it is, because it points at a literal. The item is passed
            // along so that rows sharing a handler can be told apart.
            args.onClick = [handler, onCommand](ui::MenuItem& item) { onCommand(handler, item); };
        }
        // The tags are set on the item that was added, since args has been moved from. For a
        // recent entry the tag is the last character of its name less '0', so "PRecent3" gets 3;
        // this holds for one digit, and a tenth entry would get 0.
        ui::MenuItem& item = parent->Add(std::move(args));
        // The recent lists are numbered by their tags.
        if (row.handler == "RfileSelect" || row.handler == "RprojectSelect") item.SetTag(row.name.back() - '0');
        // Runs after the recent numbering, so a name listed in kItemTags would override it. The
        // names there are distinct, so at most one entry matches.
        for (const ItemTag& tagged : kItemTags) {
            if (row.name == tagged.name) item.SetTag(tagged.tag);
        }
    }
}

}  // namespace

// Gives the handler an item was built with, found by name in the constant tables and not in the
// item itself. The view points at a literal and stays valid after the item is gone.
std::string_view HandlerOf(const ui::MenuItem& item) {
    // Separators have no name, and an empty name would otherwise match the first separator row.
    if (item.Name().empty()) return {};
    for (std::span<const MenuRow> rows : kTables) {
        for (const MenuRow& row : rows) {
            if (row.name == item.Name()) return row.handler;
        }
    }
    // Reached for items added from elsewhere, whose names are in no table. A named row without a
    // handler also answers empty, so the caller cannot tell the two apart.
    return {};
}

// The builders differ in their table alone; each replaces the whole content of the model it is
// given, so every menu needs a model of its own.
void BuildMainMenu(ui::MenuModel& bar, const MenuCommand& onCommand) { Build(bar, kBar, onCommand); }
void BuildBrowserPopup(ui::MenuModel& menu, const MenuCommand& onCommand) { Build(menu, kBrowserPopup, onCommand); }
void BuildProjectPopup(ui::MenuModel& menu, const MenuCommand& onCommand) { Build(menu, kProjectPopup, onCommand); }
void BuildPagePopup(ui::MenuModel& menu, const MenuCommand& onCommand) { Build(menu, kPagePopup, onCommand); }
void BuildProjectFilePopup(ui::MenuModel& menu, const MenuCommand& onCommand) {
    Build(menu, kProjectFilePopup, onCommand);
}

}  // namespace shell
