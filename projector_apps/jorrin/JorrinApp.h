// The program's application: start-up (sockets, settings, logon), the main dialog's run, and the
// program's instrument and device layer. Both are made with the application and end explicitly
// before InitInstance returns, so that the device layer never outlives the projector library.
#pragma once

#include "platform/hostlink/OVIBWinApp.h"
#include "projector_apps/jorrin/CommandView.h"

#include <memory>

class CJorrinDlg;
class OVKSTProjector;

namespace Jorrin {
class Projector;

// What the instrument and the device layer see of the main dialog: the dialog while its window
// exists; before and after, nothing is shown and the dialog's numbers are the initial ones.
class MainDialogView final : public CommandView {
public:
    DialogValues ReadDialog() override;
    void ShowAlignmentPath(const CString& path) override;
    void ShowProjectionPath(const CString& path) override;
    void SetDeviceLabel(const CString& text) override;
    CWnd* Window() override;
    void Next() override;
    void Previous() override;
    void SetPartMode(int mode) override;
    void SetColourChoice(int choice) override;
    void WriteDialog(const DialogValues& values) override;
    void SetFilterCaption(const CString& caption) override;

    CJorrinDlg* dialog = nullptr;

private:
    CJorrinDlg* live() const;
};

} // namespace Jorrin

class CJorrinApp : public OVIBWinApp {
public:
    CJorrinApp();
    ~CJorrinApp() override;
    CJorrinApp(const CJorrinApp&) = delete;
    CJorrinApp& operator=(const CJorrinApp&) = delete;

    // The whole life of the program; always FALSE (the exit code is 1 when it could not start).
    BOOL InitInstance() override;

    // The main dialog, modal, as the main window in the host's dialog font (after the logon).
    void RunMainDialog();

    // Null once the program ended them.
    OVKSTProjector* Instrument() { return m_instrument.get(); }
    Jorrin::Projector* Device() { return m_device.get(); }
    // The main dialog while it runs.
    CJorrinDlg* MainDialog() { return m_view.dialog; }

    static constexpr const char* kVersion = "2018.04.23";
    CString m_version;
    // Whether the end of the run wrote the settings file.
    bool m_settingsSaved = false;

protected:
    // The platform's sockets; tests replace it to see a start-up without them.
    virtual bool StartSockets();

private:
    // Stops the projector and releases the device layer, then ends the instrument; idempotent.
    void teardown();

    Jorrin::MainDialogView m_view;
    std::unique_ptr<OVKSTProjector> m_instrument;
    std::unique_ptr<Jorrin::Projector> m_device;
};
