// Wine's own Notepad opening a file: the reference figure the editor's
// benchmarks print beside their own, measured the same way in the same run.
#ifndef ORBELIN_UI_HARNESS_NOTEPAD_REFERENCE_WIN_H
#define ORBELIN_UI_HARNESS_NOTEPAD_REFERENCE_WIN_H

#include <cstddef>
#include <string>

namespace ui::harness {

// Where the shown screen is once the text is in: the top of the file, or the
// end of it with the caret there (as a view scrolled to its last line).
enum class NotepadView { kTop, kEnd };

// Milliseconds from starting Notepad on the file until its edit control holds
// textLength characters and that screen is painted; -1 when Notepad could not
// start or took longer than three minutes. Notepad is ended afterwards.
double TimeNotepadOpen(const std::string& path, size_t textLength, NotepadView view);

}  // namespace ui::harness

#endif
