// What the LPT Operator client needs of the rest of the program: the main dialog (status list,
// caption, the three name fields, the tool file chooser) and the instrument (the Operator
// computer, the transform report to the host). The program implements it; tests and the client
// tool record it.
#pragma once

#include "platform/mfc/CString.h"

class LPTProgramLink {
public:
    virtual ~LPTProgramLink() = default;

    // A reply of the Operator; the status list shows its second and third comma-separated items.
    virtual void AddStatusLine(const CString& reply) = 0;
    // A line of the client's own, shown as it stands under the status-list rule.
    virtual void AddPlainStatusLine(const CString& line) = 0;
    virtual void SetCaption(const CString& caption) = 0;

    virtual CString GetProjectorPartField() = 0;
    virtual CString GetOfflinePartField() = 0;
    virtual CString GetOfflineToolField() = 0;
    virtual void SetOfflineToolField(const CString& name) = 0;
    // The offline tool file chooser; it fills the offline tool field when the user picks a file.
    virtual void OnSelectToolFile() = 0;

    // The computer the Operator runs on (a name or a dotted address).
    virtual CString GetOperatorComputer() = 0;
    // Reports the projector tool's transform to the host; true when a packet was sent.
    virtual bool SendProjectorTransform() = 0;
    // A part or tool file the client has written (or failed to write); nothing by default.
    virtual void FileWritten(const CString& /*path*/, bool /*ok*/) {}
};
