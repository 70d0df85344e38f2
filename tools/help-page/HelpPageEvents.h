// What help-page prints: one JSON line per event of the help dialog it drives (its caption, the
// buttons' states, the browser's rectangle and calls).
#pragma once

#include "platform/json/JsonObject.h"
#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <map>

namespace helppage {

// From here on the JSON Lines keep the standard output to themselves: the process's own standard
// output becomes its standard error, so that what a viewer prints does not mix with them.
bool KeepStandardOutputForJson();

void Print(const tvx::JsonObject& line);
tvx::JsonObject Event(const char* name);

class Printer {
public:
    explicit Printer(HWND dialog) : m_dialog(dialog) {}

    void Caption();
    // The buttons whose enabled state differs from what was printed (all of them the first time).
    void Buttons();
    // The browser's rectangle in the dialog's client coordinates.
    void BrowserRect();
    // The browser calls not printed yet; a navigate also with its local file.
    void Calls();

private:
    HWND m_dialog;
    std::map<int, bool> m_enabled;
    std::size_t m_calls = 0;
};

} // namespace helppage
