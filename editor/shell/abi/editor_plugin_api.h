/* The editor plug-in interface: what a library in the editor's "plugins"
 * folder exports, the services block the editor hands it, and the records
 * it answers with.
 *
 * A plug-in is a DLL exporting, with C linkage,
 *     const TEditorPluginInfo* ConnectPlugin(const TEditorPluginParams* params);
 * The editor loads the folder's libraries in the order of their file names,
 * calls ConnectPlugin once on each and keeps the record it returns: the
 * record, its entries, every text and function they point to must stay
 * valid until the process ends (the library is never unloaded). A library
 * without ConnectPlugin, or whose ConnectPlugin returns null, is skipped.
 *
 * The editor gives each document type's files to its entry's open function
 * and each new-document command its own menu item ("Plugins" menu). The
 * document's window lives in a tab sheet of the editor made with
 * AddPluginSheet and receives:
 *   WM_HOSTCOLOR   wParam the editor's colour, lParam the application window
 *   WM_HOSTACCENT  wParam the skin's accent colour, lParam the application window
 *   WM_ACTIVATE    wParam 1 and lParam the application window when its page
 *                  becomes active; wParam 0 and lParam 0 when it is left
 *   WM_SIZING      both 0 when the page control is resized
 *   WM_COPYDATA    a path dropped on the page: wParam the application window,
 *                  a COPYDATASTRUCT with dwData 0, cbData the path's length
 *                  without its NUL, lpData the path
 *
 * Records have their natural 64-bit layout, frozen below. Texts are
 * NUL-terminated 8-bit strings; Booleans are one byte. A text the editor
 * returns stays valid until the next call of the same service. Every
 * service runs on the editor's user-interface thread and must be called
 * from it.
 */
#ifndef ORBELIN_EDITOR_SHELL_ABI_EDITOR_PLUGIN_API_H
#define ORBELIN_EDITOR_SHELL_ABI_EDITOR_PLUGIN_API_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define ORBELIN_EDITOR_PLUGIN_EXPORT __declspec(dllexport)
#else
#define ORBELIN_EDITOR_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A window handle (HWND). */
typedef void* TEditorWindow;

enum { kEditorPluginParamsVersion = 1 };
enum { WM_HOSTCOLOR = 0x8191, WM_HOSTACCENT = 0x8192 };

/* TProjectFileItem.kind */
enum { kProjectItemFile = 0, kProjectItemMainFile = 1, kProjectItemFolder = 2 };

/* One file of the open project, handed to a Penum_project_file callback;
 * path is valid only during the call: the project folder (absolute) for
 * kProjectItemFolder, else the file's path relative to it. */
typedef struct TProjectFileItem {
    const char* path;
    int32_t kind;
} TProjectFileItem;

/* Answers 1 to be called with the next file, anything else to stop. */
typedef int32_t (*TProjectFileCallback)(const TProjectFileItem* item, intptr_t user);

/* The services, in the order of the block. */
typedef TEditorWindow (*TAddPluginSheet)(const char* caption);
typedef int32_t (*TActivatePluginSheet)(TEditorWindow sheet);
typedef void (*TWriteText)(const char* text);
typedef const char* (*TGetText)(void);
typedef uint8_t (*TGetFlag)(void);
typedef void (*TPutFlag)(uint8_t flag);
typedef int32_t (*TEnumProjectFiles)(TProjectFileCallback callback, int32_t reserved, intptr_t user);
typedef void (*TWriteStringSetting)(const char* section, const char* key, const char* value);
typedef void (*TWriteLongSetting)(const char* section, const char* key, int32_t value);
typedef const char* (*TReadStringSetting)(const char* section, const char* key);
typedef int32_t (*TReadLongSetting)(const char* section, const char* key);
typedef void (*TProjectPath)(const char* path);

/* The block the editor fills once and passes to every ConnectPlugin; it
 * stays valid for the whole run.
 * - AddPluginSheet: a new page; its tab sheet is the document window's
 *   parent. A null caption gives "Untitled".
 * - ActivatePluginSheet: makes the page of that sheet active; 1, or 0 when
 *   no page has it.
 * - PWriteOutput: a line in the output panel. PWriteStatus: the status bar.
 * - Pget_title, Pget_modified, Pget_filename, Pput_title, Pput_modified,
 *   Pput_filename: the active page's tab caption, modified flag and file.
 * - Penum_project_file: without a project returns 0 at once; else calls back
 *   with the project folder, then with each file while the previous call
 *   answered 1; returns 0.
 * - P...ConfigFile: the editor's ini file. A missing string reads as "",
 *   a missing number as 0.
 * - PAddToProject, PRemoveFromProject: the open project's files.
 * - P...ProjectFile: the plug-in's sections kept in the project file,
 *   written at once; reads give null (0) without a project or value. */
