// The conversion programs' command line: three switches in this order, each after a dash: the source file,
// the host and the port. Plain parameters and switches after the third are ignored.
#pragma once

#include "platform/mfc/CCommandLineInfo.h"

class tvxE57CommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const TCHAR* param, BOOL isSwitch, BOOL isLast) override;

    CString m_sourceFile;
    CString m_host;
    LONG m_port = 0;
    bool m_portValid = false; // the port switch starts with a number within 0..65535
    int m_switchCount = 0;
};
