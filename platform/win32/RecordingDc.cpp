/*
 * Turns drawing calls into lines of text, kept in call order in one recording per window.
 * SelectFont and MoveTo leave state behind that GetTextExtent and LineTo read, so they must come
 * first. The recordings sit in one process-wide map behind a mutex.
 */
#include "platform/win32/RecordingDc.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace tvx {

namespace {

// A COLORREF has red in its lowest byte, so pure red prints as 0x0000FF.
std::string colourText(COLORREF colour) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(colour));
    return text;
}

std::string pointText(long x, long y) {
    return std::to_string(x) + "," + std::to_string(y);
}

struct Recordings {
    std::mutex mutex;
    // Map nodes do not move, so a reference from ForWindow outlasts the adding of other windows.
    std::map<HWND, RecordingDc> byWindow;
};

Recordings& recordings() {
    static Recordings instance;
    return instance;
}

} // namespace

RecordingDc& RecordingDc::ForWindow(HWND hwnd) {
    std::lock_guard lock(recordings().mutex);
    return recordings().byWindow[hwnd];
}

std::vector<std::string> RecordingDc::TraceOf(HWND hwnd) {
    std::lock_guard lock(recordings().mutex);
    const auto it = recordings().byWindow.find(hwnd);
    // Uses find rather than [], so that asking does not create a recording.
    return it != recordings().byWindow.end() ? it->second.Trace() : std::vector<std::string>();
}

void RecordingDc::record(std::string line) {
    m_trace.push_back(std::move(line));
}

void RecordingDc::SetTextColor(COLORREF colour) {
    record("text-colour " + colourText(colour));
}

void RecordingDc::SetBkMode(int mode) {
    record(mode == TRANSPARENT ? "bk-mode transparent" : "bk-mode opaque");
}

void RecordingDc::SelectFont(LONG height) {
    m_fontHeight = height;
    record("font " + std::to_string(height));
}

void RecordingDc::SelectPen(int style, int width, COLORREF colour) {
    record(std::string("pen ") + (style == PS_DOT ? "dot " : "solid ") + std::to_string(width) + " " +
           colourText(colour));
}

void RecordingDc::MoveTo(int x, int y) {
    // Records nothing itself; the position shows up as the start of the next line.
    m_position = POINT{x, y};
}

void RecordingDc::LineTo(int x, int y) {
    record("line " + pointText(m_position.x, m_position.y) + " " + pointText(x, y));
    m_position = POINT{x, y};
}

void RecordingDc::FillSolidRect(int x, int y, int width, int height, COLORREF colour) {
    record("fill " + pointText(x, y) + " " + pointText(width, height) + " " + colourText(colour));
}

SIZE RecordingDc::GetTextExtent(std::string_view text) const {
    // The sign of the height is dropped: -13 measures 13 high and 13 / 2 = 6 wide, so "abc" is 18
    // x 13.
    const long long height = m_fontHeight == 0 ? 16 : std::llabs(m_fontHeight);
    long long characters = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes (10xxxxxx) are not counted, so a two-byte letter is one
        // character.
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return SIZE{static_cast<LONG>(characters * (height / 2)), static_cast<LONG>(height)};
}

void RecordingDc::TextOut(int x, int y, std::string_view text) {
    record("text " + pointText(x, y) + " \"" + std::string(text) + "\"");
}

void RecordingDc::DrawIcon(int x, int y) {
    record("icon " + pointText(x, y));
}

} // namespace tvx
