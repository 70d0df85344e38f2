// The dialog of the tests: it records what reaches its handlers and runs a test's steps once it is
// initialised, while the modal loop runs.
#pragma once

#include "geometry/system/tests/SystemTestIds.h"
#include "geometry/system/user/CDialog.h"
#include "platform/win32/WinRes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TestDialog : public System::User::CDialog {
public:
    // Steps run at the end of OnInitDialog; without them the dialog ends at once with result 0.
    std::function<void(TestDialog&)> steps;
    SIZE resizeTo;                    // size given before the base centres the dialog (0: none)
    std::optional<BOOL> deviceAnswer; // OnDeviceChange's answer; the base's when not set
    LRESULT notifyResult = 0;         // what every notification is answered
    std::vector<std::string> events;

    INT_PTR run(HWND parent, LANGID language, WORD templateId = IDD_TEST_DIALOG) {
        return DoModal(GetModuleHandleW(nullptr), templateId, parent, language);
    }

    BOOL OnInitDialog(HWND focus) override {
        if (resizeTo.cx != 0) {
            SetWindowPos(GetHwnd(), nullptr, 0, 0, resizeTo.cx, resizeTo.cy, SWP_NOMOVE);
        }
        if (!CDialog::OnInitDialog(focus)) {
            return FALSE;
        }
        if (steps) {
            steps(*this);
        } else {
            EndDialog(0);
        }
        return TRUE;
    }
    LRESULT OnCommand(WORD id, WORD code, HWND control) override {
        events.push_back("command " + std::to_string(id) + " " + std::to_string(code) + " " + name(control));
        return 0;
    }
    LRESULT OnNotify(WPARAM id, NMHDR* header) override {
        events.push_back("notify " + std::to_string(id) + " " +
                         std::to_string(static_cast<int>(header->code)));
        SetWindowLongPtrW(GetHwnd(), DWLP_MSGRESULT, notifyResult);
        return TRUE;
    }
    void OnTimer(WPARAM id, LPARAM) override { events.push_back("timer " + std::to_string(id)); }
    LRESULT OnHScroll(WORD code, WORD position, HWND scrollBar) override {
        events.push_back("hscroll " + std::to_string(code) + " " + std::to_string(position) + " " +
                         name(scrollBar));
        return 0;
    }
    BOOL OnDeviceChange(WPARAM event, LPARAM data) override {
        return deviceAnswer ? *deviceAnswer : CDialog::OnDeviceChange(event, data);
    }

private:
    // A control by its id, as the events name it.
    std::string name(HWND control) const {
        return control == nullptr ? "none" : "control " + std::to_string(GetDlgCtrlID(control));
    }
};
