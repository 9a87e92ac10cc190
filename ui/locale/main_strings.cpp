// The main window's string table, its English defaults and its languages.
#include "ui/locale/main_strings.h"

#include <algorithm>
#include <utility>

#include "base/ascii.h"
#include "ui/locale/form_texts.h"

namespace locale {
namespace {

// Entries that carry "\r\n" are shown as two lines; the blanks at either end
// of some texts join them to others (" not found").
constexpr std::array<std::string_view, kMainStringCount> kEnglishDefaults = {
    "English",                                                                                      // 0
    "Untitled",                                                                                     // 1
    "File not found",                                                                               // 2
    "All known file types",                                                                         // 3
    "All files",                                                                                    // 4
    "Save changes to",                                                                              // 5
    "Save changes to project",                                                                      // 6
    "Goto line",                                                                                    // 7
    "Line number",                                                                                  // 8
    " not found",                                                                                   // 9
    " directory not set",                                                                           // 10
    "Executing script",                                                                             // 11
    "Ready",                                                                                        // 12
    "Set column marker",                                                                            // 13
    "column",                                                                                       // 14
    "MODIFIED",                                                                                     // 15
    "Comment style is",                                                                             // 16
    "has been modified by another application",                                                     // 17
    "do you want to reload it",                                                                     // 18
    "has been DELETED by another application",                                                      // 19
    "do you want to CLOSE it",                                                                      // 20
    "Delete",                                                                                       // 21
    "a project is already opened and must be closed, save it first",                                // 22
    "a project is already opened, close it first",                                                  // 23
    "project",                                                                                      // 24
    "has been modified, save it now",                                                               // 25
    "remove",                                                                                       // 26
    "from project",                                                                                 // 27
    "configuration exported successfully",                                                          // 28
    " connection",                                                                                  // 29
    " init",                                                                                        // 30
    "importing plug-ins",                                                                           // 31
    "loading preferences",                                                                          // 32
    "loading ini",                                                                                  // 33
    "recent files",                                                                                 // 34
    "opened files",                                                                                 // 35
    "external tools",                                                                               // 36
    "recent projects",                                                                              // 37
    "opened projects",                                                                              // 38
    "browser status",                                                                               // 39
    "init",                                                                                         // 40
    " import",                                                                                      // 41
    "instructions",                                                                                 // 42
    "objects",                                                                                      // 43
    "single attributs",                                                                             // 44
    "attibuts",                                                                                     // 45
    "attibuts extend",                                                                              // 46
    "constants",                                                                                    // 47
    "&File",                                                                                        // 48
    "&New script",                                                                                  // 49
    "&Open...",                                                                                     // 50
    "&Save",                                                                                        // 51
    "Save &As...",                                                                                  // 52
    "&Close",                                                                                       // 53
    "&Print",                                                                                       // 54
    "Printer configuration...",                                                                     // 55
    "&Project",                                                                                     // 56
    "&New...",                                                                                      // 57
    "&Open...",                                                                                     // 58
    "&Save",                                                                                        // 59
    "Save &As...",                                                                                  // 60
    "Close",                                                                                        // 61
    "Add file(s)...",                                                                               // 62
    "Remove file",                                                                                  // 63
    "Set main file",                                                                                // 64
    "Run",                                                                                          // 65
    "&Edit",                                                                                        // 66
    "&Undo",                                                                                        // 67
    "&Redo",                                                                                        // 68
    "&Cut",                                                                                         // 69
    "Cop&y",                                                                                        // 70
    "&Paste",                                                                                       // 71
    "Select &All",                                                                                  // 72
    "&Find...",                                                                                     // 73
    "Find &Next",                                                                                   // 74
    "&Replace...",                                                                                  // 75
    "&Goto line...",                                                                                // 76
    "&Tools",                                                                                       // 77
    "&Column marker",                                                                               // 78
    "&Set column marker",                                                                           // 79
    "&Previous",                                                                                    // 80
    "&Next",                                                                                        // 81
    "&Toggle marker",                                                                               // 82
    "&Clear all markers",                                                                           // 83
    "Next marker",                                                                                  // 84
    "Previous marker",                                                                              // 85
    "",                                                                                             // 86
    "&Script",                                                                                      // 87
    "&Run",                                                                                         // 88
    "&Comment",                                                                                     // 89
    "Comment style is  ;",                                                                          // 90
    "&Configuration",                                                                               // 91
    "&Preferences...",                                                                              // 92
    "Default",                                                                                      // 93
    "Soft",                                                                                         // 94
    "Dark",                                                                                         // 95
    "Custom",                                                                                       // 96
    "Syntax appearance...",                                                                         // 97
    "&Plug-ins",                                                                                    // 98
    "&Windows",                                                                                     // 99
    "&Output",                                                                                      // 100
    "&Browser",                                                                                     // 101
    "&Update browser",                                                                              // 102
    "&Help",                                                                                        // 103
    "&Help - language",                                                                             // 104
    "&About...",                                                                                    // 105
    "Open",                                                                                         // 106
    "Add to project",                                                                               // 107
    "Set as main file",                                                                             // 108
    "Remove from project",                                                                          // 109
    "Close current page",                                                                           // 110
    "Save current page",                                                                            // 111
    "Browser",                                                                                      // 112
    "Script",                                                                                       // 113
    "Language",                                                                                     // 114
    "HELP - language",                                                                              // 115
    "DBF table editor",                                                                             // 116
    "Production Assistant",                                                                         // 117
    "Version ",                                                                                     // 118
    "Supported files : ",                                                                           // 119
    "This file can't be edited with Orbelin Editor",                                                // 120
    "Load it as text",                                                                              // 121
    "AVOs editor",                                                                                  // 122
    "Scripts",                                                                                      // 123
    "Text files",                                                                                   // 124
    "New text",                                                                                     // 125
    "Left",                                                                                         // 126
    "Right",                                                                                        // 127
    "Hide",                                                                                         // 128
    "Undo",                                                                                         // 129
    "Redo",                                                                                         // 130
    "Cut",                                                                                          // 131
    "Copy",                                                                                         // 132
    "Paste",                                                                                        // 133
    "* language - help *",                                                                          // 134
    "setting up",                                                                                   // 135
    "Close All",                                                                                    // 136
    "",                                                                                             // 137
    "",                                                                                             // 138
    "",                                                                                             // 139
    "Production Assistant",                                                                         // 140
    "DBF Editor",                                                                                   // 141
    "already exists",                                                                               // 142
    "overwrite existing file",                                                                      // 143
    "",                                                                                             // 144
    "",                                                                                             // 145
    "Sources",                                                                                      // 146
    "AVOs",                                                                                         // 147
    "Registered",                                                                                   // 148
    "Orbelin failed to load properly,\r\nplease check its installation",                            // 149
    "A script is running, close anyway ?",                                                          // 150
    "Edit header",                                                                                  // 151
    "Script header invalid or corrupted,\r\nplease remove any part of it remaining in the script",  // 152
    "Packed Data",                                                                                  // 153
    "",                                                                                             // 154
    "",                                                                                             // 155
    "",                                                                                             // 156
    "",                                                                                             // 157
    "",                                                                                             // 158
    "ANSI charset",                                                                                 // 159
    "Procedures",                                                                                   // 160
    "Labels",                                                                                       // 161
    "Failed to save ",                                                                              // 162
    "Create bug report...",                                                                         // 163
    "Configuration file not found",                                                                 // 164
    "Unable to load configuration (different version)",                                             // 165
    "Include .ini file",                                                                            // 166
    "HELP - editor",                                                                                // 167
    "* editor - help *",                                                                            // 168
    "&Help - editor",                                                                               // 169
    "Please select a plug-in to open\r\n",                                                          // 170
    "",                                                                                             // 171
    "Get custom from",                                                                              // 172
    "Old custom",                                                                                   // 173
    "Old custom unavailable",                                                                       // 174
    "Print started",                                                                                // 175
    "Print selection",                                                                              // 176
    "Delete file",                                                                                  // 177
    "Copy to project",                                                                              // 178
    "Move to project",                                                                              // 179
    " could not be deleted",                                                                        // 180
    " could not be copied to ",                                                                     // 181
    "Skin",                                                                                         // 182
    "windows",                                                                                      // 183
    "loading skins",                                                                                // 184
    "config files",                                                                                 // 185
    "Invalid print area",                                                                           // 186
    "Open with ",                                                                                   // 187
    " has been modified.",                                                                          // 188
    "Do you wish to save it with a different name",                                                 // 189
    "Publish",                                                                                      // 190
    "Publish",                                                                                      // 191
    "Audio synchronization",                                                                        // 192
    "Audio sync",                                                                                   // 193
    "",                                                                                             // 194
    "Wizard...",                                                                                    // 195
    "Publish...",                                                                                   // 196
    "",                                                                                             // 197
    "",                                                                                             // 198
    "",                                                                                             // 199
    "",                                                                                             // 200
    "",                                                                                             // 201
    "",                                                                                             // 202
    "",                                                                                             // 203
    "",                                                                                             // 204
    "",                                                                                             // 205
    "",                                                                                             // 206
    "",                                                                                             // 207
    "Documentation is missing",                                                                     // 208
    "(!) Cancel execution",                                                                         // 209
    "Open example...",                                                                              // 210
    "Load config from file...",                                                                     // 211
    "Save config to file...",                                                                       // 212
    "",                                                                                             // 213
    "Save all",                                                                                     // 214
};

// Pairs the name of a menu item or tab with the string table entry that captions it. The names are
// lookup keys and must match the names in the window exactly, whatever language they look to be
// in. Order carries no meaning, because ApplyMenuCaptions looks each name up on its own. Several
// names may share an entry: Preset11 and preset12 both use 93, and Deletefromproject1 and
// Deletefile1 both use 177. When an entry moves in the table of English defaults, its number here
// has to move with it.
constexpr MenuCaption kMenuCaptions[] = {
    {"Fichier1", 48},
    {"Nouveau1", 49},
    {"Nouveau2", 125},
    {"Ouvrir1", 50},
    {"Enregistrer1", 51},
    {"Enregistrersous1", 52},
    {"Fermer1", 53},
    {"Imprimer1", 54},
    {"Configurationdelimpression1", 55},
    {"Project1", 56},
    {"New1", 57},
    {"Open2", 58},
    {"Save1", 59},
    {"SaveAs1", 60},
    {"Close1", 61},
    {"CloseAll1", 136},
    {"AddFile1", 62},
    {"RemoveFile1", 63},
    {"setpmain", 64},
    {"Execute2", 65},
    {"Edition1", 66},
    {"Dfaire1", 67},
    {"Refairecommande1", 68},
    {"Couper1", 69},
    {"Copier1", 70},
    {"Coller1", 71},
    {"SelectAll1", 72},
    {"Chercher1", 73},
    {"FindNext1", 74},
    {"Remplacer1", 75},
    {"Allerligne1", 76},
    {"ToolsMenu", 77},
    {"margin1", 78},
    {"Setmarker1", 79},
    {"Previousfile1", 80},
    {"Nextfile1", 81},
    {"Togglemarker1", 82},
    {"Clearallmarkers1", 83},
    {"Nextmarker1", 84},
    {"Previousmarker1", 85},
    {"Script1", 87},
    {"Execute1", 88},
    {"Togglecomment1", 89},
    {"Style1", 90},
    {"Configuration1", 91},
    {"Global1", 92},
    {"Preset11", 93},
    {"preset12", 93},
    {"Preset21", 94},
    {"preset22", 94},
    {"Preset31", 95},
    {"preset32", 95},
    {"Custom1", 96},
    {"oldcustom1", 173},
    {"Preferences1", 97},
    {"PluginsMenu", 98},
    {"Windows1", 99},
    {"Output1", 100},
    {"Browser1", 101},
    {"Updatebrowser1", 102},
    {"Help1", 103},
    {"Help2", 104},
    {"Help3", 169},
    {"Help4", 98},
    {"About1", 105},
    {"Open1", 106},
    {"Addtoproject1", 107},
    {"Setasmainfile1", 108},
    {"Removefromproject1", 109},
    {"Close2", 110},
    {"Save2", 111},
    {"TabSheet2", 112},
    {"TabSheet1", 113},
    {"Language1", 114},
    {"Left1", 126},
    {"Right1", 127},
    {"Hide1", 128},
    {"undo1", 129},
    {"redo1", 130},
    {"cut1", 131},
    {"copy1", 132},
    {"paste1", 133},
    {"editheader1", 151},
    {"Bugreport1", 163},
    {"printselection1", 176},
    {"Deletefromproject1", 177},
    {"Deletefile1", 177},
    {"Copytoproject1", 178},
    {"Movetoproject1", 179},
    {"SkinsMenu", 182},
    {"Wizard1", 195},
    {"publish1", 196},
    {"KillProcess1", 209},
    {"example1", 210},
    {"Loadconfigfromfile1", 211},
    {"Saveconfigtofile1", 212},
    {"SaveAll1", 214},
};

// Tools menu items by tag: Production Assistant, AVOs editor, Audio
// synchronization, DBF table editor, Publish.
constexpr std::array<int, 5> kToolsEntries = {117, 122, 192, 116, 190};

// Entry returns a reference, so a miss needs a string that outlives the call. A temporary would be
// gone before the caller could read it, while this one object serves every miss.
const std::string kNoText;

}  // namespace

// Reads the constant table directly, so it needs no MainLanguage and can be used before one
// exists. The view points at a string literal and stays valid for the whole run. Index 48 gives
// "&File" whichever language is chosen.
std::string_view MainEnglishText(int index) {
    // Both ends are checked while the index is still signed. Index 214 is the last one the table
    // lists; -1 gives an empty view instead of a read before the array.
    if (index < 0 || index >= kMainStringCount) return {};
    return kEnglishDefaults[static_cast<size_t>(index)];
}

// The span refers to a constant with static storage, so callers may keep it and nothing is copied.
// It covers tabs as well as menu items, which means a caller walking it has to expect names that
// its own menu lacks.
std::span<const MenuCaption> MainMenuCaptions() {
    return kMenuCaptions;
}

// Turns the tag of a Tools menu item into a string table entry, or -1 when the tag has none. Tag 1
// gives 117, "Production Assistant", and tag 5 gives 190, "Publish". ApplyToolsCaptions relies on
// -1 to leave foreign items alone, so a valid result must never be negative.
int ToolsMenuEntry(int tag) {
    // The upper limit follows the size of the array, so a sixth tool needs only a sixth entry
    // there. Tag 0 is refused too, as the subtraction below would turn it into -1.
    if (tag < 1 || tag > static_cast<int>(kToolsEntries.size())) return -1;
    // Tags count from 1 and array slots from 0, so tag 2 reads slot 1 and gives 122.
    return kToolsEntries[static_cast<size_t>(tag - 1)];
}

// Builds the list whose positions serve as language indexes and menu tags. It starts from English,
// adds each library name not yet present in any letter case, then sorts. Given Italiano, ENGLISH,
// deutsch and Deutsch, it drops ENGLISH and the second Deutsch and returns deutsch, English,
// Italiano. An empty argument gives a list of English alone, so the result always has at least one
// name.
std::vector<std::string> MakeLanguages(std::vector<std::string> libraryLanguages) {
    // English goes in before the library's names so that its own spelling wins. A library entry
    // ENGLISH is then the duplicate, and the exact comparisons with kEnglish in LoadLocale and
    // LangSelect keep working.
    std::vector<std::string> languages{std::string(kEnglish)};
    for (std::string& name : libraryLanguages) {
        // Compares with everything accepted so far, so duplicates inside the library list are
        // caught as well as those of English. Of two spellings, the one that comes first in the
        // argument stays.
        const bool known = std::ranges::any_of(
            languages, [&](const std::string& present) { return base::AsciiEqualNoCase(present, name); });
        // The parameter is taken by value, so its strings can be moved out. A moved name is not
        // read again, as the loop goes on to the next element.
        if (!known) languages.push_back(std::move(name));
    }
    // Letter case is ignored here just as in the duplicate check. A plain byte comparison would
    // put deutsch after Italiano, because capitals come before small letters in ASCII. Names that
    // differ only in case were dropped above, so no two compare as equal and the order doesn't
    // depend on how the library listed them.
    std::ranges::sort(languages, [](const std::string& a, const std::string& b) {
        return std::ranges::lexicographical_compare(
            a, b, [](char x, char y) { return base::AsciiLower(x) < base::AsciiLower(y); });
    });
    return languages;
}

// Makes the English row usable at once and lists English as the sole language. The library isn't
// asked for its languages here; that waits for Start. Row 1 gets its size in LoadLocale, and until
// then Entry answers a read from it with the empty text.
MainLanguage::MainLanguage(Locale& locale) : locale_(locale), languages_{std::string(kEnglish)} {
    stringTable_[0].reserve(kMainStringCount);
    // Row 0 owns copies of the defaults, one per table index, so that both rows hold std::string
    // and Entry can return a reference from either. The other methods here only read this row,
    // which keeps it fit as the source for each later load.
    for (const std::string_view text : kEnglishDefaults) stringTable_[0].emplace_back(text);
}

// Call this before filling the language menu, since it replaces the list that the menu's tags
// index. It works in a fixed order: build the list, find the stored name in it, then load the
// texts for the index found. With Deutsch in the library and English stored, the list is Deutsch,
// English, the index becomes 1 and row 0 is used. A further call asks the library again and may
// shift the indexes.
void MainLanguage::Start(std::string_view storedLanguage) {
    // The old list is replaced as a whole, so references to its names and indexes taken from it
    // earlier can't be relied on after this line.
    languages_ = MakeLanguages(locale_.GetLanguageList());
    // The stored name may differ in letter case from the listed one. Storing "deutsch" still finds
    // Deutsch, and from there on the list's spelling is used, not the stored one.
    const auto stored = std::ranges::find_if(
        languages_, [&](const std::string& name) { return base::AsciiEqualNoCase(name, storedLanguage); });
    // The distance from the start of the list is the index, so a match on the second name gives 1.
    // With no match, an empty stored name included, the index is 0, the first name in sorted
    // order: Deutsch in a list of Deutsch and English. Testing for end() first matters, as its
    // distance would be one past the last name.
    languageIndex_ = stored == languages_.end() ? 0 : static_cast<int>(stored - languages_.begin());
    // Passes the name from the list rather than storedLanguage, because LoadLocale compares with
    // kEnglish exactly. The index is in range here, since the list holds at least English.
    LoadLocale(languages_[static_cast<size_t>(languageIndex_)]);
}

// Chooses the row that Text reads and, for a language other than English, fills row 1 with its
// texts. It leaves languageIndex_ alone, so Start and LangSelect set the index themselves and then
// pass the matching name. The view they pass points into languages_, which isn't changed here, so
// it stays valid through the loop. Menus already on screen keep their captions until the Apply
// functions run again.
void MainLanguage::LoadLocale(std::string_view language) {
    // The loop below assigns by index, so row 1 must have its full length first. After the first
    // call the size already fits and this changes nothing, which also keeps the strings in place
    // for references handed out by Text.
    stringTable_[1].resize(stringTable_[0].size());
    // The comparison heeds letter case. That suffices because names come from the list made by
    // MakeLanguages, where English has the spelling of kEnglish; another spelling passed in would
    // take the path below and be looked up in the library.
    if (language == kEnglish) {
        languageRow_ = 0;  // row 1 keeps what it held
        return;
    }
    // From here on Text reads row 1. The row is selected on each load, since an earlier switch to
    // English may have left it at 0.
    languageRow_ = 1;
    // Runs over the whole table each time, even when row 1 still holds the same language from
    // before a switch to English. Both rows have kMainStringCount entries at this point, so one
    // position serves for both.
    for (int index = 0; index < kMainStringCount; ++index) {
        const auto at = static_cast<size_t>(index);
        // Hands Localize the section, the entry's number and the English text at the same
        // position, and stores what comes back. For Deutsch with the line [48] = '&Datei' under
        // [Main], position 48 becomes "&Datei". The numbers in a language file are therefore the
        // positions in the table of defaults, and renumbering the defaults would attach existing
        // translations to the wrong texts.
        stringTable_[1][at] = Localize(locale_, language, kMainSection, index, stringTable_[0][at]);
    }
}

// Switches to the language at the given list index, normally the tag of a clicked menu item. All
// checks come before the first change, so kUnchanged and kNotFound leave the index, the row and
// the texts as they were. With Deutsch at 0 and English at 1 in use, tag 0 switches, while tags 1,
// 2 and -1 return kUnchanged. After kSwitched the caller has to apply the captions anew, as no
// menu is touched here.
LanguageChoice MainLanguage::LangSelect(int tag) {
    // Choosing the current language again ends here and so doesn't reload its texts. A tag outside
    // the list gets the same answer, which means kUnchanged alone doesn't prove that the tag was
    // valid. The size is cast to int so that the comparison with a signed tag stays signed.
    if (tag == languageIndex_ || tag < 0 || tag >= static_cast<int>(languages_.size())) {
        return LanguageChoice::kUnchanged;
    }
    const std::string& name = languages_[static_cast<size_t>(tag)];
    // The list was built in Start, so the library is asked again at the moment of choice whether
    // it has the language. English skips the question because its texts are in row 0 and need no
    // library file; in the test the folder holds Deutsch alone, yet English is usable.
    if (name != kEnglish && !locale_.LanguageAvailable(name)) return LanguageChoice::kNotFound;
    // The index is stored only once the language is known to be available. CurrentLanguage reads
    // it, so setting it earlier would tick a language whose texts were not loaded after a
    // kNotFound.
    languageIndex_ = tag;
    // The name is a reference into languages_, which is safe to pass on because LoadLocale changes
    // the string table and the row but not that list.
    LoadLocale(name);
    return LanguageChoice::kSwitched;
}

// The shared lookup behind Text and EnglishText. The index is checked but the row is not, so
// callers must pass 0 or 1, the two values LoadLocale gives languageRow_. The result refers to the
// table itself, not to a copy.
const std::string& MainLanguage::Entry(int row, int index) const {
    const std::vector<std::string>& texts = stringTable_[static_cast<size_t>(row)];
    // Tests against the length of the row actually read rather than kMainStringCount, so a row 1
    // that has not been sized yet also gives the empty text. A caller can therefore pass a wrong
    // number without a read outside the vector, but gets a blank caption and no error.
    if (index < 0 || static_cast<size_t>(index) >= texts.size()) return kNoText;
    return texts[static_cast<size_t>(index)];
}

// Returns the text for the language in use. The reference is into the table, and LoadLocale
// overwrites row 1 in place: one taken for entry 48 under Deutsch reads as the new language's text
// after a switch to a third language, and stays "&Datei" after a switch to English. Copy the
// string if it must outlast a switch, and call again to get the current text.
const std::string& MainLanguage::Text(int index) const {
    return Entry(languageRow_, index);
}

// Reads row 0 whatever the current language, so it gives "&File" for 48 even while Text gives
// "&Datei". Unlike MainEnglishText it returns a std::string, which lives only as long as this
// object.
const std::string& MainLanguage::EnglishText(int index) const {
    return Entry(0, index);
}

// Returns a copy, so the name survives a later Start, which replaces the list. The spelling is the
// list's own, which is what lets ApplyMenuCaptions compare it exactly with the captions made from
// that list.
std::string MainLanguage::CurrentLanguage() const {
    // There is no range check here: the index must fit the list. Start and LangSelect see to that
    // by setting it only to positions they have just found or checked.
    return languages_[static_cast<size_t>(languageIndex_)];
}

}  // namespace locale
