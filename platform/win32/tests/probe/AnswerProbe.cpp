// A program for the tests: shows a yes/no/cancel box and an open-file dialog and exits with the box's
// answer (or 100 + the answer when the file dialog gave a path), so that answers from the
// environment can be checked in a process of their own.
#include "platform/win32/CommDlg.h"
#include "platform/win32/WinUser.h"

int main() {
    const int answer = MessageBoxW(nullptr, u"Save changes?", u"Probe", MB_YESNOCANCEL);
    WCHAR path[260] = {};
    OPENFILENAMEW ofn;
    ofn.lpstrFile = path;
    ofn.nMaxFile = 260;
    ofn.lpstrTitle = u"Open";
    return GetOpenFileNameW(&ofn) ? 100 + answer : answer;
}
