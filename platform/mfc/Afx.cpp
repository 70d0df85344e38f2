/*
 * Global helpers that reach the application object, the program's module and the message sink.
 * Message boxes and reported exceptions all end in the first AfxMessageBox, which passes text and
 * caption to the sink.
 */
#include "platform/mfc/Afx.h"

#include "platform/mfc/AfxException.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/TextConversion.h"

#include <mutex>
#include <string>

int AfxMessageBox(LPCTSTR text, UINT type, UINT) {
    return tvx::MessageSink::Instance().ShowMessageBox(text != nullptr ? text : "", AfxGetAppName(), type);
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId) {
    CString text;
    text.LoadString(textId);
    return AfxMessageBox(text.GetString(), type, helpId);
}

void AfxReportHandlerException(const CException& e) {
    // The message is a temporary that lives until the call returns, so its pointer stays valid
    // that long.
    AfxMessageBox(e.GetErrorMessage().c_str(), MB_ICONEXCLAMATION);
}

CWnd* AfxGetMainWnd() {
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    return GetModuleHandleW(nullptr);
}

HINSTANCE AfxGetResourceHandle() {
    return GetModuleHandleW(nullptr);
}

LPCTSTR AfxGetAppName() {
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pszAppName != nullptr) {
        return app->m_pszAppName;
    }
    static const std::string name = [] {
        WCHAR path[MAX_PATH];
        const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
        // A full buffer means a cut path and gives an empty name. Otherwise /opt/demo/viewer.x.bin
        // gives viewer: what follows the last slash, up to the first point.
        std::string file = tvx::Utf16ToUtf8(std::u16string_view(path, n < MAX_PATH ? n : 0));
        file = file.substr(file.find_last_of('/') + 1);
        return file.substr(0, file.find('.'));
    }();
    return name.c_str();
}

LPCTSTR AfxRegisterWndClass(UINT classStyle, void*, void*, HICON) {
    static std::once_flag registered;
    // Registered once, with the style of the first call; later calls only return the name.
    std::call_once(registered, [classStyle] {
        WNDCLASSW wc;
        wc.style = classStyle;
        wc.lpfnWndProc = &CWnd::AfxWndProc;
        wc.lpszClassName = u"AfxWnd";
        RegisterClassW(&wc);
    });
    return "AfxWnd";
}
