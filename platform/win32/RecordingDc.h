// A device context that draws nothing and records each drawing call as one line of text, for tests
// to compare. Text is measured on a fixed grid: a character is |h|/2 pixels wide and |h| high for the
// selected font's height h (16 when h is 0, and before any font is selected).
#pragma once

#include "platform/win32/WinGdi.h"

#include <string>
#include <string_view>
#include <vector>

namespace tvx {

class RecordingDc {
public:
    // The recording of a window's client area (one per window, kept for the process's life; a null
    // window stands for the screen).
    static RecordingDc& ForWindow(HWND hwnd);
    // A copy of the window's recording; empty when nothing drew in the window.
    static std::vector<std::string> TraceOf(HWND hwnd);

    void SetTextColor(COLORREF colour);
    void SetBkMode(int mode);
    void SelectFont(LONG height);
    void SelectPen(int style, int width, COLORREF colour);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
    // The extent of UTF-8 text (characters, not bytes, count) in the selected font; not recorded.
    SIZE GetTextExtent(std::string_view text) const;
    void TextOut(int x, int y, std::string_view text);
    // An icon (32 x 32) with its top left corner at (x, y).
    void DrawIcon(int x, int y);

    const std::vector<std::string>& Trace() const { return m_trace; }
    void ClearTrace() { m_trace.clear(); }

private:
    void record(std::string line);

    std::vector<std::string> m_trace;
    LONG m_fontHeight = 16;
    POINT m_position;
};

} // namespace tvx
