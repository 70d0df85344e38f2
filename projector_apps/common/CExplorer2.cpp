/*
 * Hosts the web-browser control in a window and forwards calls to it through its dispatch
 * interface. Create has to succeed before the other methods are used, since they address the
 * control it makes. None of them reads a result: they ask for VT_EMPTY and pass no place for one.
 */
#include "projector_apps/common/CExplorer2.h"

#include "platform/webbrowser/WebBrowser.h"

IMPLEMENT_DYNCREATE(CExplorer2, CWnd)

BOOL CExplorer2::Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(tvx::webbrowser::kClassId, windowName, style, rect, parent, id);
}

void CExplorer2::Navigate(LPCTSTR url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                          VARIANT* headers) {
    // The VTS constants are joined into one string that tells InvokeHelper how to read the
    // variable arguments, so their number and order must match the values after them.
    InvokeHelper(tvx::webbrowser::kNavigate, DISPATCH_METHOD, VT_EMPTY, nullptr,
                 VTS_BSTR VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT, url, flags, targetFrameName,
                 postData, headers);
}

void CExplorer2::GoBack() {
    InvokeHelper(tvx::webbrowser::kGoBack, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CExplorer2::GoForward() {
    InvokeHelper(tvx::webbrowser::kGoForward, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CExplorer2::Stop() {
    InvokeHelper(tvx::webbrowser::kStop, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CExplorer2::ExecWB(long command, long option, VARIANT* in, VARIANT* out) {
    InvokeHelper(tvx::webbrowser::kExecWB, DISPATCH_METHOD, VT_EMPTY, nullptr,
                 VTS_I4 VTS_I4 VTS_PVARIANT VTS_PVARIANT, command, option, in, out);
}
