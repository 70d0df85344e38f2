// The six pages of the status sheet. Each refreshes itself from the device on its timer (OnTimer
// ignores the id) and releases every record it takes before its handler returns; a record that
// cannot be read leaves the controls as they were.
#pragma once

#include "projector/dialogs/device/CPollingPage.h"

namespace Quorix::Device::Projector::Status {

// 320 "Common": the identification, read anew every second. Hides the sheet's OK and Cancel.
class CDialogInfoPage : public CPollingPage {
public:
    CDialogInfoPage(HINSTANCE instance, LANGID language, IProjector* projector)
        : CPollingPage(instance, 320, language, projector, 1000) {}
    void OnTimer(WPARAM id, LPARAM lParam) override;
    BOOL OnInitDialog(HWND focus) override;
};

// 321 "Remote control": lights the button of the key the remote reports.
class CDialogRemotePage : public CPollingPage {
public:
    CDialogRemotePage(HINSTANCE instance, LANGID language, IProjector* projector)
        : CPollingPage(instance, 321, language, projector, 100) {}
    void OnTimer(WPARAM id, LPARAM lParam) override;
    BOOL OnInitDialog(HWND focus) override;

private:
    BYTE m_lastKey = 0; // 0: none
};

// 323 "Target tracking": starts and stops a target search and shows its state. Entering and
// leaving the page stop the device.
class CDialogTrackingPage : public CPollingPage {
public:
    CDialogTrackingPage(HINSTANCE instance, LANGID language, IProjector* projector)
        : CPollingPage(instance, 323, language, projector, 100) {}
    LRESULT OnCommand(WORD id, WORD code, HWND control) override;
    void OnTimer(WPARAM id, LPARAM lParam) override;
    BOOL OnInitDialog(HWND focus) override;
    void EnableInputs(bool enable);

protected:
    void OnActivating() override;
    void OnLeft() override;

private:
    void start();

    bool m_running = false;
    WORD m_firmware = 212;
};

// 324 "Projection": the extended status flags and the watchdog time-out.
class CDialogProjectionPage : public CPollingPage {
public:
    CDialogProjectionPage(HINSTANCE instance, LANGID language, IProjector* projector)
        : CPollingPage(instance, 324, language, projector, 250) {}
    LRESULT OnCommand(WORD id, WORD code, HWND control) override;
    void OnTimer(WPARAM id, LPARAM lParam) override;
    BOOL OnInitDialog(HWND focus) override;
};

// 325 "Mainboard": the mainboard's sensors, gated by its version byte.
class CDialogMainboardPage : public CPollingPage {
public:
    CDialogMainboardPage(HINSTANCE instance, LANGID language, IProjector* projector)
        : CPollingPage(instance, 325, language, projector, 500) {}
    void OnTimer(WPARAM id, LPARAM lParam) override;
    BOOL OnInitDialog(HWND focus) override;
};

// 326 "Checksums": the nine checksums of the firmware and the tables.
class CDialogChecksumPage : public CPollingPage {
public:
    CDialogChecksumPage(HINSTANCE instance, LANGID language, IProjector* projector)
        : CPollingPage(instance, 326, language, projector, 1000) {}
    void OnTimer(WPARAM id, LPARAM lParam) override;
    BOOL OnInitDialog(HWND focus) override;
};

} // namespace Quorix::Device::Projector::Status
