/*
 * Switches, and plain parameters after the first non-empty one, change nothing here.
 */
#include "platform/mfc/CCommandLineInfo.h"

void CCommandLineInfo::ParseParam(const TCHAR* param, BOOL isSwitch, BOOL) {
    if (!isSwitch && m_strFileName.IsEmpty()) {
        m_strFileName = param;
        m_nShellCommand = FileOpen;
    }
}
