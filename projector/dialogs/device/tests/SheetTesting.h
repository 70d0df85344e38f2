// Test helpers for the device sheets: the active page, its texts and states, and a step that clicks
// a tab, through the sheet as the driver shows it.
#pragma once

#include "platform/win32/CommCtrl.h"
#include "platform/win32/PrSht.h"
#include "platform/win32/driver/DialogDriver.h"
#include "projector/dialogs/calibration/tests/DriveExport.h"

#include <string>

namespace Quorix::Device::Projector::Testing {

inline HWND ActivePage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

inline std::u16string PageText(HWND sheet, int id) {
    return Calibration::Testing::TextOf(ActivePage(sheet), id);
}

inline WPARAM PageCheck(HWND sheet, int id) {
    return static_cast<WPARAM>(SendDlgItemMessageW(ActivePage(sheet), id, BM_GETCHECK, 0, 0));
}

inline bool PageEnabled(HWND sheet, int id) {
    return IsWindowEnabled(GetDlgItem(ActivePage(sheet), id)) != FALSE;
}

inline bool PagePushed(HWND sheet, int id) {
    return (SendDlgItemMessageW(ActivePage(sheet), id, BM_GETSTATE, 0, 0) & 0x4) != 0;
}

// A click on the sheet's tab n.
inline tvx::DialogDriver::Step Tab(int n) {
    return tvx::DialogDriver::Do("page " + std::to_string(n), [n](tvx::driver::PersonActions& sheet) {
        return SendMessageW(sheet.Dialog(), PSM_SETCURSEL, static_cast<WPARAM>(n), 0) != 0
                   ? std::string()
                   : std::string("no page ") + std::to_string(n);
    });
}

} // namespace Quorix::Device::Projector::Testing
