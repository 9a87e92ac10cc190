// The five built-in tool pages as the main window reaches them: one
// interface per form kind, the host services each form keeps (plain C
// functions, in the order each form keeps them), and the table where the
// tool pages register how their form is made. The host never depends on a
// form's own unit: a tool without a registered form opens as a page that
// says it is not installed.
//
// The colour messages (WM_HOSTCOLOR, WM_HOSTACCENT of abi/editor_plugin_api.h)
// and WM_COPYDATA reach a form as window messages to Window().
#ifndef ORBELIN_EDITOR_SHELL_TOOL_FORMS_H
#define ORBELIN_EDITOR_SHELL_TOOL_FORMS_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace shell {

// ---- Host services ------------------------------------------------------------------

extern "C" {
typedef void (*TPutText)(const char* text);
typedef void (*TWriteStringConfig)(const char* section, const char* key, const char* value);
typedef void (*TWriteLongConfig)(const char* section, const char* key, int32_t value);
typedef const char* (*TReadStringConfig)(const char* section, const char* key);
typedef int32_t (*TReadLongConfig)(const char* section, const char* key);
typedef uint8_t (*TSectionExists)(const char* section);
// kind 1 position, 2 colour, 3 file name; the text waits for the next
// script page that becomes active.
typedef void (*TGetData)(int32_t kind, const char* text);
typedef uint8_t (*TIsProjectActive)(void);
// Copies a folder as a length-prefixed text of at most 255 characters into
// a 256-byte buffer.
typedef void (*TFolderInto)(uint8_t* buffer256);
typedef uint8_t (*TRunScript)(const char* lines);
typedef void (*TSetFlag)(uint8_t on);
}

struct ToolsFormServices {
    TGetData PGetData = nullptr;
    TWriteLongConfig PWriteLongToConfigFile = nullptr;
    TReadLongConfig PReadLongFromConfigFile = nullptr;
    TWriteStringConfig PWriteStringToConfigFile = nullptr;
    TReadStringConfig PReadStringFromConfigFile = nullptr;
    TSectionExists PSectionExistsInConfigFile = nullptr;
    TPutText Pput_caption = nullptr;
    TPutText Pput_filename = nullptr;
    TIsProjectActive PIsProjectActive = nullptr;
    TFolderInto PProjectPath = nullptr;
    TFolderInto POrbelinPath = nullptr;
    TFolderInto PEditorPath = nullptr;
};

struct AVOsFormServices {
    TWriteStringConfig PWriteStringToConfigFile = nullptr;
    TWriteLongConfig PWriteLongToConfigFile = nullptr;
    TReadStringConfig PReadStringFromConfigFile = nullptr;
    TReadLongConfig PReadLongFromConfigFile = nullptr;
    TRunScript PRunScript = nullptr;
    TPutText PWriteStatus = nullptr;
    TSetFlag PSetAutoPopup = nullptr;
    TPutText Pput_caption = nullptr;
    TPutText Pput_filename = nullptr;
};

struct CaptionServices {
    TPutText Pput_caption = nullptr;
    TPutText Pput_filename = nullptr;
};
using AsyncFormServices = CaptionServices;
using DataFormServices = CaptionServices;

struct PqdFormServices {
    TPutText Pput_caption = nullptr;
    TPutText Pput_filename = nullptr;
    TIsProjectActive PIsProjectActive = nullptr;
    TFolderInto PProjectPath = nullptr;
};

// ---- The forms ------------------------------------------------------------------------

class ToolForm {
public:
    virtual ~ToolForm() = default;
    // The form's window (an HWND), a child of the tab sheet it was made on.
    virtual void* Window() const = 0;
    // Fills the page's texts in the language ("English" keeps them).
    virtual void Localize(const std::string& language) = 0;
    // The form's ordinary close request: the page closes or the editor
    // shuts down.
    virtual void Close() = 0;
};

class TToolsForm : public ToolForm {
public:
    virtual void SetServices(const ToolsFormServices& services) = 0;
    virtual void Initialize() = 0;
    virtual int OpenForeground(const std::string& path) = 0;  // always 1
    virtual void StopThumbnails() = 0;
};

class TAVOsForm : public ToolForm {
public:
    virtual void SetServices(const AVOsFormServices& services) = 0;
    virtual void Initialize() = 0;
    virtual void OpenByExtension(const std::string& path) = 0;
    virtual void StopPlayback() = 0;
    virtual void SaveAVO(bool saveAs) = 0;
};

class TasyncForm : public ToolForm {
public:
    virtual void SetServices(const AsyncFormServices& services) = 0;
    virtual void Initialize() = 0;
    virtual bool OpenModule(const std::string& path) = 0;
};

class TDataForm : public ToolForm {
public:
    virtual void SetServices(const DataFormServices& services) = 0;
    // An empty path makes a new table; the host ignores the result.
    virtual bool LoadTable(const std::string& path) = 0;
};

class TpqdForm : public ToolForm {
public:
    virtual void SetServices(const PqdFormServices& services) = 0;
    virtual void Initialize() = 0;
    virtual void LoadList(const std::string& path) = 0;
};

// ---- Where the forms come from ----------------------------------------------------------

// Makes a tool's form on the tab sheet window parent.
template <typename Form>
using ToolFormMaker = std::function<std::unique_ptr<Form>(void* parent)>;

struct ToolFormMakers {
    ToolFormMaker<TToolsForm> productionAssistant;
    ToolFormMaker<TAVOsForm> avoEditor;
    ToolFormMaker<TasyncForm> audioSync;
    ToolFormMaker<TDataForm> tableEditor;
    ToolFormMaker<TpqdForm> dataBuilder;

    // Whether the tool of tag 1 to 5 has a form to make.
    bool Installed(int tag) const;
};

// The makers the editor uses; the tool pages set theirs before the main
// window is made.
ToolFormMakers& RegisteredToolForms();

// The text of a tool's page while its form is not installed.
std::string ToolNotInstalledText(std::string_view toolCaption);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_TOOL_FORMS_H
