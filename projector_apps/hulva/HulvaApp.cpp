/*
 * Carries the program from start-up to exit inside InitInstance: sockets, logon, the COM component
 * and then one modal dialog, after which the settings are saved and the instrument is deleted.
 * Function keys reach the operations through PreTranslateMessage, and status texts travel back
 * through ShowStatus and ShowDeviceStatus, which find the dialog by m_pMainWnd. That pointer is
 * set just around the dialog's run, so outside it keys take the framework's path and status texts
 * are dropped.
 */
#include "projector_apps/hulva/HulvaApp.h"

#include "platform/com/ComRuntime.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/CAsyncSocket.h"
#include "platform/rudave/DialogSupport.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/TextConversion.h"
#include "projector_apps/common/FilterSettings.h"
#include "projector_apps/hulva/HulvaDlg.h"
#include "projector_apps/hulva/HulvaResources.h"
#include "projector_apps/hulva/OVHulvaProjector.h"

ILaserGuidePtr g_pLaserGuide;
int g_crossShown = 0;

namespace {

// Function keys (virtual-key codes).
constexpr WPARAM kF3 = 0x72;
constexpr WPARAM kF4 = 0x73;
constexpr WPARAM kF5 = 0x74;
constexpr WPARAM kF6 = 0x75;
constexpr WPARAM kF7 = 0x76;
constexpr WPARAM kF8 = 0x77;

constexpr char kCreationFailed[] = "Error: Could not create Laser Guide Instance.\nThis likely means the dll "
                                   "is not registered, or the wrong "
                                   "version is registered.\n\n Make sure to correctly register "
                                   "LaserGuide.dll. Contact OV support or LaserGuide "
                                   "support for help.";

} // namespace

HulvaApp* GetHulvaApp() {
    return static_cast<HulvaApp*>(AfxGetApp());
}

HulvaApp::HulvaApp()
    : CWinApp("Hulva"), m_pInstrument(new OVHulvaProjector()), m_pFilterSettings(new FilterSettings()) {}

HulvaApp::~HulvaApp() {
    // InitInstance nulls both pointers where it deletes them itself, so these deletes free
    // something only when start-up ended without that, as after a sockets or component failure.
    delete m_pInstrument;
    delete m_pFilterSettings;
}

HRESULT HulvaApp::CreateLaserGuide() {
    const std::u16string text = tvx::Utf8ToUtf16(kLaserGuideClassText);
    CLSID clsid;
    HRESULT hr = CLSIDFromString(text.c_str(), &clsid);
    if (FAILED(hr)) {
        return hr;
    }
    // The old component goes before the new one is made, so a failed creation leaves the pointer
    // empty; an unparsable class text returns earlier and keeps it.
    g_pLaserGuide.Release();
    void* object = nullptr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, &object);
    if (FAILED(hr)) {
        return hr;
    }
    auto* unknown = static_cast<IUnknown*>(object);
    // The object is put into the running state before its interface is queried. The reference from
    // CoCreateInstance belongs to this method and is released on both paths below.
    hr = OleRun(unknown);
    if (FAILED(hr)) {
        unknown->Release();
        return hr;
    }
    hr = g_pLaserGuide.QueryFrom(unknown);
    unknown->Release();
    return hr;
}

BOOL HulvaApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    if (!AfxSocketInit()) {
        AfxMessageBox(IDS_SOCKETS_INIT_FAILED);
        m_exitCode = 1;
        return FALSE;
    }
    // The control container of the help page's browser control needs nothing here.
    SetRegistryKey("Torvane");
    m_pInstrument->ParseCommandLine(m_argc, m_argv);
    m_pInstrument->DoInitInstanceStuff(true);
    if (m_pInstrument->Logon() == 0) {
        delete m_pInstrument;
        m_pInstrument = nullptr;
        delete m_pFilterSettings;
        m_pFilterSettings = nullptr;
        m_exitCode = 1;
        return FALSE;
    }
    CoInitialize(nullptr);
    const HRESULT hr = CreateLaserGuide();
    // Success codes other than S_OK, such as S_FALSE, also end the start-up here.
    if (hr != S_OK || !g_pLaserGuide) {
        MessageBoxW(nullptr, tvx::Utf8ToUtf16(kCreationFailed).c_str(), u"Register LaserGuide.dll",
                    MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
        m_exitCode = 1;
        return FALSE;
    }
    {
        // The inner block destroys the dialog before the instrument is deleted, because the
        // dialog's handlers work on the instrument.
        HulvaDlg dialog(LoadIcon(IDR_MAINFRAME));
        m_pMainWnd = &dialog;
        DlgFontCode::PreModalWithFont(dialog, IDD_HULVA_DIALOG, TVXLang.dialogFontSize,
                                      TVXLang.dialogFontFace, AfxGetResourceHandle());
        dialog.DoModal();
        m_pMainWnd = nullptr;
    }
    // Saving waits until the dialog has ended, when its handlers have stored their last values in
    // the instrument, and must come before the delete.
    m_settingsSaved = m_pInstrument->SaveSettings() != FALSE;
    delete m_pInstrument;
    m_pInstrument = nullptr;
    delete m_pFilterSettings;
    m_pFilterSettings = nullptr;
    return FALSE;
}

BOOL HulvaApp::PreTranslateMessage(MSG* msg) {
    if (m_pMainWnd == nullptr) {
        return CWinApp::PreTranslateMessage(msg);
    }
    if (msg->message == WM_KEYDOWN) {
        // TRUE marks the message as handled, so the dialog never sees the Escape press that it
        // would take as Cancel.
        return msg->wParam == VK_ESCAPE ? TRUE : CWinApp::PreTranslateMessage(msg);
    }
    if (msg->message != WM_KEYUP) {
        return CWinApp::PreTranslateMessage(msg);
    }
    switch (msg->wParam) {
    case kF3:
        // m_pMainWnd is set before DoModal creates the window, so the dialog object can exist
        // without a handle. F3 goes through the dialog because the target path is read from its
        // edit.
        if (HulvaDlg* dialog = MainDialog(); dialog != nullptr && dialog->m_hWnd != nullptr) {
            dialog->AutoAlignCommand();
        }
        break;
    case kF4:
        NextPattern();
        break;
    case kF5:
    case kF8:
        ProjectPattern(m_pInstrument->PartName);
        break;
    case kF6:
        PreviousPattern();
        break;
    case kF7:
        ProjectionOff();
        break;
    default:
        break;
    }
    return TRUE;
}

HulvaDlg* HulvaApp::MainDialog() const {
    return dynamic_cast<HulvaDlg*>(m_pMainWnd);
}

void HulvaApp::ShowStatus(const CString& text) {
    // Without a window m_statusObserver is not told either, since SetStatus makes that call.
    if (HulvaDlg* dialog = MainDialog(); dialog != nullptr && dialog->m_hWnd != nullptr) {
        dialog->SetStatus(text);
    }
}

void HulvaApp::ShowDeviceStatus(LONG code) {
    if (HulvaDlg* dialog = MainDialog(); dialog != nullptr && dialog->m_hWnd != nullptr) {
        dialog->ShowDeviceStatus(code);
    }
}
