// The terminal view: when its terminal is one, the visible modal dialog's caption, texts and progress
// bar are shown as one status line, redrawn at most ten times a second on the clock of Clock.h, its
// parts kept in place from one drawing to the next as StatusLine.h describes. A static text followed in
// tab order by a text that stands right of it on its row is that text's label. When the dialog closes,
// the line is drawn once more with its final state and the time the dialog was shown ("done in 12.3 s",
// on the same clock), and ends with a newline; a view that ends while it shows a line (the program's,
// when the program ends) ends that line too. Without a terminal nothing is written.
//
// The program has one view, on standard error, as wide as the terminal says, else as COLUMNS says,
// else 80 columns; lines written through the message sink clear its status line first. Tests make
// views of their own on a Terminal of their own.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tvx {

// The status line of a dialog as the terminal view writes it (without escape sequences), fitted to
// `columns` terminal columns as StatusLine.h describes.
std::string DialogStatusLine(HWND dialog, std::size_t columns);

// Where a terminal view draws.
class Terminal {
public:
    virtual ~Terminal() = default;
    // Whether the output reaches a terminal. Asked at every drawing: the output may be redirected
    // meanwhile (a test that captures standard error, a shell that pipes it).
    virtual bool IsTerminal() = 0;
    virtual std::size_t Columns() = 0;
    virtual void Write(std::string_view text) = 0;
};

// Follows the modal dialogs from its making to its end.
class TerminalView {
public:
    explicit TerminalView(Terminal& terminal);
    ~TerminalView();
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    // Clears a shown status line, so that a line written by someone else starts at the left edge; the
    // next drawing starts the status line again.
    void ClearLine();

private:
    class Follower;
    std::unique_ptr<Follower> m_follower;
};

} // namespace tvx
