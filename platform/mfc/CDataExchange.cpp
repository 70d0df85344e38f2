#include "platform/mfc/CDataExchange.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/CWnd.h"

#include <string>

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd != nullptr) {
        return;
    }
    if (!control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd)) {
        // The platform's framework stops here with an assertion; report it and go on without the binding.
        AfxMessageBox(("DDX_Control: the dialog has no control " + std::to_string(id)).c_str(), MB_ICONERROR);
    }
}
