// The framework's static control.
#pragma once

#include "platform/mfc/CWnd.h"

// Adds only creation and a class record to what CWnd provides.
class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)

public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
};
