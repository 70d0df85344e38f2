// The program's host instrument: the host link base with the fields and reports the device layer
// uses. Packets go out through the base's packet socket.
#pragma once

#include "platform/hostlink/OVInstBase.h"
#include "projector_apps/jorrin/KstInstrument.h"

class OVKSTProjector : public OVInstBase, public Jorrin::KstInstrument {
public:
    OVKSTProjector();

    bool SendTransform() override;
    bool SendReport(const CString& title, const CString& text, const CStringArray& lines) override;
    bool SendAlignmentFrame(const CString& name) override;

    int m_signedOn = 0;
    int m_settingsWord = 1;
    CString m_instrumentName;
    double m_frameSpacing = 50.0; // inches between the frames of the host's instruments
};

namespace Jorrin {

// The local date and time as "%c" writes it in the C locale.
CString LocalTimeText();

} // namespace Jorrin