typedef struct TEditorPluginParams {
    int32_t version; /* kEditorPluginParamsVersion */
    TEditorWindow applicationWindow;
    TAddPluginSheet AddPluginSheet;
    TActivatePluginSheet ActivatePluginSheet;
    TWriteText PWriteOutput;
    TWriteText PWriteStatus;
    TGetText Pget_title;
    TGetFlag Pget_modified;
    TGetText Pget_filename;
    TWriteText Pput_title;
    TPutFlag Pput_modified;
    TWriteText Pput_filename;
    TEnumProjectFiles Penum_project_file;
    uint8_t reserved;        /* plug-ins must not depend on its value */
    const char* zeroText;    /* the text "0" */
    TWriteStringSetting PWriteStringToConfigFile;
    TWriteLongSetting PWriteLongToConfigFile;
    TReadStringSetting PReadStringFromConfigFile;
    TReadLongSetting PReadLongFromConfigFile;
    TProjectPath PAddToProject;
    TProjectPath PRemoveFromProject;
    TWriteStringSetting PWriteStringToProjectFile;
    TWriteLongSetting PWriteLongToProjectFile;
    TReadStringSetting PReadStringFromProjectFile;
    TReadLongSetting PReadLongFromProjectFile;
} TEditorPluginParams;

/* A new-document command: its Plugins menu caption, and the function that
 * makes the document (its page through AddPluginSheet) and returns its
 * window, or null on failure. */
typedef struct TEditorPluginNewItem {
    const char* caption;
    TEditorWindow (*create)(TEditorWindow applicationWindow);
} TEditorPluginNewItem;

/* A document type.
 * - extensions: three characters each, each followed by ";" ("wav;mp3;").
 * - description: the open dialog's filter caption.
 * - open: opens the file in a new page (AddPluginSheet) and returns its
 *   document window; null on failure.
 * - close: the page closes or the editor shuts down; reserved is 0.
 * - save: saveAs 0 saves under the page's name, 1 asks for a name and
 *   returns it (null: no name; the page keeps its old one); reserved 0. */
typedef struct TEditorPluginEntry {
    const char* extensions;
    const char* description;
    TEditorWindow (*open)(TEditorWindow applicationWindow, const char* path);
    int32_t (*close)(TEditorWindow document, int32_t reserved);
    const char* (*save)(TEditorWindow document, int32_t saveAs, int32_t reserved);
    int32_t newItemCount;
    const TEditorPluginNewItem* newItems;
} TEditorPluginEntry;

/* What ConnectPlugin returns.
 * - version: major in bits 8-15, minor in bits 0-7.
 * - name, description: shown in menus, the plug-in choice, the about box.
 * - unload: called once at shutdown, after every page was closed.
 * - helpFile: relative to the editor's "help\plugins\" folder; null for none. */
typedef struct TEditorPluginInfo {
    int32_t version;
    const char* name;
    const char* description;
    int32_t entryCount;
    const TEditorPluginEntry* entries;
    void (*unload)(void);
    const char* helpFile;
} TEditorPluginInfo;

typedef const TEditorPluginInfo* (*TConnectPlugin)(const TEditorPluginParams* params);
#define ORBELIN_CONNECT_PLUGIN_NAME "ConnectPlugin"

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT static_assert
#else
#define ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT _Static_assert
#endif

ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(sizeof(void*) == 8, "the editor plug-in interface is 64-bit");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(sizeof(TProjectFileItem) == 16, "TProjectFileItem layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TProjectFileItem, kind) == 8, "TProjectFileItem layout");

ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(sizeof(TEditorPluginParams) == 200, "TEditorPluginParams layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginParams, applicationWindow) == 8, "TEditorPluginParams layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginParams, AddPluginSheet) == 16, "TEditorPluginParams layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginParams, PWriteOutput) == 32, "TEditorPluginParams layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginParams, Penum_project_file) == 96, "TEditorPluginParams layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginParams, reserved) == 104, "TEditorPluginParams layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginParams, zeroText) == 112, "TEditorPluginParams layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginParams, PWriteStringToConfigFile) == 120, "TEditorPluginParams layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginParams, PAddToProject) == 152, "TEditorPluginParams layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginParams, PReadLongFromProjectFile) == 192, "TEditorPluginParams layout");

ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(sizeof(TEditorPluginNewItem) == 16, "TEditorPluginNewItem layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginNewItem, create) == 8, "TEditorPluginNewItem layout");

ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(sizeof(TEditorPluginEntry) == 56, "TEditorPluginEntry layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginEntry, open) == 16, "TEditorPluginEntry layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginEntry, save) == 32, "TEditorPluginEntry layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginEntry, newItemCount) == 40, "TEditorPluginEntry layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginEntry, newItems) == 48, "TEditorPluginEntry layout");

ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(sizeof(TEditorPluginInfo) == 56, "TEditorPluginInfo layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginInfo, name) == 8, "TEditorPluginInfo layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginInfo, entryCount) == 24, "TEditorPluginInfo layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginInfo, entries) == 32, "TEditorPluginInfo layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginInfo, unload) == 40, "TEditorPluginInfo layout");
ORBELIN_EDITOR_PLUGIN_STATIC_ASSERT(offsetof(TEditorPluginInfo, helpFile) == 48, "TEditorPluginInfo layout");

#endif /* ORBELIN_EDITOR_SHELL_ABI_EDITOR_PLUGIN_API_H */
