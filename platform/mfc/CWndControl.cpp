// ActiveX controls of framework windows: the web browser stands in for all of them.
#include "platform/mfc/CWnd.h"

#include "platform/webbrowser/WebBrowser.h"

#include <cstdarg>
#include <string>
#include <strings.h>
#include <vector>

BOOL CWnd::CreateControl(LPCTSTR classId, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                         UINT id) {
    // The class identifier is compared without regard to case and doubles as the window class name
    // below.
    if (classId == nullptr || strcasecmp(classId, tvx::webbrowser::kClassId) != 0) {
        return FALSE;
    }
    // Must precede CreateEx, which needs the window class registered.
    tvx::webbrowser::RegisterBrowserClass();
    return CreateEx(0, tvx::webbrowser::kClassId, windowName, style, rect, parent, id);
}

void CWnd::InvokeHelper(DISPID dispId, WORD, VARTYPE, void*, const char* paramInfo, ...) {
    // The arguments, by kind: texts and numbers in order; optional arguments are taken and dropped.
    std::vector<std::string> texts;
    std::vector<long> numbers;
    va_list args;
    va_start(args, paramInfo);
    // A variadic list carries no types, so each code must match the argument passed: a wrong one
    // misreads those after it. Kinds are collected apart, so for VTS_BSTR then VTS_I4 texts[0] is
    // the first argument and numbers[0] the second.
    for (const char* code = paramInfo != nullptr ? paramInfo : ""; *code != '\0'; ++code) {
        switch (*code) {
        case VTS_I4[0]:
            numbers.push_back(va_arg(args, long));
            break;
        case VTS_BSTR[0]: {
            const char* text = va_arg(args, const char*);
            texts.emplace_back(text != nullptr ? text : "");
            break;
        }
        default:
            // Taken as a pointer to reach the next argument; its content is not looked at.
            va_arg(args, void*);
            break;
        }
    }
    va_end(args);

    tvx::webbrowser::Browser* browser = tvx::webbrowser::BrowserOf(m_hWnd);
    if (browser == nullptr) {
        return;
    }
    switch (dispId) {
    case tvx::webbrowser::kNavigate:
        // A call with too few arguments of the needed kind is ignored, here and for kExecWB.
        if (!texts.empty()) {
            browser->Navigate(texts[0]);
        }
        break;
    case tvx::webbrowser::kGoBack:
        browser->GoBack();
        break;
    case tvx::webbrowser::kGoForward:
        browser->GoForward();
        break;
    case tvx::webbrowser::kStop:
        browser->Stop();
        break;
    case tvx::webbrowser::kExecWB:
        if (numbers.size() >= 2) {
            browser->ExecWB(numbers[0], numbers[1]);
        }
        break;
    default:
        break;
    }
}
