// The tool-page and editor plug-in host: see plugin_host_win.h.
//
// Plug-ins call plain C functions without a context, so the services reach
// the one host through a pointer set while it exists. Every service and
// every call into a plug-in is fenced: no C++ exception crosses into a
// plug-in's frames, and a host call made after the host has gone does
// nothing.
#include "editor/shell/plugin_host_win.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/ascii.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/prefs_record.h"
#include "editor/shell/script_paths.h"
#include "editor/shell/select_plugin_win.h"
#include "editor/shell/startup_rules.h"
#include "runtime/manager/manager.h"
#include "ui/locale/main_strings.h"
#include "ui/model/ini_file.h"
#include "ui/model/menu_model.h"
#include "ui/win/application_win.h"
#include "ui/win/bars_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/form_win.h"
#include "ui/win/pages_win.h"
#include "ui/win/shell_open_win.h"

namespace shell {
namespace {

// The way back from a plug-in to the host. The C functions below look here for the PluginHostParts
// to call; its constructor sets the pointer and its destructor clears it. InitPlugins hands these
// functions to the plug-ins in one parameter block, and OpenTool hands a selection of them to each
// tool form. Most then act on the current page, so a page has to be current before the form or
// plug-in that belongs to it starts calling.
PluginHostParts* g_host = nullptr;

// Reaches libraries through the Windows loader. PluginHostParts takes the loader by reference, so
// another one can stand in for it.
class Win32LibraryLoader : public LibraryLoader {
public:
    void* Load(const std::string& path, std::string& error) override {
        // A failing library must not bring up the system's own error box.
        const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        HMODULE module = LoadLibraryA(path.c_str());
        // Read before the error mode is restored, since a later system call may overwrite the last
        // error. The code has a meaning only when module is null; on success error is left as it
        // came.
        const DWORD code = GetLastError();
        SetErrorMode(oldMode);
        if (module == nullptr) error = "error " + std::to_string(code);
        return module;
    }
    void* Find(void* library, const char* name) override {
        // Null when the library does not export the name.
        return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
    }
    void Free(void* library) override { FreeLibrary(static_cast<HMODULE>(library)); }
};

// Runs a service for a plug-in or tool form; nothing escapes into them.
template <typename Result, typename Call>
Result Guarded(Result fallback, Call call) {
    // Without a host the fallback is the answer, the same one a caught exception gives, so a
    // plug-in cannot tell the two apart.
    if (g_host == nullptr) return fallback;
    try {
        return call(*g_host);
    } catch (...) {
        return fallback;
    }
}
// The form for services without a result: a call that throws simply ends, and the plug-in is not
// told.
template <typename Call>
void GuardedVoid(Call call) {
    if (g_host == nullptr) return;
    try {
        call(*g_host);
    } catch (...) {
    }
}

TEditorWindow CAddPluginSheet(const char* caption) {
    return Guarded<TEditorWindow>(nullptr, [&](PluginHostParts& h) { return h.AddPluginSheet(caption); });
}
// The sheet is the handle AddPluginSheet returned; 0 means that no page has it.
int32_t CActivatePluginSheet(TEditorWindow sheet) {
    return Guarded<int32_t>(0, [&](PluginHostParts& h) { return h.ActivatePluginSheet(static_cast<HWND>(sheet)); });
}
void CWriteOutput(const char* text) { GuardedVoid([&](PluginHostParts& h) { h.WriteOutput(text); }); }
void CWriteStatus(const char* text) { GuardedVoid([&](PluginHostParts& h) { h.WriteStatus(text); }); }
const char* CGetTitle() { return Guarded<const char*>("", [](PluginHostParts& h) { return h.GetTitle(); }); }
uint8_t CGetModified() { return Guarded<uint8_t>(0, [](PluginHostParts& h) { return h.GetModified(); }); }
const char* CGetFileName() { return Guarded<const char*>("", [](PluginHostParts& h) { return h.GetFileName(); }); }
void CPutTitle(const char* text) { GuardedVoid([&](PluginHostParts& h) { h.PutTitle(text); }); }
void CPutModified(uint8_t modified) { GuardedVoid([&](PluginHostParts& h) { h.PutModified(modified); }); }
void CPutFileName(const char* text) { GuardedVoid([&](PluginHostParts& h) { h.PutFileName(text); }); }
void CPutCaption(const char* text) { GuardedVoid([&](PluginHostParts& h) { h.PutCaption(text); }); }
// The middle parameter is ignored. The fence also covers the callback itself: a C++ exception
// thrown from it ends the enumeration and gives 0.
int32_t CEnumProjectFiles(TProjectFileCallback callback, int32_t, intptr_t user) {
    return Guarded<int32_t>(0, [&](PluginHostParts& h) { return h.EnumProjectFiles(callback, user); });
}
void CWriteConfigString(const char* section, const char* key, const char* value) {
    GuardedVoid([&](PluginHostParts& h) { h.WriteConfigString(section, key, value); });
}
// Numbers are stored as decimal text through the string service, so -5 is kept as "-5" and
// CReadConfigLong can read it back.
void CWriteConfigLong(const char* section, const char* key, int32_t value) {
    const std::string text = std::to_string(value);
    GuardedVoid([&](PluginHostParts& h) { h.WriteConfigString(section, key, text.c_str()); });
}
const char* CReadConfigString(const char* section, const char* key) {
    return Guarded<const char*>("", [&](PluginHostParts& h) { return h.ReadConfigString(section, key); });
}
int32_t CReadConfigLong(const char* section, const char* key) {
    return Guarded<int32_t>(0, [&](PluginHostParts& h) { return h.ReadConfigLong(section, key); });
}
uint8_t CSectionExists(const char* section) {
    return Guarded<uint8_t>(0, [&](PluginHostParts& h) { return h.ConfigSectionExists(section); });
}
void CAddToProject(const char* path) { GuardedVoid([&](PluginHostParts& h) { h.AddToProjectForPlugin(path); }); }
void CRemoveFromProject(const char* path) { GuardedVoid([&](PluginHostParts& h) { h.RemoveFromProject(path); }); }
void CWriteProjectString(const char* section, const char* key, const char* value) {
    GuardedVoid([&](PluginHostParts& h) { h.WriteProjectString(section, key, value); });
}
void CWriteProjectLong(const char* section, const char* key, int32_t value) {
    const std::string text = std::to_string(value);
    GuardedVoid([&](PluginHostParts& h) { h.WriteProjectString(section, key, text.c_str()); });
}
// Unlike the config strings, a missing project value comes back as null, not as an empty text, so
// a plug-in can tell a missing key from an empty one.
const char* CReadProjectString(const char* section, const char* key) {
    return Guarded<const char*>(nullptr, [&](PluginHostParts& h) { return h.ReadProjectString(section, key); });
}
int32_t CReadProjectLong(const char* section, const char* key) {
    const char* text = CReadProjectString(section, key);
    // No host, no open project and no such key all arrive here as null and become 0.
    if (text == nullptr) return 0;
    int32_t value = 0;
    const std::string_view view(text);
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    // The whole text has to be a number: "12" gives 12, while "12x", " 12", an empty text or a
    // value beyond 32 bits give 0.
    return error == std::errc() && end == view.data() + view.size() ? value : 0;
}
// A folder as a length-prefixed text of at most 255 characters.
void PutShortString(uint8_t* buffer, const std::string& text) {
    // A text of 300 characters is cut to 255, the most the length byte can hold. The caller's
    // buffer needs 256 bytes, and no terminating zero is written: "C:\p\" becomes a 5 followed by
    // its five characters.
    const size_t length = std::min<size_t>(text.size(), 255);
    buffer[0] = static_cast<uint8_t>(length);
    std::memcpy(buffer + 1, text.data(), length);
}
uint8_t CIsProjectActive() {
    // A project counts as active when its folder is not empty, so CProjectPath fills in a text
    // exactly when this returns 1.
    return Guarded<uint8_t>(0, [](PluginHostParts& h) { return static_cast<uint8_t>(h.ProjectFolder().empty() ? 0 : 1); });
}
// Without a project or a host the text is empty, and only the length byte 0 is written.
void CProjectPath(uint8_t* buffer) {
    PutShortString(buffer, Guarded<std::string>({}, [](PluginHostParts& h) { return h.ProjectFolder(); }));
}
void COrbelinPath(uint8_t* buffer) {
    PutShortString(buffer, Guarded<std::string>({}, [](PluginHostParts& h) { return h.ViewerFolder(); }));
}
void CEditorPath(uint8_t* buffer) {
    PutShortString(buffer, Guarded<std::string>({}, [](PluginHostParts& h) { return h.EditorFolder(); }));
}
// The tool forms' service tables have places for these three, which answer without touching the
// host.
void CGetData(int32_t, const char*) {}
uint8_t CRunScriptRefused(const char*) { return 0; }
void CSetAutoPopup(uint8_t) {}

// Turns a C text from a plug-in into a string. Null becomes empty, because a std::string built
// from a null pointer is undefined behaviour.
std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// Gives the form in which the registry is asked: the path's extension without its first character
// and in upper case, so ".pq" becomes "PQ". A path without an extension stays empty.
std::string ExtensionWithoutDot(std::string_view path) {
    std::string extension = ExtensionOf(path);
    if (!extension.empty()) extension.erase(0, 1);
    return base::AsciiToUpper(extension);
}

}  // namespace

std::vector<FileTypeRow> ManagerFileTypes() {
    std::vector<FileTypeRow> rows;
    // The engine's Manager library, loaded once for the run when the engine
    // has not loaded it yet.
    static HMODULE manager = [] {
        // A copy the process already has is used first. The result is kept in a static, so a
        // failed load is also remembered and not tried again in this run.
        HMODULE loaded = GetModuleHandleA("OrbelinManager.dll");
        return loaded != nullptr ? loaded : LoadLibraryA("OrbelinManager.dll");
    }();
    if (manager == nullptr) return rows;
    using ListFn = const ExtensionInformation* const* (*)();
    auto list = reinterpret_cast<ListFn>(reinterpret_cast<void*>(GetProcAddress(manager, "GetExtensionInformationList")));
    if (list == nullptr) return rows;
    // The list is an array of pointers that ends with a null entry. The texts are copied, so the
    // rows do not depend on the library's memory.
    for (const ExtensionInformation* const* row = list(); row != nullptr && *row != nullptr; ++row) {
        rows.push_back({(*row)->kind, Text((*row)->extensions), Text((*row)->description)});
    }
    return rows;
}

// One loader for the whole process, created at the first call. It has no state of its own, so
// sharing it is harmless.
LibraryLoader& WindowsLibraryLoader() {
    static Win32LibraryLoader loader;
    return loader;
}

// Hands the path to another window as WM_COPYDATA, which Windows also carries across processes. By
// that message's convention wParam names the sending window.
void SendDroppedPath(HWND target, const std::string& path) {
    if (target == nullptr) return;
    COPYDATASTRUCT data{};
    data.dwData = 0;
    // The count leaves out the terminating zero, so the receiver has to go by cbData for the
    // length.
    data.cbData = static_cast<DWORD>(path.size());
    data.lpData = const_cast<char*>(path.c_str());
    // SendMessage returns only after the target has handled the message, so the data may point
    // straight into path; a posted message would outlive it.
    SendMessageA(target, WM_COPYDATA, reinterpret_cast<WPARAM>(ui::Application::Get().Handle()),
                 reinterpret_cast<LPARAM>(&data));
}

// The newest host takes over the pointer, so services called from now on reach this one.
PluginHostParts::PluginHostParts(base::FileSystem& fs, LibraryLoader& loader) : fs_(fs), loader_(loader) {
    g_host = this;
}

PluginHostParts::~PluginHostParts() {
    // Clears the pointer only if it is still this host's, since a host created later may have
    // taken it over.
    if (g_host == this) g_host = nullptr;
}

// Has to come before InitPlugins, which returns at once while there is no menu. The parts are
// plain pointers that the window owns and keeps alive.
void PluginHostParts::AttachWindow(const ShellWindowParts& parts) { parts_ = parts; }

// Null both before a window is attached and when no page is open, so callers need only this one
// check.
TPage* PluginHostParts::Current() { return parts_.pages != nullptr ? parts_.pages->Pages().Current() : nullptr; }

// The name is appended directly, so editorFolder must end in a backslash. The same holds for the
// plug-in and help folders below.
std::string PluginHostParts::IniPath() const {
    std::string path = parts_.editorFolder;
    path.append(kEditorIniName);
    return path;
}

// Builds the Tools menu, fills the services block, loads the plug-ins and adds their menu items,
// in that order. It is meant to run once: a second run would append the tool names and menu items
// again.
void PluginHostParts::InitPlugins() {
    if (parts_.menu == nullptr) return;
    ui::MenuItem* tools = parts_.menu->Find("ToolsMenu");
    const std::vector<FilePattern> avo = AvoExtensions(ManagerFileTypes());
    for (const BuiltInTool& tool : kBuiltInTools) {
        const std::string caption = parts_.language->Text(tool.captionIndex);
        // The names are stored in table order, and BuiltInTools looks them up by tag - 1, so the
        // tags in kBuiltInTools have to run from 1 without gaps.
        toolNames_.push_back(caption);
        registry_.SetTool(tool.tag, caption, ToolPatterns(tool.tag, avo));
        // The tool is already registered at this point, so files still find it by extension when
        // the menu is missing.
        if (tools == nullptr) continue;
        ui::MenuItem::Args args;
        args.name = std::string(tool.componentName);
        args.caption = caption;
        args.tag = tool.tag;
        args.visible = tool.visible;
        // The handler captures this, so the host has to live as long as the menu items can be
        // clicked.
        args.onClick = [this](ui::MenuItem& item) { myPluginsMenuClick(item.Tag(), item.Name()); };
        tools->Add(args);
    }
    if (tools != nullptr) tools->SetVisible(true);

    // Every field must be filled before LoadFolder passes the block to the plug-ins. It is a
    // member, not a local, because a plug-in may keep the pointer and call through it long after
    // loading.
    TEditorPluginParams& params = block_.params;
    params.applicationWindow = ui::Application::Get().Handle();
    params.AddPluginSheet = CAddPluginSheet;
    params.ActivatePluginSheet = CActivatePluginSheet;
    params.PWriteOutput = CWriteOutput;
    params.PWriteStatus = CWriteStatus;
    params.Pget_title = CGetTitle;
    params.Pget_modified = CGetModified;
    params.Pget_filename = CGetFileName;
    params.Pput_title = CPutTitle;
    params.Pput_modified = CPutModified;
    params.Pput_filename = CPutFileName;
    params.Penum_project_file = CEnumProjectFiles;
    params.PWriteStringToConfigFile = CWriteConfigString;
    params.PWriteLongToConfigFile = CWriteConfigLong;
    params.PReadStringFromConfigFile = CReadConfigString;
    params.PReadLongFromConfigFile = CReadConfigLong;
    params.PAddToProject = CAddToProject;
    params.PRemoveFromProject = CRemoveFromProject;
    params.PWriteStringToProjectFile = CWriteProjectString;
    params.PWriteLongToProjectFile = CWriteProjectLong;
    params.PReadStringFromProjectFile = CReadProjectString;
    params.PReadLongFromProjectFile = CReadProjectLong;

    plugins_.LoadFolder(fs_, loader_, parts_.editorFolder + "plugins\\", &params,
                        [this](const std::string& line) { WriteOutput(line.c_str()); });
    // Adds the plug-ins' extensions to the registry that already holds the tools, so one query
    // finds candidates of both kinds.
    plugins_.RegisterInto(registry_);
    ui::MenuItem* pluginsMenu = parts_.menu->Find("PluginsMenu");
    if (pluginsMenu == nullptr) return;
    if (plugins_.AnyLibrary()) pluginsMenu->SetVisible(true);
    // The items get no tag. A click finds its plug-in through the component name, which
    // myPluginsMenuClick parses back into plug-in, entry and command indexes.
    for (const NewCommandItem& command : plugins_.NewCommands()) {
        ui::MenuItem::Args args;
        args.name = command.componentName;
        args.caption = command.caption;
        args.onClick = [this](ui::MenuItem& item) { myPluginsMenuClick(item.Tag(), item.Name()); };
        pluginsMenu->Add(args);
    }
    ui::MenuItem* help = parts_.menu->Find("Help4");
    // The null test on help is part of the loop condition, so without that menu the loop does not
    // start. Plug-ins without a help file get no item.
    for (size_t i = 0; i < plugins_.Plugins().size() && help != nullptr; ++i) {
        const ConnectedPlugin& plugin = plugins_.Plugins()[i];
        if (plugin.info->helpFile == nullptr) continue;
        ui::MenuItem::Args args;
        args.caption = plugin.name;
        args.tag = static_cast<int>(i);
        // Captured by value in the handler, because the plug-in's own text may be gone by the time
        // the item is clicked.
        const std::string target = parts_.editorFolder + "help\\plugins\\" + plugin.info->helpFile;
        args.onClick = [target](ui::MenuItem&) { (void)ui::ShellOpen(nullptr, target, SW_SHOWNORMAL); };
        help->Add(args);
        help->SetVisible(true);
    }
}

bool PluginHostParts::FindPluginForExtension(std::string_view extension) {
    return !registry_.Candidates(extension).empty();
}

// Each entry pairs a name to show with the id that OpenWithPlugin accepts, so a choice made from
// this list needs no further dialog.
std::vector<LaterParts::OpenWithEntry> PluginHostParts::OpenWithCandidates(std::string_view extension) {
    std::vector<OpenWithEntry> entries;
    for (const RouteCandidate& candidate : registry_.Candidates(extension))
        entries.push_back({registry_.NameOfId(candidate.id), candidate.id});
    return entries;
}

// Tells a hosted window the main form's colour and, with accent, the form's tag as a second
// message. The application window goes along in lParam. When a tool is opened only the production
// assistant gets the accent, whereas plug-in windows get it at once and SkinChanged sends it to
// all.
void PluginHostParts::SendColours(HWND window, bool accent) {
    if (window == nullptr || parts_.form == nullptr) return;
    const LPARAM application = reinterpret_cast<LPARAM>(ui::Application::Get().Handle());
    // A form without a colour of its own shows the system's button face, so that is what the
    // hosted window is told.
    const COLORREF colour = parts_.form->GetColor().value_or(GetSysColor(COLOR_BTNFACE));
    SendMessageA(window, WM_HOSTCOLOR, colour, application);
    if (accent) SendMessageA(window, WM_HOSTACCENT, static_cast<WPARAM>(parts_.form->Tag()), application);
}

// Fills the sheet with a centred text in place of the tool's form. The sheet must be the current
// page's, because HostInCurrent always works on the page in view.
void PluginHostParts::ShowNotInstalled(HWND sheet, std::string_view caption) {
    const std::string text = ToolNotInstalledText(caption);
    HWND notice = CreateWindowExA(0, "STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, 0,
                                  0, 10, 10, sheet, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (notice == nullptr) return;
    SendMessageA(notice, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    parts_.pages->HostInCurrent(notice);
}

// 1 when the tool's form is there to take a file, 0 when its page only
// says the tool is not installed.
int PluginHostParts::OpenTool(int tag) {
    const BuiltInTool* tool = ToolOfTag(tag);
    if (tool == nullptr || parts_.pages == nullptr) return 0;
    PageList& pages = parts_.pages->Pages();
    for (int pageNo = 1; pageNo <= pages.Count(); ++pageNo) {
        // Each tool has at most one page: if one is open it is made current, even when it only
        // shows the notice. Form tells the two cases apart in the return value.
        if (pages.At(pageNo).ToolCode != ToolCodeOf(tag)) continue;
        parts_.pages->ActivatePage(pageNo);
        return pages.At(pageNo).Form != nullptr ? 1 : 0;
    }
    const std::string caption = parts_.language->Text(tool->tabCaptionIndex);
    // The sheet comes before the form because the form is created as its child. It also becomes
    // the current page, so a caption or file name the form sets while starting up lands on the
    // right page.
    HWND sheet = AddPluginSheet(caption.c_str());
    TPage* page = Current();
    if (page == nullptr) return 0;
    page->IsScript = false;
    page->Modified = true;
    // Set before the form is made, so a page that ends up with only the notice is found again at
    // the next click instead of being opened twice.
    page->ToolCode = ToolCodeOf(tag);
    page->PluginId = std::string(tool->id);

    const ToolFormMakers& makers = RegisteredToolForms();
    if (!makers.Installed(tag)) {
        ShowNotInstalled(sheet, parts_.language->Text(tool->captionIndex));
        return 0;
    }
    const std::string language = parts_.language->CurrentLanguage();
    std::shared_ptr<ToolForm> form;
    // Each case follows the same order: create the form in the sheet, set its language, give it
    // the services, send the colours, then start it. The services must be in place before the
    // start, because the form may call them from there. A maker that returns null leaves form
    // empty.
    switch (tag) {
        case kProductionAssistantTool: {
            std::shared_ptr<TToolsForm> tools = makers.productionAssistant(sheet);
            if (tools == nullptr) break;
            tools->Localize(language);
            // The services are matched by position, so their order has to follow this form's own
            // table; the AVO editor takes some of the same functions in another order.
            tools->SetServices({CGetData, CWriteConfigLong, CReadConfigLong, CWriteConfigString, CReadConfigString,
                                CSectionExists, CPutCaption, CPutFileName, CIsProjectActive, CProjectPath, COrbelinPath,
                                CEditorPath});
            SendColours(static_cast<HWND>(tools->Window()), true);
            tools->Initialize();
            form = tools;
            break;
        }
        case kAvoEditorTool: {
            std::shared_ptr<TAVOsForm> avo = makers.avoEditor(sheet);
            if (avo == nullptr) break;
            avo->Localize(language);
            avo->SetServices({CWriteConfigString, CWriteConfigLong, CReadConfigString, CReadConfigLong,
                              CRunScriptRefused, CWriteStatus, CSetAutoPopup, CPutCaption, CPutFileName});
            SendColours(static_cast<HWND>(avo->Window()), false);
            avo->Initialize();
            form = avo;
            break;
        }
        case kAudioSyncTool: {
            std::shared_ptr<TasyncForm> sync = makers.audioSync(sheet);
            if (sync == nullptr) break;
            sync->Localize(language);
            sync->SetServices({CPutCaption, CPutFileName});
            SendColours(static_cast<HWND>(sync->Window()), false);
            sync->Initialize();
            form = sync;
            break;
        }
        case kTableEditorTool: {
            std::shared_ptr<TDataForm> table = makers.tableEditor(sheet);
            if (table == nullptr) break;
            table->Localize(language);
            table->SetServices({CPutCaption, CPutFileName});
            SendColours(static_cast<HWND>(table->Window()), false);
            (void)table->LoadTable("");
            form = table;
            break;
        }
        case kDataBuilderTool: {
            std::shared_ptr<TpqdForm> builder = makers.dataBuilder(sheet);
            if (builder == nullptr) break;
            builder->Localize(language);
            builder->SetServices({CPutCaption, CPutFileName, CIsProjectActive, CProjectPath});
            SendColours(static_cast<HWND>(builder->Window()), false);
            builder->Initialize();
            form = builder;
            break;
        }
        default: break;
    }
    // Reached when a maker is registered but could not create its form; the page stays and shows
    // the same notice as for a tool that is absent.
    if (form == nullptr) {
        ShowNotInstalled(sheet, parts_.language->Text(tool->captionIndex));
        return 0;
    }
    // The page shares ownership of the form, which keeps it alive after this function returns.
    // Handle is the same window in the plain form that the colour messages use.
    page->Form = form;
    page->Handle = form->Window();
    parts_.pages->HostInCurrent(static_cast<HWND>(form->Window()));
    return 1;
}

// The one click handler for both menus. A tag from 1 to kToolCount means a built-in tool; tag 0
// means a plug-in command, recognised by its component name. Other tags are ignored.
void PluginHostParts::myPluginsMenuClick(int tag, std::string_view componentName) {
    if (tag >= 1 && tag <= kToolCount) {
        (void)OpenTool(tag);
        return;
    }
    if (tag != 0) return;
    const std::optional<NewCommandIndex> index = ParseNewCommandName(componentName);
    if (!index) return;
    const TEditorPluginNewItem* command = plugins_.NewItem(*index);
    const TEditorPluginEntry* entry = plugins_.Entry(index->pluginIndex, index->entryIndex);
    if (command == nullptr || command->create == nullptr || entry == nullptr || parts_.pages == nullptr) return;
    // The plug-in is expected to call AddPluginSheet while create runs. Comparing the page count
    // before and after shows whether it did; otherwise the current page would be some other
    // document, and its window and functions would be overwritten.
    const int pagesBefore = parts_.pages->Pages().Count();
    HWND window = static_cast<HWND>(command->create(ui::Application::Get().Handle()));
    if (window == nullptr) return;
    TPage* page = Current();
    if (page == nullptr || parts_.pages->Pages().Count() == pagesBefore) {
        WriteOutput((plugins_.Plugins()[static_cast<size_t>(index->pluginIndex)].fileName +
                     ": the new document has no page of its own (AddPluginSheet was not called)")
                        .c_str());
        return;
    }
    page->Handle = window;
    // Closing and saving go to the same entry that made the document, so these pointers are valid
    // only while the plug-in's library is loaded.
    page->CloseFunc = entry->close;
    page->SaveFunc = entry->save;
    page->Modified = true;
    page->PluginId = plugins_.Plugins()[static_cast<size_t>(index->pluginIndex)].id;
    // Called last, once the page has its window and functions. The sheet is already current
    // because AddPluginSheet made it so.
    parts_.pages->HostInCurrent(window);
    SendColours(window, true);
}

// Returns -1 when nothing is registered for the extension, 0 when a candidate was found but the
// file was not opened, and 1 when it was. An empty id lets the user choose; the choice is written
// back into id, so the caller can see which one was taken.
int PluginHostParts::OpenWithPlugin(const std::string& path, std::string& id) {
    const std::string extension = ExtensionWithoutDot(path);
    const std::vector<RouteCandidate> candidates = registry_.Candidates(extension);
    if (candidates.empty()) return -1;
    // The dialog appears only when there is something to choose: with a single candidate, or an id
    // given by the caller, the file goes straight on.
    if (id.empty() && candidates.size() > 1) {
        PluginChoice choice;
        choice.label = parts_.language->Text(170) + std::string(NamePart(path));
        for (const RouteCandidate& candidate : candidates) choice.items.push_back(registry_.NameOfId(candidate.id));
        choice.selectedIndex = 0;
        TSelectPluginForm dialog;
        dialog.ShowModal(choice);
        // Cancelling gives 0, not -1, since the file does have a plug-in and the user decided
        // against it. The range test keeps the index usable for the list below.
        if (!choice.ok || choice.selectedIndex < 0 || choice.selectedIndex >= static_cast<int>(candidates.size()))
            return 0;
        id = candidates[static_cast<size_t>(choice.selectedIndex)].id;
    }
    const std::optional<RouteCandidate> chosen = registry_.FindPluginForExtension(extension, id);
    // An id that is not registered for this extension ends here with -1.
    if (!chosen) return -1;

    if (chosen->kind == RouteCandidate::Kind::kTool) {
        if (chosen->toolTag == kDataBuilderTool) {
            // A list file goes only to the data file builder page in view.
            TPage* page = Current();
            if (page == nullptr || page->ToolCode != ToolCodeOf(kDataBuilderTool) || page->Form == nullptr) return 0;
            // The cast is unchecked. It holds because OpenTool stores the tool code and the form
            // together, so a page with this code and a non-null Form has exactly this type. The
            // casts in the switch below rest on the same rule.
            std::static_pointer_cast<TpqdForm>(page->Form)->LoadList(path);
            return 1;
        }
        // On success the tool's page is the current one, whether it was just made or already open,
        // so the form is taken from Current().
        if (OpenTool(chosen->toolTag) == 0) return 0;
        TPage* page = Current();
        if (page == nullptr || page->Form == nullptr) return 0;
        switch (chosen->toolTag) {
            case kProductionAssistantTool: (void)std::static_pointer_cast<TToolsForm>(page->Form)->OpenForeground(path); break;
            case kAvoEditorTool: std::static_pointer_cast<TAVOsForm>(page->Form)->OpenByExtension(path); break;
            case kAudioSyncTool: (void)std::static_pointer_cast<TasyncForm>(page->Form)->OpenModule(path); break;
            case kTableEditorTool: (void)std::static_pointer_cast<TDataForm>(page->Form)->LoadTable(path); break;
            default: return 0;
        }
        return 1;
    }

    const TEditorPluginEntry* entry = plugins_.Entry(chosen->pluginIndex, chosen->entryIndex);
    if (entry == nullptr || entry->open == nullptr || parts_.pages == nullptr) return 0;
    // As for a new document, the plug-in has to add its sheet during open, and the page count
    // shows whether it did.
    const int pagesBefore = parts_.pages->Pages().Count();
    HWND window = static_cast<HWND>(entry->open(ui::Application::Get().Handle(), path.c_str()));
    if (window == nullptr) return 0;
    TPage* page = Current();
    if (page == nullptr || parts_.pages->Pages().Count() == pagesBefore) {
        WriteOutput((plugins_.Plugins()[static_cast<size_t>(chosen->pluginIndex)].fileName +
                     ": the opened document has no page of its own (AddPluginSheet was not called)")
                        .c_str());
        return 0;
    }
    page->Handle = window;
    page->CloseFunc = entry->close;
    page->SaveFunc = entry->save;
    // The path replaces any file name the plug-in set through PutFileName during open.
    page->FileName = path;
    page->Form = nullptr;
    page->IsScript = false;
    page->IsText = false;
    page->PluginId = chosen->id;
    parts_.pages->HostInCurrent(window);
    // Set by hand here because the page had no file name yet when its sheet was added and became
    // current.
    if (parts_.form != nullptr) parts_.form->SetCaption(*parts_.windowTitle + " - " + path);
    SendColours(window, true);
    return 1;
}

// Pages of plug-ins keep CloseFunc and SaveFunc pointers into the libraries, so those pages have
// to be closed before this is called.
void PluginHostParts::UnloadPlugins() { plugins_.Unload(); }

// Renews the tool names, their menu items and the open tool forms. Tab captions and plug-in
// windows keep the texts they have.
void PluginHostParts::LanguageChanged() {
    toolNames_.clear();
    for (const BuiltInTool& tool : kBuiltInTools) {
        const std::string caption = parts_.language->Text(tool.captionIndex);
        toolNames_.push_back(caption);
        // Found by component name, which does not depend on the language, whereas the caption is
        // what is being replaced.
        if (ui::MenuItem* item = parts_.menu != nullptr ? parts_.menu->Find(tool.componentName) : nullptr)
            item->SetCaption(caption);
    }
    if (parts_.pages == nullptr) return;
    const std::string language = parts_.language->CurrentLanguage();
    PageList& pages = parts_.pages->Pages();
    for (int pageNo = 1; pageNo <= pages.Count(); ++pageNo) {
        if (pages.At(pageNo).Form != nullptr) pages.At(pageNo).Form->Localize(language);
    }
}

// Passes the application's activation on to a plug-in window as WM_ACTIVATE, which Windows sends
// only to top-level windows and not to one hosted inside a page. Only the current page is told,
// and pages with a tool form are left out.
void PluginHostParts::ApplicationActivated(bool active) {
    const TPage* page = Current();
    if (page == nullptr || page->Handle == nullptr || page->Form != nullptr) return;
    SendMessageA(static_cast<HWND>(page->Handle), WM_ACTIVATE, active ? 1 : 0,
                 active ? reinterpret_cast<LPARAM>(ui::Application::Get().Handle()) : 0);
}

// The pages are gone through by number, not just the current one, so a page in the background
// already has the new colours when it is shown.
void PluginHostParts::SkinChanged() {
    if (parts_.pages == nullptr) return;
    PageList& pages = parts_.pages->Pages();
    for (int pageNo = 1; pageNo <= pages.Count(); ++pageNo) {
        const TPage& page = pages.At(pageNo);
        // Every tool form and plug-in window hears both colours.
        if (page.Handle != nullptr) SendColours(static_cast<HWND>(page.Handle), true);
    }
}

std::vector<ListedTool> PluginHostParts::BuiltInTools() {
    std::vector<ListedTool> listed;
    for (const BuiltInTool& tool : kBuiltInTools) {
        ListedTool item;
        // Tag 1 is name 0. Before InitPlugins has filled the names, the English caption from the
        // table stands in.
        item.name = static_cast<size_t>(tool.tag - 1) < toolNames_.size() ? toolNames_[static_cast<size_t>(tool.tag - 1)]
                                                                          : std::string(tool.englishCaption);
        item.version = "1.0";
        item.description = RegisteredToolForms().Installed(tool.tag) ? "built-in tool page" : "not installed";
        for (const FilePattern& pattern : registry_.Patterns(tool.tag))
            item.patterns.push_back(base::AsciiToLower(pattern.pattern));
        listed.push_back(std::move(item));
    }
    return listed;
}

std::vector<ListedTool> PluginHostParts::EditorPlugins() {
    std::vector<ListedTool> listed;
    for (const ConnectedPlugin& plugin : plugins_.Plugins()) {
        ListedTool item;
        item.name = plugin.name;
        // The major number is in the second byte and the minor in the lowest: 0x0102 is shown as
        // "1.2". Higher bits are ignored.
        item.version = std::to_string((plugin.info->version >> 8) & 0xFF) + "." +
                       std::to_string(plugin.info->version & 0xFF);
        item.description = Text(plugin.info->description);
        for (int j = 0;; ++j) {
            // The plug-in's index is its distance from the start of the vector, which works only
            // because plugin is a reference into it; a copy in the loop would break this. The
            // entries have no count, so the loop runs until Entry returns null.
            const TEditorPluginEntry* entry = plugins_.Entry(static_cast<int>(&plugin - plugins_.Plugins().data()), j);
            if (entry == nullptr) break;
            for (const std::string& extension : EntryExtensions(Text(entry->extensions)))
                item.patterns.push_back(base::AsciiToLower(extension));
        }
        listed.push_back(std::move(item));
    }
    return listed;
}

// ---- services ------------------------------------------------------------------------

HWND PluginHostParts::AddPluginSheet(const char* caption) {
    if (parts_.pages == nullptr) return nullptr;
    // A null caption gets the name of a page never saved; an empty one is passed on as it is.
    return parts_.pages->AddPluginSheet(caption != nullptr ? std::string(caption) : parts_.language->Text(1));
}

int32_t PluginHostParts::ActivatePluginSheet(HWND sheet) {
    return parts_.pages != nullptr && parts_.pages->ActivatePluginSheet(sheet) ? 1 : 0;
}

void PluginHostParts::WriteOutput(const char* text) {
    if (parts_.output != nullptr) parts_.output->AppendLine(Text(text));
}

void PluginHostParts::WriteStatus(const char* text) {
    if (parts_.statusBar != nullptr) parts_.statusBar->SetPanelText(0, Text(text));
}

// The text is kept in titleText_ because the plug-in receives only a pointer. It stays valid until
// the next call, so a plug-in has to copy what it wants to keep. Without a page the title is
// empty.
const char* PluginHostParts::GetTitle() {
    const int pageNo = parts_.pages != nullptr ? parts_.pages->Pages().CurrentNo() : 0;
    // Page numbers count from 1 and the page control from 0; 0 as a number means no page.
    titleText_ = pageNo > 0 ? parts_.pageControl->PageCaption(pageNo - 1) : std::string();
    return titleText_.c_str();
}

uint8_t PluginHostParts::GetModified() {
    const TPage* page = Current();
    return page != nullptr && page->IsModified() ? 1 : 0;
}

const char* PluginHostParts::GetFileName() {
    const TPage* page = Current();
    // Points into the page itself, so the text is good only until the page's file name changes or
    // the page closes.
    return page != nullptr ? page->FileName.c_str() : "";
}

void PluginHostParts::PutTitle(const char* text) {
    const int pageNo = parts_.pages != nullptr ? parts_.pages->Pages().CurrentNo() : 0;
    if (pageNo > 0) parts_.pageControl->SetPageCaption(pageNo - 1, Text(text));
}

// Sets the page's flag and the status bar's second panel together, so that the display does not
// lag behind the flag.
void PluginHostParts::PutModified(uint8_t modified) {
    TPage* page = Current();
    if (page == nullptr) return;
    page->Modified = modified != 0;
    if (parts_.statusBar != nullptr) parts_.statusBar->SetPanelText(1, modified != 0 ? parts_.language->Text(15) : "");
}

void PluginHostParts::PutFileName(const char* text) {
    if (TPage* page = Current()) page->FileName = Text(text);
}

void PluginHostParts::PutCaption(const char* text) {
    if (parts_.form == nullptr) return;
    const std::string caption = Text(text);
    // An empty or null text leaves the bare window title, without a dangling " - ".
    parts_.form->SetCaption(caption.empty() ? *parts_.windowTitle : *parts_.windowTitle + " - " + caption);
}

// Reads the whole ini, changes one value and writes it back, so the other sections and keys are
// kept. The file is read anew for each call, which lets values written in between by other code
// survive.
void PluginHostParts::WriteConfigString(const char* section, const char* key, const char* value) {
    base::Result<ui::IniFile> loaded = ui::IniFile::Load(fs_, IniPath());
    ui::IniFile ini = loaded ? *loaded : ui::IniFile();
    // A missing file is no failure: the value then starts a new ini.
    if (!loaded && !loaded.IsNotFound()) {
        WriteOutput((IniPath() + ": " + loaded.Message()).c_str());
        return;  // an unreadable ini is not replaced by one holding only this value
    }
    ini.WriteString(Text(section), Text(key), Text(value));
    // A failed save is only reported in the output, since the service has no result to give the
    // plug-in.
    if (base::Status saved = ini.Save(fs_, IniPath()); !saved) WriteOutput(saved.Message().c_str());
}

// An unreadable file and a missing key both give an empty text, never null. The result is kept in
// configText_ and is overwritten by the next config read, including ReadConfigLong, which goes
// through this function.
const char* PluginHostParts::ReadConfigString(const char* section, const char* key) {
    base::Result<ui::IniFile> loaded = ui::IniFile::Load(fs_, IniPath());
    // The "*" stands for a missing key, so a value that is just "*" reads as empty too. Longer
    // values are cut to 511 characters.
    configText_ = loaded ? loaded->ReadString(Text(section), Text(key), "*").substr(0, 511) : std::string("*");
    if (configText_ == "*") configText_.clear();
    return configText_.c_str();
}

int32_t PluginHostParts::ReadConfigLong(const char* section, const char* key) {
    const std::string text = ReadConfigString(section, key);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only a text that is a number from start to end counts: "42" gives 42, while "42 px", an
    // empty text or a value too large for 32 bits gives 0.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

uint8_t PluginHostParts::ConfigSectionExists(const char* section) {
    base::Result<ui::IniFile> loaded = ui::IniFile::Load(fs_, IniPath());
    if (!loaded || section == nullptr) return 0;
    // A part of a name counts, as the tool pages have always relied on.
    for (const std::string& name : loaded->ReadSections()) {
        // The search goes one way: asking for "Tool" finds a section "ToolPage", but asking for
        // "ToolPage" does not find "Tool". Upper and lower case are different here.
        if (name.find(section) != std::string::npos) return 1;
    }
    return 0;
}

// Empty when no project is open, which CIsProjectActive relies on.
std::string PluginHostParts::ProjectFolder() {
    Project* project = OpenProjectModel();
    return project != nullptr ? project->Folder() : std::string();
}

std::string PluginHostParts::ViewerFolder() const {
    return parts_.prefs != nullptr ? parts_.prefs->viewerFolder : std::string();
}

// Calls back first with the project folder and then with each file, relative to that folder. The
// return value is 0 in every case, so a plug-in learns about the files only through its callback.
int32_t PluginHostParts::EnumProjectFiles(TProjectFileCallback callback, intptr_t user) {
    Project* project = OpenProjectModel();
    if (project == nullptr || callback == nullptr) return 0;
    // Makes the relative names usable as they stand when the callback opens a file.
    SetCurrentDirectoryA(project->Folder().c_str());
    // The texts live only during each call; a copy of the list, since a
    // callback may change the project.
    const std::string folder = project->Folder();
    const std::vector<std::string> files = project->Files();
    const std::string mainFile = project->MainFile();
    TProjectFileItem item{folder.c_str(), kProjectItemFolder};
    (void)callback(&item, user);
    for (const std::string& file : files) {
        const std::string relative = RelativePath(folder, file);
        // relative is a new string in each round, so the pointer in item is valid only while this
        // callback runs. The main file is recognised by its stored path, before that is shortened.
        item = {relative.c_str(), file == mainFile ? kProjectItemMainFile : kProjectItemFile};
        // Any answer other than 1 ends the list. The answer to the folder item before the loop is
        // not looked at.
        if (callback(&item, user) != 1) break;
    }
    return 0;
}

void PluginHostParts::AddToProjectForPlugin(const char* path) {
    // Without an open project the path is dropped, so a plug-in cannot bring a project into being
    // this way.
    if (path == nullptr || OpenProjectModel() == nullptr) return;
    std::string added = path;
    AddToProject(added);
}

// Does nothing without a project or a path. ProjectChanged comes after the removal, so it finds
// the file already gone.
void PluginHostParts::RemoveFromProject(const char* path) {
    Project* project = OpenProjectModel();
    if (project == nullptr || path == nullptr) return;
    project->RemoveForPlugin(path);
    ProjectChanged(false);
}

// Null texts are taken as empty. Without an open project the value is dropped and the plug-in is
// not told.
void PluginHostParts::WriteProjectString(const char* section, const char* key, const char* value) {
    Project* project = OpenProjectModel();
    if (project == nullptr) return;
    project->WriteSection(Text(section), Text(key), Text(value));
    ProjectChanged(true);
}

// Null means no project or no such key, while an empty value comes back as an empty text. The
// result stays valid until the next project read; config reads use a buffer of their own and do
// not disturb it.
const char* PluginHostParts::ReadProjectString(const char* section, const char* key) {
    Project* project = OpenProjectModel();
    if (project == nullptr) return nullptr;
    const std::optional<std::string> value = project->ReadSection(Text(section), Text(key));
    if (!value) return nullptr;
    projectText_ = *value;
    return projectText_.c_str();
}

}  // namespace shell
