// A real editor plug-in for the editor's window tests: it takes ".skt"
// files and offers one new-document command, uses the host's services, and
// writes everything it receives (connection, messages, close, save,
// unload) to a log, one line each, so a test reads what the editor did and
// in what order. The log is the file the environment variable
// ORBELIN_TEST_PLUGIN_LOG names, else "test_plugin.log" beside the library.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "editor/shell/abi/editor_plugin_api.h"

namespace {

// Set first thing in ConnectPlugin and used by the callbacks long after it returns, so the host's
// table must stay valid while the plug-in is in use.
const TEditorPluginParams* g_host = nullptr;
HMODULE g_module = nullptr;
constexpr char kWindowClass[] = "OrbelinTestSketch";

// A variable that is unset, empty or too long for the buffer leads to the fallback beside the
// library.
std::string LogPath() {
    char path[MAX_PATH * 2] = {};
    const DWORD n = GetEnvironmentVariableA("ORBELIN_TEST_PLUGIN_LOG", path, sizeof path);
    if (n > 0 && n < sizeof path) return path;
    const DWORD length = GetModuleFileNameA(g_module, path, sizeof path);
    std::string folder(path, length < sizeof path ? length : 0);
    // Keeps the folder with its trailing backslash. Without any separator npos + 1 wraps to 0,
    // which leaves an empty folder and a relative file name.
    folder.resize(folder.find_last_of("\\/") + 1);
    return folder + "test_plugin.log";
}

// The file is opened and closed for each line, so a test can read it while the editor runs and a
// crash loses no earlier line. If it cannot be opened, the line is dropped.
void Log(const std::string& line) {
    if (FILE* file = std::fopen(LogPath().c_str(), "ab")) {
        std::fputs((line + "\n").c_str(), file);
        std::fclose(file);
    }
}

// The document's file name lives in the window's title.
LRESULT CALLBACK SketchProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_HOSTCOLOR: {
            char text[64];
            std::snprintf(text, sizeof text, "colour %06lx", static_cast<unsigned long>(wParam));
            Log(text);
            // Stored plus one, because GetPropA returns null for a missing property: black, 0, is
            // kept as 1 and stays distinct from "no colour yet".
            SetPropA(window, "colour", reinterpret_cast<HANDLE>(wParam + 1));
            // TRUE asks for the background to be erased, which brings WM_ERASEBKGND and with it
            // the new colour.
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        }
        case WM_HOSTACCENT: Log("accent " + std::to_string(static_cast<long long>(wParam))); return 0;
        case WM_ACTIVATE:
            Log("activate " + std::to_string(static_cast<int>(wParam)) + (lParam != 0 ? " application" : " 0"));
            return 0;
        case WM_COPYDATA: {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            // The length comes from cbData, so the text needs no terminating zero.
            Log("drop " + std::to_string(static_cast<long long>(data->dwData)) + " " +
                std::string(static_cast<const char*>(data->lpData), data->cbData));
            return 1;
        }
        case WM_ERASEBKGND: {
            RECT area;
            GetClientRect(window, &area);
            // Undoes the plus one; before the first colour message the property is missing and the
            // background is white.
            const auto stored = reinterpret_cast<uintptr_t>(GetPropA(window, "colour"));
            HBRUSH brush = CreateSolidBrush(stored != 0 ? static_cast<COLORREF>(stored - 1) : RGB(255, 255, 255));
            FillRect(reinterpret_cast<HDC>(wParam), &area, brush);
            DeleteObject(brush);
            // Nonzero tells Windows that the background is done.
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            char title[MAX_PATH * 2] = {};
            GetWindowTextA(window, title, sizeof title);
            const std::string text = std::string("Test sketch plug-in\r\n") + title;
            RECT area;
            GetClientRect(window, &area);
            InflateRect(&area, -16, -16);
            // Lets the background colour show behind the letters.
            SetBkMode(dc, TRANSPARENT);
            SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
            DrawTextA(dc, text.c_str(), -1, &area, DT_LEFT | DT_TOP);
            EndPaint(window, &paint);
            return 0;
        }
        // A window's properties have to be removed before it is gone; the message then still takes
        // the default path.
        case WM_DESTROY: RemovePropA(window, "colour"); break;
        default: break;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}

