// Edits and memos over the system EDIT class.
#include "ui/win/edit_win.h"

#include <vector>

namespace ui {

// Wraps the system EDIT window: methods turn into EM_ messages, and the window's change
// notification turns into onChange. Text, selection and the read-only state live in the window
// alone and are asked for on each call, so the handle must exist first. This constructor creates
// no window; it serves Memo, which then calls CreateHandle with styles of its own.
Edit::Edit(Control& parent, const ControlArgs& args) : Control(&parent, args) {}

Edit::Edit(Control& parent, const CreateArgs& args) : Control(&parent, args) {
    DWORD style = WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL;
    if (args.readOnly) style |= ES_READONLY;
    if (args.password) style |= ES_PASSWORD;
    CreateHandle("EDIT", args.text, style, args.border ? WS_EX_CLIENTEDGE : 0);
    // The limit binds what the user enters; a longer initial text is not cut.
    if (args.maxLength > 0) SendMessageA(Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(args.maxLength), 0);
}

void Edit::SelectAll() {
    SendMessageA(Handle(), EM_SETSEL, 0, -1);
}

void Edit::SetSelection(int start, int end) {
    SendMessageA(Handle(), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    // EM_SETSEL does not scroll by itself, so the caret could stay out of view.
    SendMessageA(Handle(), EM_SCROLLCARET, 0, 0);
}

int Edit::SelStart() const {
    // Both ends come back through pointers, as the message's return value has only 16 bits for
    // each.
    DWORD start = 0, end = 0;
    SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(start);
}

int Edit::SelLength() const {
    DWORD start = 0, end = 0;
    SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(end - start);
}

bool Edit::ReadOnly() const {
    return (GetWindowLongPtrA(Handle(), GWL_STYLE) & ES_READONLY) != 0;
}

void Edit::SetReadOnly(bool readOnly) {
    SendMessageA(Handle(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

bool Edit::OnCommand(WORD code) {
    if (code != EN_CHANGE) return false;
    if (onChange) onChange();
    return true;
}

// Goes through the Edit constructor that creates no window, because ES_MULTILINE has to be given
// at creation and cannot be added to an existing edit.
Memo::Memo(Control& parent, const CreateArgs& args)
    : Edit(parent, static_cast<const ControlArgs&>(args)), wantTabs_(args.wantTabs) {
    DWORD style = WS_CHILD | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
    // A multi-line edit wraps its lines exactly when it has no automatic horizontal scrolling.
    if (!args.wordWrap) style |= ES_AUTOHSCROLL;
    if (args.readOnly) style |= ES_READONLY;
    if (!args.hideSelection) style |= ES_NOHIDESEL;
    if (args.scrollBars == ScrollBars::Vertical || args.scrollBars == ScrollBars::Both) style |= WS_VSCROLL;
    if (args.scrollBars == ScrollBars::Horizontal || args.scrollBars == ScrollBars::Both) style |= WS_HSCROLL;
    CreateHandle("EDIT", args.text, style, WS_EX_CLIENTEDGE);
    SendMessageA(Handle(), EM_SETLIMITTEXT, 0, 0);  // no 32 KB cap
}

int Memo::LineCount() const {
    return static_cast<int>(SendMessageA(Handle(), EM_GETLINECOUNT, 0, 0));
}

std::string Memo::Line(int lineIndex) const {
    // EM_LINEINDEX gives the position of the line's first character, or -1 past the last line.
    // EM_LINELENGTH below wants that position, not the line number.
    const auto start = SendMessageA(Handle(), EM_LINEINDEX, static_cast<WPARAM>(lineIndex), 0);
    if (start < 0) return "";
    const auto length = SendMessageA(Handle(), EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    // EM_GETLINE takes the buffer size in its first word and needs room
    // for at least that word.
    std::vector<char> buffer(static_cast<size_t>(length) + sizeof(WORD) + 1, '\0');
    *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(length + 1);
    const auto got = SendMessageA(Handle(), EM_GETLINE, static_cast<WPARAM>(lineIndex),
                                  reinterpret_cast<LPARAM>(buffer.data()));
    // EM_GETLINE writes no terminating NUL, so the count it returns sets the length.
    return std::string(buffer.data(), static_cast<size_t>(got));
}

void Memo::AppendLine(std::string_view line) {
    // An empty memo gets no break, so the first line does not end up below a blank one.
    std::string text = GetWindowTextLengthA(Handle()) > 0 ? "\r\n" : "";
    text += line;
    AppendText(text);
}

void Memo::AppendText(std::string_view text) {
    // The copy supplies the terminating NUL that a string_view may lack. Without a NUL in the
    // text, find gives npos and the whole text is kept.
    const std::string chunk(text.substr(0, text.find('\0')));
    const int length = GetWindowTextLengthA(Handle());
    // An empty selection at the end turns the replacement into an insertion; it also drops what
    // the user had selected.
    SendMessageA(Handle(), EM_SETSEL, static_cast<WPARAM>(length), length);
    SendMessageA(Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(chunk.c_str()));
    SendMessageA(Handle(), EM_SCROLLCARET, 0, 0);
}

}  // namespace ui
