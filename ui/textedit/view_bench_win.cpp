// What the editor page's window costs, beside the platform's Notepad under
// the same system: opening a 10 MB script and going to its end (loaded,
// caret moved, the last screen painted), and a keystroke on a
// 100,000-line script (typed, re-coloured and repainted). Run it by hand;
// it prints its figures and is no test.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "ui/harness/notepad_reference_win.h"
#include "ui/textedit/script_file.h"
#include "ui/textedit/view_win.h"
#include "ui/win/application_win.h"
#include "ui/win/form_win.h"

namespace textedit {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;
constexpr int kKeystrokes = 200;
// Differs from the -1 of a failed run, so a skipped measurement is not reported as a failure.
constexpr double kNotRun = -2;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Adds lines until both limits are met, so either one can set the size alone. Whole lines are
// added, and the text may end a little above minimumBytes.
std::string ScriptText(int64_t lineCount, size_t minimumBytes = 0) {
    static const char* const kLines[] = {
        "  %count = %count + 1 ; keep counting",
        "  if Mesh.Position.x.get (1) > 2.5 // far enough",
        "    $name = \"object \" + str (%count)",
        "  endif",
        "/* a block comment",
        "   over two lines */",
    };
    std::string text;
    for (int64_t i = 0; i < lineCount || text.size() < minimumBytes; ++i) {
        text += kLines[i % 6];
        text += "\r\n";
    }
    return text;
}

KeywordTable BenchKeywords() {
    KeywordTable table;
    for (const char* word : {"if", "endif", "while", "wend", "proc", "endproc", "str"})
        table.Add(word, TokenClass::kInstruction);
    table.Add("mesh", TokenClass::kObject);
    table.AddNameParts("mesh.position.x.get", TokenClass::kProperty);
    return table;
}

// Handles what is queued and returns once the queue is empty, without waiting for more.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Returns the milliseconds taken, or -1 if the file can't be loaded.
double OpenInView(View& view, const std::string& path) {
    const Clock::time_point start = Clock::now();
    if (!LoadTextFile(base::RealFileSystem(), view.document(), path)) return -1;
    view.editor().MoveDocumentEnd(false);
    view.ScrollToCaret();
    // UpdateWindow paints before it returns, which puts the repaint inside the measured time.
    UpdateWindow(view.Handle());
    return MsSince(start);
}

double KeystrokeInView(View& view, int lineCount) {
    // Filling the document, moving to its middle and the first paint happen before the clock
    // starts, so only the keystrokes are timed.
    view.document().SetText(ScriptText(lineCount));
    view.editor().MoveTo({lineCount / 2, 3});
    view.ScrollToCaret();
    UpdateWindow(view.Handle());
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kKeystrokes; ++i) {
        // Sent messages go straight to the window procedure and are not translated, so the letter
        // has to go as WM_CHAR itself. The Backspace after it is meant to restore the line, so
        // that rounds work on like text.
        SendMessageA(view.Handle(), WM_CHAR, 'x', 1);
        UpdateWindow(view.Handle());
        SendMessageA(view.Handle(), WM_KEYDOWN, VK_BACK, 1);
        UpdateWindow(view.Handle());
    }
    // Each round holds two keystrokes: 200 rounds are divided by 400.
    return MsSince(start) / (2.0 * kKeystrokes);
}

void PrintFigure(const char* what, double ms) {
    // kNotRun is negative too, so it must be tested before the general check for failure.
    if (ms == kNotRun)
        std::printf("%-52s %12s\n", what, "not run");
    else if (ms < 0)
        std::printf("%-52s %12s\n", what, "failed");
    else
        std::printf("%-52s %9.2f ms\n", what, ms);
}

int Run(bool skipNotepad) {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "orbelin-view-bench.pq";
    const std::string text = ScriptText(0, 10 * 1024 * 1024);
    // The temporary stream closes at the end of this statement, so the script is written out
    // before anyone opens it.
    std::ofstream(path, std::ios::binary) << text;

    // Parser, page and form are destroyed in reverse order, so the parser outlives the page that
    // was given its address.
    Parser parser;
    parser.SetKeywords(BenchKeywords());
    Page page(&parser);
    ui::Form::CreateArgs f;
    f.className = "TOrbelinViewBench";
    f.caption = "View benchmark";
    f.clientSize = {800, 600};
    ui::Form form(f);
    View::CreateArgs v;
    v.align = ui::Align::Client;
    v.page = &page;
    View& view = form.Add<View>(v);
    form.Show();
    // Messages left from showing the window are handled here, outside the first measurement.
    Pump();

    double viewOpen = 1e18;
    // The smallest time wins, and so does a -1: a single failed load makes the whole figure
    // "failed".
    for (int i = 0; i < kRuns; ++i) viewOpen = std::min(viewOpen, OpenInView(view, path));
    const double keystrokeSmall = KeystrokeInView(view, 1000);
    const double keystroke = KeystrokeInView(view, 100000);
    Pump();
    // Stays at -1 if the first Notepad run fails. A later failure ends the loop but keeps the best
    // time so far, so runs of 900 and 850 ms before it would still report 850.
    double notepadOpen = skipNotepad ? kNotRun : -1;
    for (int i = 0; i < kRuns && !skipNotepad; ++i) {
        const double ms = ui::harness::TimeNotepadOpen(path, text.size(), ui::harness::NotepadView::kEnd);
        if (ms < 0) break;
        notepadOpen = notepadOpen < 0 ? ms : std::min(notepadOpen, ms);
    }

    std::printf("10 MB script (%zu bytes), best of %d runs\n", text.size(), kRuns);
    PrintFigure("open and go to the end: script view", viewOpen);
    PrintFigure("open and go to the end: Notepad", notepadOpen);
    PrintFigure("keystroke on 1,000 lines, typed and repainted", keystrokeSmall);
    PrintFigure("keystroke on 100,000 lines, typed and repainted", keystroke);
    // The script is deleted last, since both the view and Notepad read it from this path.
    DeleteFileA(path.c_str());
    return 0;
}

}  // namespace
}  // namespace textedit

// "--no-notepad" leaves Notepad out, for a quick look at the view alone.
int main(int argc, char** argv) {
    return textedit::Run(argc > 1 && std::string(argv[1]) == "--no-notepad");
}
