// The main block and the second instance's hand-over.
#include "editor/shell/editor_main_win.h"

#include <windows.h>

#include <memory>

#include "base/settings_store_win.h"
#include "editor/shell/later_parts.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/project_host_win.h"
#include "editor/shell/splash_win.h"
#include "editor/shell/startup_rules.h"
#include "ui/win/application_win.h"
#include "ui/win/registry_win.h"

namespace shell {

bool HandOverToRunningEditor(const std::vector<std::string>& arguments) {
    const std::string joined = JoinHandOver(arguments);
    const std::string className(kMainWindowClass);
    HWND editor = nullptr;
    // The first editor may still be starting: its window comes a moment
    // later, and the files must not be lost meanwhile.
    for (int waitedMs = 0; editor == nullptr && waitedMs <= kFindWindowMs; waitedMs += 50) {
        editor = FindWindowA(className.c_str(), nullptr);
        if (editor == nullptr) Sleep(50);
    }
    if (editor == nullptr) return false;
    if (std::optional<ui::RegistryKey> key = ui::RegistryKey::Open(HKEY_CURRENT_USER, kEditorKey, true)) {
        if (!key->WriteString("MIPARAMS", joined)) return false;
    }
    DWORD_PTR answer = 0;
    // A hung editor must not hang this one.
    const LRESULT sent = SendMessageTimeoutA(editor, kMsgOpenParams, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL,
                                             kHandOverTimeoutMs, &answer);
    SetForegroundWindow(editor);
    return sent != 0;
}

int RunEditor(const std::vector<std::string>& arguments) {
    base::RegistrySettingsStore settings;
    const bool several = AllowsSeveralInstances(settings);
    // Held for the life of the process; the system closes it at the end.
    const std::string mutexName(kInstanceMutexName);
    HANDLE mutex = CreateMutexA(nullptr, FALSE, mutexName.c_str());
    const bool existed = mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    if (existed && !several) {
        HandOverToRunningEditor(arguments);
        return 0;
    }

    auto splash = std::make_unique<SplashWindow>();
    splash->Show();
    ui::Application& app = ui::Application::Get();
    UpdateWindow(splash->Handle());

    EditorParts later(base::RealFileSystem(), WindowsLibraryLoader());
    MainWindowSetup setup;
    setup.later = &later;
    setup.settings = &settings;
    setup.fs = &base::RealFileSystem();
    setup.splash = splash.get();
    setup.arguments = arguments;
    MainWindow window(setup);
    splash->Hide();
    splash.reset();
    if (!window.Started()) return 1;

    app.SetMainForm(&window);
    window.Show();
    window.Parameters();
    window.FinishStart();
    later.AttachStarts(&settings, setup.fs, window.EditorFolder());
    later.FirstSamples();
    window.FirstWizard();
    app.Run();
    return 0;
}

}  // namespace shell
