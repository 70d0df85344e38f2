// The program's host instrument: the host link base with the fields and reports the device layer
// uses, the program's settings record, and the host's sign-on, commands, projection requests and
// tool calibrations. Packets go out through the base's packet socket.
//
// The instrument reaches the device layer and the main dialog through two pointers the program
// sets; while either is null, host packets change the instrument's own fields only.
#pragma once

#include "platform/hostlink/OVInstBase.h"
#include "projector_apps/jorrin/KstInstrument.h"

namespace Jorrin {
class CommandView;
class Projector;
} // namespace Jorrin

class OVKSTProjector : public OVInstBase, public Jorrin::KstInstrument {
    DECLARE_SERIAL(OVKSTProjector)

public:
    OVKSTProjector();

    // After the base record: BYTE version 3, alignment path, projection path, transform, int
    // settings word (version 1 on), the device layer's filter record (version 2 on), double frame
    // spacing (version 3 on). A version above 3 reads as 3.
    void Serialize(CArchive& ar) override;
    // The host connection dialog in the host's dialog font; 1 when the person chose an instrument.
    int PopLogonDialog() override;
    // The measurement-plan commands; answers 2 (returns 1) or 3 (returns 0).
    int OpCheck(CString& command) override;
    int OnOVIPProjector(OVIPProjector& packet) override;
    int OnOVIPProjectorCAL(OVIPProjectorCAL& packet) override;
    int OnNonStandardPacket(CObject& packet) override;
    int OnOVIPSignOn(OVIPSignOn& packet) override;

    bool SendTransform() override;
    bool SendReport(const CString& title, const CString& text, const CStringArray& lines) override;
    bool SendAlignmentFrame(const CString& name) override;

    int m_signedOn = 0;
    int m_settingsWord = 1;
    CString m_instrumentName;
    double m_frameSpacing = 50.0; // inches between the frames of the host's instruments

    Jorrin::Projector* m_device = nullptr;
    Jorrin::CommandView* m_view = nullptr;

private:
    // The colour button (0 Red, 1 Green, 2 Yellow), a short wait, then the device's colour word.
    void setColour(int choice);
    // A filter command's result; the filter button then shows the filter.
    bool filterCommand(int type, const CString& parameter);
    // The dialog's numbers, changed by the function and written back.
    template <class Change> void changeDialog(Change change);
};

namespace Jorrin {

// The leading decimal number of the text (blanks, an optional sign, digits, a point and an
// exponent), else 0.
double LeadingNumber(const CString& text);

} // namespace Jorrin
