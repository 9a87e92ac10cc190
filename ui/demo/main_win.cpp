// orbelin_ui_demo.exe: opens the sample form with the layer's common
// controls and runs until it is closed.
#include <windows.h>

#include "ui/demo/demo_form_win.h"
#include "ui/win/application_win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        ui::Application& app = ui::Application::Get();
        app.title = "Orbelin UI demo";
        ui::demo::DemoForm form;
        app.SetMainForm(&form);
        form.Show();
        app.Run();
        return 0;
    } catch (const std::exception& e) {
        MessageBoxA(nullptr, e.what(), "Orbelin UI demo", MB_ICONERROR | MB_OK);
        return 1;
    }
}
