// The wrapper window of the web-browser control: creates it by its class identifier and calls its
// methods by dispatch number.
#pragma once

#include "platform/mfc/CWnd.h"

class CExplorer2 : public CWnd {
    DECLARE_DYNCREATE(CExplorer2)
public:
    BOOL Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void Navigate(LPCTSTR url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData, VARIANT* headers);
    void GoBack();
    void GoForward();
    void Stop();
    void ExecWB(long command, long option, VARIANT* in, VARIANT* out);
};
