// The editor's preferences record: every setting the preferences dialog,
// the menus and the panels change while the editor runs, kept in the
// registry as one packed binary value ("Prefs", with its layout version in
// "PrefsVer") and read back at the next start. The layout is fixed: 1668
// bytes in version 6, of which versions 4 (1616 bytes) and 5 (1666 bytes)
// are prefixes; integers and colours are 32-bit little-endian, texts a
// length byte and up to 255 characters in 256 bytes, booleans one byte.
#ifndef ORBELIN_EDITOR_SHELL_PREFS_RECORD_H
#define ORBELIN_EDITOR_SHELL_PREFS_RECORD_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/settings_store.h"

namespace shell {

constexpr std::string_view kEditorKey = "Software\\Orbelin\\Orbelin Editor";
constexpr std::string_view kViewerKey = "Software\\Orbelin\\Orbelin Viewer";

constexpr int kPrefsVersion = 6;
constexpr size_t kPrefsSizeV4 = 1616;
constexpr size_t kPrefsSizeV5 = 1666;
constexpr size_t kPrefsSize = 1668;

// A Windows colour value: red in the low byte, then green, then blue.
constexpr int32_t Colour(int r, int g, int b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr int32_t kOutputPaper = Colour(187, 198, 206);

// The record's fields by name, in their stored order. Texts hold at most
// 255 characters; a longer text is cut when the record is written.
struct Prefs {
    int32_t recordVersion = kPrefsVersion;
    int32_t outputFontColor = 0;
    std::string outputFontName;
    int32_t outputFontSize = 0;
    uint8_t outputFontStyle = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-out
    int32_t outputColor = kOutputPaper;
    int32_t markerColumn = 8;
    bool markerShown = false;
    int32_t preset = 1;  // 1 Default, 2 Soft, 3 Dark, 4 Custom
    int32_t windowLeft = 0;
    int32_t windowTop = 0;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    int32_t windowState = 0;  // 0 nothing stored, 1 normal, 2 maximised, 3 minimised
    bool outputVisible = true;
    int32_t outputHeight = 74;
    bool commentStyle = false;  // true: comments begin with "//"
    bool browserVisible = true;
    int32_t browserWidth = 118;
    std::string editorFolder;  // ends in a backslash
    std::string viewerFolder;  // ends in a backslash
    bool showAllChars = false;
    bool trimLines = true;
    bool showFocusLine = false;
    bool unknownAsText = false;
    int32_t errorColor = 0;
    int32_t errorTextColor = 0;
    bool browserRight = false;
    bool templatesEnabled = true;
    std::string findText;
    std::string spareFolder;
    bool keepUndo = true;
    bool scriptNameAsFileName = false;
    bool smartTab = false;
    std::string skinName = "default";
    bool saveBeforeRun = true;
    bool wizardAtStart = true;
    int32_t reserved1 = 1;
    bool onlineDoc = false;
    bool wholeWordsUndo = true;
    bool memberListOn = true;
    int32_t memberListDelay = 500;  // milliseconds
    uint8_t paramHintOn = 1;
    uint8_t paramHintAlways = 1;
    int32_t paramHintDelay = 500;  // milliseconds
    bool writeBackup = true;
    // Member list: normal background, normal text, selected background,
    // selected text, frame; parameter hint: background, text, frame, line.
    std::array<int32_t, 9> assistColors{Colour(255, 255, 255), 0, 0, Colour(255, 255, 255), 0,
                                        Colour(255, 255, 255), 0, 0, Colour(170, 170, 170)};
    uint8_t reserved2 = 0;
    uint8_t reserved3 = 0;

    bool operator==(const Prefs&) const = default;
};

// The record a first start uses; the spare folder is the editor folder.
Prefs NewPrefs(std::string_view editorFolder);

// The 1668 bytes of version 6.
std::string EncodePrefs(const Prefs& prefs);
// Reads a stored value of the given layout version over a new record:
// version 4 and 5 records get the later fields' new values and the two
// reserved bytes set to 1. Nothing for another version; a shorter value
// fills only its own bytes, a longer one gives its version's part.
std::optional<Prefs> DecodePrefs(int32_t version, std::string_view bytes, const Prefs& fresh);

// What LoadPrefs found: the record (read, or new values), whether one was
// read, and the viewer folder from the viewer key.
struct LoadedPrefs {
    Prefs prefs;
    bool read = false;
};
// Reads "PrefsVer" and "Prefs" under the editor key and the viewer's
// "InstallPath" (cut to 255 characters, with a backslash added when it
// does not end in one). The editor folder always comes from the caller.
LoadedPrefs LoadPrefs(base::SettingsStore& settings, std::string_view editorFolder);
// Writes "PrefsVer" = 6 and "Prefs"; the error says which write failed.
[[nodiscard]] base::Status WritePrefs(base::SettingsStore& settings, const Prefs& prefs);

// The fixes applied to a record before it is shown: equal output colours
// become the default paper on black, equal error colours red on white.
void FixColours(Prefs& prefs);
// A zero delay turns both code-assist pop-ups back on at 500 ms.
void FixAssistDelays(Prefs& prefs);

struct WindowBounds {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const WindowBounds&) const = default;
};
// The stored normal-state bounds clamped to the screen (width and height
// are written back into the record); nothing when no state is stored.
std::optional<WindowBounds> PlaceWindow(Prefs& prefs, int screenWidth, int screenHeight);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_PREFS_RECORD_H
