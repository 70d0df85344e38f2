// The segment property dialogs: DSegmentProperties (6-DOF, template 1000), DSegmentDHProp
// (Denavit-Hartenberg, 1001) and DSegmentHRProp (Hayati-Roberts, 1002). Members are filled from the
// segment before the dialog opens and written back only when it is accepted (OK, Previous, Next).
#pragma once

#include "platform/mfc/CString.h"
#include "platform/rudave/DialogSupport.h"

#include <vector>

class JointVariable;
class Segment6DOF;
class SegmentDH;
class SegmentHR;

// The controls of one parameter column.
struct SegmentDialogColumn {
    int nominal, offset, full, partial, custom;
};

// What the three dialogs share: name, joint, limits, the parameter columns and the buttons.
class SegmentDialog : public TVXModuleDialog {
public:
    static constexpr int kMaxColumns = 7;

    // componentCodes[i] is the joint component of radio button i (button 0: none).
    SegmentDialog(UINT templateId, std::vector<SegmentDialogColumn> columns, std::vector<int> componentCodes,
                  int encoderEnableId);

    void TakeJoint(const JointVariable& joint);
    // The encoder value is never taken from the dialog; it is 0 once the encoder is disabled.
    void GiveJoint(JointVariable& joint) const;
    // Prepares the dialog with the language object's font and runs it; true when accepted.
    bool RunAccepted();

    CString name;
    int componentIndex = 0;
    double offset = 0.0;
    int encoderMinus = 0;
    double encoderValue = 0.0;
    int anotherEncoderMinus = 0;
    int usingAnotherEncoder = 0;
    int anotherEncoderIndex = 0;
    int hasEncoder = 0;
    double lowerLimit = 0.0;
    double upperLimit = 0.0;
    double nominal[kMaxColumns] = {};
    double offsets[kMaxColumns] = {};
    int flags[3][kMaxColumns] = {}; // full, partial, custom
    int navigation = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnZero();
    void OnNext();
    void OnPrevious();

    UINT m_templateId;
    std::vector<SegmentDialogColumn> m_columns;
    std::vector<int> m_componentCodes;
    int m_encoderEnableId;
    // The component as taken and the button it showed: a code not in the list shows "None" and
    // comes back as it was unless another button is chosen.
    int m_takenComponent = 0;
    int m_takenIndex = 0;

    DECLARE_MESSAGE_MAP()
};

class DSegmentProperties : public SegmentDialog {
public:
    explicit DSegmentProperties(Segment6DOF* segmentToEdit);

    Segment6DOF* segment;

protected:
    void OnInvert();
    void OnAnotherEncoder();

    DECLARE_MESSAGE_MAP()
};

class DSegmentDHProp : public SegmentDialog {
public:
    DSegmentDHProp();

    double originMass = 0.0;
    double cgMass = 0.0;
    double centerOfMass[3] = {};

protected:
    void DoDataExchange(CDataExchange* dx) override;
};

class DSegmentHRProp : public SegmentDialog {
public:
    DSegmentHRProp();
};

// The module whose resources hold the templates: this library.
HINSTANCE SegmentDialogModule();

// The Properties of the three segment kinds: true when accepted, navigation -1, 0 or +1.
bool EditSegmentProperties(Segment6DOF& segment, int& navigation);
bool EditSegmentProperties(SegmentDH& segment, int& navigation);
bool EditSegmentProperties(SegmentHR& segment, int& navigation);
