// A modal dialog of the projector library, run from its template in the caller's language. With the
// behaviour every one of them shares so far: "OK" (1) ends it with 1, cancel (2: Esc, the close box)
// with 0.
#pragma once

#include "geometry/system/CExecutable.h"
#include "geometry/system/user/CDialog.h"

namespace Quorix::Device::Projector {

template <WORD TemplateId> class CModalDialog : public System::User::CDialog {
public:
    INT_PTR Run(LANGID language, HWND parent) {
        return DoModal(System::CExecutable::LibraryModule(), TemplateId, parent, language);
    }

    LRESULT OnCommand(WORD id, WORD code, HWND control) override {
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(id == IDOK ? 1 : 0);
            return 0;
        }
        return CDialog::OnCommand(id, code, control);
    }
};

using CDialogOpen = CModalDialog<134>;

} // namespace Quorix::Device::Projector
