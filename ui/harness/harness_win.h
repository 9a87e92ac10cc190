// Helpers for tests that run real windows (under wine64 and Xvfb): pump the
// message queue until it is idle, run code from inside a modal loop, find
// windows, press keys and buttons through messages, and save a screenshot
// of a window as a PNG file for people to look at.
//
// Keys and clicks are posted, as the system would queue them, so they pass
// through the application's routing (short-cuts, key preview, dialog keys)
// like real input. Modifier keys are set in the thread's keyboard state for
// as long as the posted key is in the queue.
#ifndef ORBELIN_UI_HARNESS_HARNESS_WIN_H
#define ORBELIN_UI_HARNESS_HARNESS_WIN_H

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "ui/model/shortcut.h"

namespace ui::harness {

// Processes messages through the application object until the queue has
// been empty for a moment (paints included); gives up after maxMs.
void PumpUntilIdle(int maxMs = 2000);
// Pumps until done() is true or maxMs passed; says whether it became true.
bool PumpUntil(const std::function<bool()>& done, int maxMs = 5000);

// Runs action once from inside whatever message loop runs next on this
// thread, modal loops and system dialogs included. Use it to answer a modal
// form before calling the code that shows it.
void RunLater(std::function<void()> action);
// Runs action with the first visible top-level window of this thread of
// the class (and title, when given) as soon as one exists; gives up after
// maxMs. Returns at once; the action runs from the message loop.
void WhenWindowShown(std::string className, std::function<void(HWND)> action, int maxMs = 5000,
                     std::string title = {});
// Runs action from the message loop once no visible top-level window of this
// thread has the class; it waits for as long as one does.
void WhenWindowGone(std::string className, std::function<void()> action);

// The first visible top-level window of this thread with the class (and,
// when not empty, the title).
HWND FindThreadWindow(std::string_view className, std::string_view title = {});
// The first descendant of parent with the class (any when empty) and the
// text (any when empty).
HWND FindChildWindow(HWND parent, std::string_view className, std::string_view text = {});
std::string WindowText(HWND hwnd);
std::string ClassNameOf(HWND hwnd);

// Posts a key-down (with its character, as TranslateMessage makes it) and
// a key-up to the window, with the modifiers held.
void PressKey(HWND target, uint16_t key, ShiftState shift = {});
// Posts the characters of text to the window as typed characters.
void TypeText(HWND target, std::string_view text);
// Posts a left button press and release at a point of the client area, or
// at its centre.
void ClickAt(HWND target, int x, int y);
void Click(HWND target);
// Posts a left button press at one point of the window, a move and the
// release at another (both in its client coordinates; the second may lie
// over another window, as while the window holds the capture).
void DragAt(HWND target, int fromX, int fromY, int toX, int toY);

// Writes what the window shows (frame and menu bar included) to a PNG file.
// The window is brought to the top and repainted first. False when the
// capture or the file failed.
bool SaveScreenshot(HWND hwnd, const std::string& path);
// Writes the screen where the window is, as it stands: the pop-ups over it
// (a list or hint at the caret) stay in the picture, as the window is not
// raised first.
bool SaveScreenshotAsShown(HWND hwnd, const std::string& path);

}  // namespace ui::harness

#endif