// Makes the document window as a child that fills the host's new sheet, with path as its title,
// which SketchProc paints and CloseSketch logs. Without a sheet there is no document and the
// result is null.
HWND MakeSketch(const char* caption, const char* path) {
    HWND sheet = static_cast<HWND>(g_host->AddPluginSheet(caption));
    if (sheet == nullptr) return nullptr;
    RECT area;
    GetClientRect(sheet, &area);
    return CreateWindowExA(0, kWindowClass, path, WS_CHILD | WS_VISIBLE, 0, 0, area.right, area.bottom, sheet,
                           nullptr, g_module, nullptr);
}

int32_t LogProjectFile(const TProjectFileItem* item, intptr_t) {
    Log("file " + std::to_string(item->kind) + " " + item->path);
    return 1;
}

// Logs each step as it happens, so the order of the lines is the order of the calls. The log and
// service calls run even when MakeSketch returned null.
TEditorWindow OpenSketch(TEditorWindow, const char* path) {
    Log(std::string("open ") + path);
    // The sheet's caption is the part after the last backslash, sketch.skt for C:\work\sketch.skt,
    // or the whole path when there is none.
    const char* name = std::strrchr(path, '\\');
    HWND sketch = MakeSketch(name != nullptr ? name + 1 : path, path);
    g_host->PWriteStatus("sketch opened");
    Log(std::string("title ") + g_host->Pget_title());
    // The project services: the last sketch is kept in the project, and
    // the project's files are listed (nothing without a project).
    g_host->PWriteStringToProjectFile("TestSketch", "last", g_host->Pget_title());
    // Reads back the value just written, so the log shows whether the project kept it; a null
    // answer is logged as "none".
    const char* last = g_host->PReadStringFromProjectFile("TestSketch", "last");
    Log(std::string("project last ") + (last != nullptr ? last : "none"));
    g_host->Penum_project_file(LogProjectFile, 0, 0);
    return sketch;
}

TEditorWindow NewSketch(TEditorWindow) {
    Log("new");
    return MakeSketch(nullptr, "");
}

int32_t CloseSketch(TEditorWindow document, int32_t reserved) {
    char title[MAX_PATH * 2] = {};
    // The title has to be read before DestroyWindow, since it is the only place the file name is
    // kept.
    GetWindowTextA(static_cast<HWND>(document), title, sizeof title);
    Log(std::string("close ") + title + " " + std::to_string(reserved));
    DestroyWindow(static_cast<HWND>(document));
    return 1;
}

// Save As has no dialog here: it answers no name, as a cancelled dialog.
const char* SaveSketch(TEditorWindow, int32_t saveAs, int32_t) {
    Log("save " + std::to_string(saveAs));
    return nullptr;
}

void Unload() { Log("unload"); }

// These tables have static storage, because the host gets a pointer to kInfo and follows it after
// ConnectPlugin has returned.
const TEditorPluginNewItem kNewItems[] = {{"New test sketch", NewSketch}};
const TEditorPluginEntry kEntries[] = {
    {"skt;", "Test sketches", OpenSketch, CloseSketch, SaveSketch, 1, kNewItems},
};
const TEditorPluginInfo kInfo = {0x0103, "Test sketch plug-in", "Records what the editor hands it", 1, kEntries,
                                 Unload, nullptr};

}  // namespace

// The order matters: g_host and g_module are set before the window class is registered and before
// the first Log, since LogPath may need the module to find its folder.
extern "C" ORBELIN_EDITOR_PLUGIN_EXPORT const TEditorPluginInfo* ConnectPlugin(const TEditorPluginParams* params) {
    g_host = params;
    // Finds the library by an address inside it, this function's own; the unchanged count means
    // that the plug-in does not keep itself loaded.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ConnectPlugin), &g_module);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = SketchProc;
    windowClass.hInstance = g_module;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassA(&windowClass);
    Log("connect version " + std::to_string(params->version) + " zero " + params->zeroText);
    params->PWriteOutput("Test sketch plug-in connected");
    params->PWriteStringToConfigFile("TestSketch", "connected", "yes");
    // Reads back the key just written and then one that was not written here, so the log shows the
    // stored value and the host's answer for the other.
    Log(std::string("config ") + params->PReadStringFromConfigFile("TestSketch", "connected") + " " +
        std::to_string(params->PReadLongFromConfigFile("TestSketch", "missing")));
    const char* project = params->PReadStringFromProjectFile("TestSketch", "key");
    Log(std::string("project ") + (project == nullptr ? "none" : project));
    return &kInfo;
}
