// The main dialog and the host instrument as jorrin-device gives them to the device layer: the
// dialog's numbers come from the commands; the instrument is the program's, counting its packets.
#pragma once

#include "projector_apps/jorrin/JorrinDialogView.h"
#include "projector_apps/jorrin/OVKSTProjector.h"

namespace JorrinDevice {

class ToolDialog final : public Jorrin::JorrinDialogView {
public:
    Jorrin::DialogValues ReadDialog() override { return values; }
    void ShowAlignmentPath(const CString& path) override { alignmentField = path; }
    void ShowProjectionPath(const CString& path) override { projectionField = path; }
    void SetDeviceLabel(const CString& text) override { label = text; }
    CWnd* Window() override { return nullptr; }

    Jorrin::DialogValues values;
    CString alignmentField;
    CString projectionField;
    CString label;
};

class ToolInstrument final : public OVKSTProjector {
public:
    bool SendTransform() override { return counted(OVKSTProjector::SendTransform()); }
    bool SendReport(const CString& title, const CString& text, const CStringArray& lines) override {
        return counted(OVKSTProjector::SendReport(title, text, lines));
    }
    bool SendAlignmentFrame(const CString& name) override {
        return counted(OVKSTProjector::SendAlignmentFrame(name));
    }

    // Packets sent so far.
    int sent = 0;

private:
    bool counted(bool ok) {
        sent += ok ? 1 : 0;
        return ok;
    }
};

} // namespace JorrinDevice
