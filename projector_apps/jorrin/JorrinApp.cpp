/*
 * Runs the program from start to end: sockets, command line, logon, the modal main dialog, saving
 * the settings and teardown. The instrument and the device layer reach the dialog through one
 * MainDialogView, whose pointer is set just for the dialog's run; its calls do nothing, or return
 * defaults, while there is no window. Instrument and device also refer to each other, which fixes
 * the order in which they are made and ended.
 */
#include "projector_apps/jorrin/JorrinApp.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/CAsyncSocket.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/CommCtrl.h"
#include "projector_apps/jorrin/JorrinDlg.h"
#include "projector_apps/jorrin/JorrinIds.h"
#include "projector_apps/jorrin/OVKSTProjector.h"
#include "projector_apps/jorrin/Projector.h"

namespace Jorrin {

// The handle is tested as well as the pointer, because RunMainDialog sets the pointer before
// DoModal creates the window.
CJorrinDlg* MainDialogView::live() const {
    return dialog != nullptr && dialog->m_hWnd != nullptr ? dialog : nullptr;
}

DialogValues MainDialogView::ReadDialog() {
    CJorrinDlg* d = live();
    return d != nullptr ? d->ReadDialog() : DialogValues{};
}

void MainDialogView::ShowAlignmentPath(const CString& path) {
    if (CJorrinDlg* d = live()) {
        d->ShowAlignmentPath(path);
    }
}

void MainDialogView::ShowProjectionPath(const CString& path) {
    if (CJorrinDlg* d = live()) {
        d->ShowProjectionPath(path);
    }
}

void MainDialogView::SetDeviceLabel(const CString& text) {
    if (CJorrinDlg* d = live()) {
        d->SetDeviceLabel(text);
    }
}

CWnd* MainDialogView::Window() {
    return live();
}

void MainDialogView::Next() {
    if (CJorrinDlg* d = live()) {
        d->Next();
    }
}

void MainDialogView::Previous() {
    if (CJorrinDlg* d = live()) {
        d->Previous();
    }
}

void MainDialogView::SetPartMode(int mode) {
    if (CJorrinDlg* d = live()) {
        d->SetPartMode(mode);
    }
}

void MainDialogView::SetColourChoice(int choice) {
    if (CJorrinDlg* d = live()) {
        d->SetColourChoice(choice);
    }
}

void MainDialogView::WriteDialog(const DialogValues& values) {
    if (CJorrinDlg* d = live()) {
        d->WriteDialog(values);
    }
}

void MainDialogView::SetFilterCaption(const CString& caption) {
    if (CJorrinDlg* d = live()) {
        d->SetFilterCaption(caption);
    }
}

} // namespace Jorrin

// The device's constructor needs the instrument and the view, so both must be declared before it;
// the instrument's pointers back can be set only once the device exists.
CJorrinApp::CJorrinApp()
    : OVIBWinApp("Jorrin"), m_instrument(std::make_unique<OVKSTProjector>()),
      m_device(std::make_unique<Jorrin::Projector>(*m_instrument, m_view)) {
    m_instrument->m_device = m_device.get();
    m_instrument->m_view = &m_view;
}

CJorrinApp::~CJorrinApp() {
    teardown();
}

// The instrument's back pointers are cleared first so that it cannot reach a device being
// destroyed. The device goes before the instrument because it was built on a reference to it. A
// second run, from the destructor after InitInstance, finds only null pointers.
void CJorrinApp::teardown() {
    if (m_instrument != nullptr) {
        m_instrument->m_device = nullptr;
        m_instrument->m_view = nullptr;
    }
    m_device.reset();
    m_pInstrument = nullptr;
    m_instrument.reset();
}

bool CJorrinApp::StartSockets() {
    return AfxSocketInit() != FALSE;
}

void CJorrinApp::RunMainDialog() {
    CJorrinDlg dialog(*m_instrument, *m_device);
    // The dialog lives on the stack, so both pointers to it must be cleared again before this
    // function returns.
    m_view.dialog = &dialog;
    m_pMainWnd = &dialog;
    DlgFontCode::PreModalWithFont(dialog, IDD_JORRIN_DIALOG, TVXLang.dialogFontSize, TVXLang.dialogFontFace,
                                  AfxGetResourceHandle());
    dialog.DoModal();
    m_pMainWnd = nullptr;
    m_view.dialog = nullptr;
}

BOOL CJorrinApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0xFF};
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    if (!StartSockets()) {
        AfxMessageBox(IDS_SOCKETS_INIT_FAILED);
        teardown();
        m_exitCode = 1;
        return FALSE;
    }
    SetRegistryKey("Torvane");
    m_instrument->ParseCommandLine(m_argc, m_argv);
    m_version = kVersion;
    m_instrument->DoInitInstanceStuff(true);
    if (m_instrument->Logon() == 0) {
        teardown();
        m_exitCode = 1;
        return FALSE;
    }
    RunMainDialog();
    // The settings are saved while the instrument still exists; a start that failed earlier never
    // gets here and leaves them unsaved.
    m_settingsSaved = m_instrument->SaveSettings() != FALSE;
    teardown();
    // FALSE tells the framework not to enter its own message loop, since the modal dialog has
    // already run.
    return FALSE;
}
