// The application object: the one message loop of the user-interface
// thread, which every form's modal loop also runs through, and the hooks of
// the whole program (messages, short-cuts, activation). Each key-down goes,
// in this order, to onMessage, to onShortCut, to the short-cuts of the
// active form's menu and then the main form's, to the key preview of the
// focused control's form, to that form's dialog keys (Tab, Enter, Escape)
// and finally to the control. Any of them can take it.
#ifndef ORBELIN_UI_WIN_APPLICATION_WIN_H
#define ORBELIN_UI_WIN_APPLICATION_WIN_H

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/model/shortcut.h"

namespace ui {

class Form;

class Application {
public:
    // The process's application object, created at the first call (which
    // registers the common controls).
    static Application& Get();

    HINSTANCE Instance() const { return instance_; }
    // The application window: hidden for the life of the process, it owns
    // every form created without an owner form and stands for the program
    // where a window handle is wanted without a visible window (the owner
    // of the clipboard, of shell calls, the handle plug-ins are given).
    HWND Handle() const { return handle_; }
    Form* MainForm() const { return mainForm_; }
    // Closing the main form ends Run.
    void SetMainForm(Form* form) { mainForm_ = form; }

    // Runs the message loop until Terminate or the end of the main form.
    void Run();
    // Waits for one message and processes it; false after WM_QUIT.
    bool HandleMessage();
    // Processes every message already waiting, without waiting.
    void ProcessMessages();
    // Routes one message: the hooks in the order above, then translation
    // and dispatch. Modal loops of the layer call it for every message.
    void ProcessMessage(MSG& msg);
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Forms whose lifetime the application owns: modeless dialogs and forms
    // closed with CloseAction::Free, deleted once their last message ran.
    Form& Adopt(std::unique_ptr<Form> form);
    void Release(Form& form);

    // Dialog windows of the system shown modelessly (find and replace):
    // their keyboard navigation runs through IsDialogMessage.
    void AddModelessDialog(HWND dialog);
    void RemoveModelessDialog(HWND dialog);

    std::string title;

    // Milliseconds the mouse must rest on a control before its tooltip
    // shows, for every tooltip of the program, those made later too.
    int HintPauseMs() const { return hintPauseMs_; }
    void SetHintPauseMs(int pauseMs);

    // Sees every message taken from the queue first.
    std::function<void(MSG& msg, bool& handled)> onMessage;
    // Sees every key-down (with Alt too) before any menu or control.
    std::function<void(uint16_t key, ShiftState shift, bool& handled)> onShortCut;
    // The program became the active one or stopped being it.
    std::function<void()> onActivate;
    std::function<void()> onDeactivate;
    // Called from a window procedure's catch with the exception in flight;
    // the default writes it to the debug output.
    std::function<void()> onException;

    // Called by the layer's window procedures from their catch blocks.
    void ReportException();
    // Called by forms on WM_ACTIVATEAPP.
    void NoteAppActivation(bool active);

private:
    Application();
    bool RouteKeyDown(MSG& msg);
    void FreeReleased();

    HINSTANCE instance_;
    HWND handle_ = nullptr;
    Form* mainForm_ = nullptr;
    bool terminated_ = false;
    int hintPauseMs_ = 500;
    bool active_ = false;
    std::vector<std::unique_ptr<Form>> owned_;
    std::vector<Form*> released_;
    std::vector<HWND> modelessDialogs_;
};

}  // namespace ui

#endif
