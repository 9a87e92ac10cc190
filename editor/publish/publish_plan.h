// The tables behind publishing: what the publishing flag word asks for, the
// names of every output, the production flags of a packed script, the order
// in which files go into a bundle, the encoder's parameter file, and the
// rules of the publishing file list (file-name test, standard objects, skin
// files, size texts). Pure functions over text, so the generation and the
// wizard's pages share one reading of them.
#ifndef ORBELIN_EDITOR_PUBLISH_PUBLISH_PLAN_H
#define ORBELIN_EDITOR_PUBLISH_PUBLISH_PLAN_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace publish {

// The publishing flag word.
enum PublishFlag : uint16_t {
    kWriteDataFile = 0x0001,
    kSingleBundle = 0x0002,      // production type 1, ".pqd"
    kZephorinBundle = 0x0004,    // production type 2, ".zph"
    kLumiweaveBundle = 0x0008,   // production type 3, ".lwv"
    kStandaloneProgram = 0x0010, // production type 4, ".exe"; its script form is the protected one
    kScriptCopy = 0x0020,        // ".pqb"
    kScriptViewable = 0x0040,    // ".pqv"
    kScriptProtected = 0x0080,   // ".pqs"
    kNoIntroduction = 0x0100,
    kNoContextMenus = 0x0200,
    kInformationFrame = 0x0400,
};

// The production flags of the version block that a packed script form gets.
enum ProductionFlag : uint32_t {
    kProductionSourceKept = 0x10000,
    kProductionNoIntroduction = 0x20000,
    kProductionContextMenu = 0x40000,
};
uint32_t ProductionFlagsOf(uint16_t publishFlags);

enum class ScriptForm { kNone, kCopy, kViewable, kProtected };
ScriptForm ScriptFormOf(uint16_t publishFlags);
// "b", "v" or "s": appended to the script's file name ("intro.pq" becomes
// "intro.pqs"); empty for kNone.
std::string_view ScriptFormSuffix(ScriptForm form);

// The bundle's extension for the production type the flags choose (".pqd",
// ".zph", ".lwv", ".exe"), empty when they choose none.
std::string_view BundleExtension(uint16_t publishFlags);
// The production type, 1 to 4, or 0 for none.
int ProductionType(uint16_t publishFlags);

// The identifiers and modes of a container's entries.
constexpr uint32_t kListFormId = 0x4D52464C;  // "LFRM"
constexpr uint32_t kFormId = 0x4D524F46;      // "FORM"
constexpr uint32_t kFileEntryId = 0x454C4946;  // "FILE"
constexpr uint32_t kKeyBlockId = 0xF00D;
constexpr int32_t kFrameStorageMode = 0;
constexpr int32_t kFileStorageMode = 4;
constexpr size_t kKeyBytes = 32;

#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif
constexpr bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// A separator ("\" on Windows, "/" elsewhere) between folder and name unless
// the folder is empty or ends in one. Both "\" and "/" count as separators
// when paths are taken apart.
std::string JoinPath(std::string_view folder, std::string_view name);
// The file a list entry ("gfx\logo.gif") names in the script's folder; the
// entry's "\" become "/" where that is the separator.
std::string EntrySourcePath(std::string_view scriptFolder, std::string_view entry);
std::string_view FileNameOf(std::string_view path);
// The folder part, with its closing separator; empty for a bare name.
std::string_view FolderOf(std::string_view path);
// The name without its last extension ("intro.pq" gives "intro").
std::string_view WithoutExtension(std::string_view name);
// The last extension with its dot, lower-cased; empty when there is none.
std::string LowerExtension(std::string_view name);

// A list entry is stored only under a name that stays inside the script's
// folder: not empty, not absolute (no leading separator, no drive or ":"),
// and no ".." component.
bool IsSafeEntry(std::string_view entry);

// A video file: an entry of at least 13 characters (folder part included)
// whose extension is one of .mpeg .mpe .mpg .m1v .mpal .avi.
bool IsVideoFile(std::string_view entry);

// A list's files (entry 0, the base name, left out) with the video files
// moved behind the others, each group in list order: the order in which a
// container stores them.
std::vector<std::string> StorageOrder(const std::vector<std::string>& list);

// The lines of the encoder's parameter file, each ended by CR LF: the
// information frame is the picture encoded three times into framePath.
std::string EncoderParameterText(std::string_view picturePath, std::string_view framePath);
inline constexpr std::string_view kEncoderParameterFileName = "tmpmpggenfile";
inline constexpr std::string_view kEncoderProgramName = "MPEG1Encode.exe";
inline constexpr std::string_view kTarnwickLibraryName = "Tarnwick.dll";

// ---- The publishing file list ----------------------------------------------

// A script string names a file when it does not start with "http:" and has
// an extension of one to four characters after a dot that is not its first
// character.
bool LooksLikeFileName(std::string_view text);
// The viewer supplies these objects when a production lacks them.
const std::vector<std::string_view>& StandardObjects();
bool IsStandardObject(std::string_view entry);
// A file a skin is made of (screen.bmp, buttons.bmp, ..., desc.txt).
bool IsSkinFileName(std::string_view fileName);
// An entry of the "skin" folder that is a skin file.
bool IsSkinEntry(std::string_view entry);
// The five bitmaps every skin needs, in the order the summary names them.
inline constexpr std::string_view kSkinBitmaps[] = {"buttons.bmp", "control.bmp", "screen.bmp", "status.bmp",
                                                    "vmenu.bmp"};
// Whether the list's files (entry 0 left out) hold all five, and the
// "skin\<name>" lines of those missing, each ended by CR LF.
bool HasAllSkinBitmaps(const std::vector<std::string>& list);
std::string MissingSkinFiles(const std::vector<std::string>& list);
// The scan of the script's folder leaves out the suite's own script and
// production files.
bool IsHiddenFromTree(std::string_view fileName);

// Sizes as the wizard shows them: digits grouped by three from the right
// with a blank between groups; "???" for -1 (no size).
std::string SizeText(int64_t size);

}  // namespace publish

#endif
