// The parsed command line of the framework's application; programs derive from it and override
// ParseParam, which CWinApp::ParseCommandLine calls once per parameter.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FileNothing = 5 };

    ~CCommandLineInfo() override = default;

    // param is the parameter with its switch marker removed when isSwitch is set; isLast marks the
    // last parameter. The base takes the first plain parameter as the file name.
    virtual void ParseParam(const TCHAR* param, BOOL isSwitch, BOOL isLast);

    CString m_strFileName;
    int m_nShellCommand = FileNew;
};
