/*
 * Runs the property dialogs of the three segment kinds. EditSegmentProperties copies a segment
 * into a dialog, runs it, and writes the values back only when it is accepted, so cancelling
 * leaves the segment as it was. Parameters, offsets and flags travel as parallel lists whose
 * position is the dialog column, which lets one base dialog serve all kinds. The Next and Previous
 * buttons also accept, and leave a direction in navigation for the caller.
 */
#include "robotics/dialogs/SegmentDialogs.h"

#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/DialogButtons.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/WinRes.h"
#include "robotics/SegmentKinds.h"

#include <algorithm>

namespace {

constexpr int kName = 1068;
// This id and the two "Plus" ids below are passed to DDX_Radio, which expects the first button of
// a radio group and numbers the buttons from 0.
constexpr int kComponent = 1007;
constexpr int kJointValue = 1008;
constexpr int kEncoderPlus = 1009;
constexpr int kEncoderValue = 1067;
constexpr int kAnotherPlus = 1011;
constexpr int kAnotherEnable = 1013;
constexpr int kAnotherIndex = 1014;
constexpr int kMin = 1073;
constexpr int kMax = 1074;
constexpr int kZero = 1023;
constexpr int kPrevious = 1070;
constexpr int kNext = 1071;
constexpr int kInvert = 1072;

// Each entry is one parameter's set of control ids. The position in the list must match values()
// and flagRefs() for the same kind, or a number typed for one parameter would be stored in
// another.
const std::vector<SegmentDialogColumn> kSixDofColumns = {
    {1015, 1021, 1022, 1034, 1040}, {1016, 1024, 1029, 1035, 1041}, {1017, 1025, 1030, 1036, 1042},
    {1018, 1026, 1031, 1037, 1043}, {1019, 1027, 1032, 1038, 1044}, {1020, 1028, 1033, 1039, 1045}};
// Id 1020 belongs to a column in the 6-DOF list but is the encoder check box here, and 1046 the
// other way round. That is why each dialog passes its own encoder id to the base.
const std::vector<SegmentDialogColumn> kDHColumns = {
    {1015, 1021, 1022, 1034, 1040}, {1016, 1024, 1029, 1035, 1041}, {1017, 1025, 1030, 1036, 1042},
    {1018, 1026, 1031, 1037, 1043}, {1019, 1027, 1032, 1038, 1044}, {1028, 1033, 1039, 1045, 1046},
    {1047, 1048, 1049, 1050, 1051}};
const std::vector<SegmentDialogColumn> kHRColumns = {
    {1015, 1021, 1022, 1034, 1040}, {1016, 1024, 1029, 1035, 1041}, {1017, 1025, 1030, 1036, 1042},
    {1028, 1033, 1039, 1045, 1046}, {1018, 1026, 1031, 1037, 1043}, {1019, 1027, 1032, 1038, 1044}};

// A flag of a record: the DH and HR records keep bools, the 6-DOF record ints.
struct FlagRef {
    // One of the two pointers must be set, as flagRefs() does; get() and set() fall through to
    // number when flag is null.
    bool* flag = nullptr;
    int* number = nullptr;
    int get() const { return flag != nullptr ? (*flag ? 1 : 0) : *number; }
    // A bool flag reduces any nonzero value to true, while an int flag keeps it: 2 is stored as
    // true or as 2.
    void set(int value) const {
        if (flag != nullptr) {
            *flag = value != 0;
        } else {
            *number = value;
        }
    }
};

// The fields of a segment in the dialog's column order.
struct Fields {
    // These are pointers into the segment itself, so a Fields object must not outlive it.
    std::vector<double*> nominal;
    std::vector<double*> offsets;
    // Rows 0, 1 and 2 are the full, partial and custom flags.
    std::vector<FlagRef> flags[3];
};

std::vector<FlagRef> flagRefs(DHFlags& f) {
    return {{&f.alpha}, {&f.a}, {&f.d}, {&f.theta}, {&f.fz}, {&f.fx}, {&f.fy}};
}
std::vector<FlagRef> flagRefs(HRFlags& f) {
    return {{&f.alpha}, {&f.beta}, {&f.l}, {&f.m}, {&f.theta}, {&f.fz}};
}
std::vector<FlagRef> flagRefs(SixDOFFlags& f) {
    // The leading nullptr leaves the bool pointer empty and puts the address into number.
    return {{nullptr, &f.x},  {nullptr, &f.y},  {nullptr, &f.z},
            {nullptr, &f.rx}, {nullptr, &f.ry}, {nullptr, &f.rz}};
}
std::vector<double*> values(DHVector& v) {
    // Flexibility runs z, x, y, in step with flagRefs() and the columns.
    return {&v.alpha, &v.a, &v.d, &v.theta, &v.flexibility.z, &v.flexibility.x, &v.flexibility.y};
}
std::vector<double*> values(HRVector& v) {
    return {&v.alpha, &v.beta, &v.l, &v.m, &v.theta, &v.flexibility.z};
}
std::vector<double*> values(SixDOFVector& v) {
    return {&v.translation.x, &v.translation.y, &v.translation.z,
            &v.rotation.x,    &v.rotation.y,    &v.rotation.z};
}

template <class Kind> Fields fieldsOf(Kind& segment) {
    return {values(segment.nominal),
            values(segment.offsets),
            {flagRefs(segment.fullFlags), flagRefs(segment.partialFlags), flagRefs(segment.customFlags)}};
}

// The list length decides how many columns are filled: seven for Denavit-Hartenberg, six for the
// other two. The dialog's arrays need room for that many.
void fill(SegmentDialog& dialog, Segment& segment, const Fields& fields) {
    dialog.name = segment.name;
    for (std::size_t c = 0; c < fields.nominal.size(); ++c) {
        dialog.nominal[c] = *fields.nominal[c];
        dialog.offsets[c] = *fields.offsets[c];
        for (int row = 0; row < 3; ++row) {
            dialog.flags[row][c] = fields.flags[row][c].get();
        }
    }
    dialog.TakeJoint(segment.joint);
}

// Writes through the pointers into the segment, offsets included; those differ from the original
// only if the Zero button was used.
void storeSegment(const SegmentDialog& dialog, Segment& segment, const Fields& fields) {
    segment.name = dialog.name;
    for (std::size_t c = 0; c < fields.nominal.size(); ++c) {
        *fields.nominal[c] = dialog.nominal[c];
        *fields.offsets[c] = dialog.offsets[c];
        for (int row = 0; row < 3; ++row) {
            fields.flags[row][c].set(dialog.flags[row][c]);
        }
    }
    dialog.GiveJoint(segment.joint);
}

template <class Kind, class Dialog> bool edit(Kind& segment, Dialog& dialog, int& navigation) {
    const Fields fields = fieldsOf(segment);
    fill(dialog, segment, fields);
    // Returning here skips storeSegment, so a refused dialog changes neither the segment nor
    // navigation.
    if (!dialog.RunAccepted()) {
        return false;
    }
    storeSegment(dialog, segment, fields);
    navigation = dialog.navigation;
    return true;
}

} // namespace

HINSTANCE SegmentDialogModule() {
    // The function's own address identifies the module that contains this code, which is where the
    // dialog templates are looked up.
    return tvx::ModuleFromAddress(reinterpret_cast<const void*>(&SegmentDialogModule));
}

BEGIN_MESSAGE_MAP(SegmentDialog, TVXModuleDialog)
ON_BN_CLICKED(kZero, &SegmentDialog::OnZero)
ON_BN_CLICKED(kNext, &SegmentDialog::OnNext)
ON_BN_CLICKED(kPrevious, &SegmentDialog::OnPrevious)
END_MESSAGE_MAP()

SegmentDialog::SegmentDialog(UINT templateId, std::vector<SegmentDialogColumn> columns,
                             std::vector<int> componentCodes, int encoderEnableId)
    : m_templateId(templateId), m_columns(std::move(columns)), m_componentCodes(std::move(componentCodes)),
      m_encoderEnableId(encoderEnableId) {}

void SegmentDialog::TakeJoint(const JointVariable& joint) {
    // A code this dialog has no button for is shown as index 0, which is "none" in all three
    // lists. The true code and the index shown are kept so that GiveJoint can tell an untouched
    // selection from a changed one.
    const auto found = std::find(m_componentCodes.begin(), m_componentCodes.end(), joint.component);
    componentIndex = found != m_componentCodes.end() ? static_cast<int>(found - m_componentCodes.begin()) : 0;
    m_takenComponent = joint.component;
    m_takenIndex = componentIndex;
    offset = joint.offset;
    encoderMinus = joint.encoderMinus != 0 ? 1 : 0;
    encoderValue = joint.encoderValue;
    anotherEncoderMinus = joint.anotherEncoderMinus != 0 ? 1 : 0;
    usingAnotherEncoder = joint.usingAnotherEncoder != 0 ? 1 : 0;
    anotherEncoderIndex = joint.anotherEncoderIndex;
    hasEncoder = joint.hasEncoder != 0 ? 1 : 0;
    lowerLimit = joint.lowerLimit;
    upperLimit = joint.upperLimit;
}

void SegmentDialog::GiveJoint(JointVariable& joint) const {
    const bool known =
        componentIndex >= 0 && static_cast<std::size_t>(componentIndex) < m_componentCodes.size();
    // An unchanged selection gives back the code that was taken, even one the dialog could not
    // show. If such a code appeared as index 0 and the user leaves it there, the joint keeps it;
    // picking button 2 stores the code at position 2.
    if (componentIndex == m_takenIndex) {
        joint.component = m_takenComponent;
    } else {
        // An index outside the list, such as -1 when no button is set, becomes "none".
        joint.component = known ? m_componentCodes[static_cast<std::size_t>(componentIndex)] : kComponentNone;
    }
    joint.offset = offset;
    // DDX_Radio yields -1 for a group without a selection; comparing with 1 turns that into 0.
    joint.encoderMinus = encoderMinus == 1 ? 1 : 0;
    joint.usingAnotherEncoder = usingAnotherEncoder;
    joint.anotherEncoderIndex = anotherEncoderIndex;
    joint.anotherEncoderMinus = anotherEncoderMinus == 1 ? 1 : 0;
    joint.hasEncoder = hasEncoder;
    joint.lowerLimit = lowerLimit;
    joint.upperLimit = upperLimit;
    // A joint without an encoder gets the value 0. Otherwise its own encoder value is left alone,
    // since the dialog only displays it.
    if (hasEncoder == 0) {
        joint.encoderValue = 0.0;
    }
}

bool SegmentDialog::RunAccepted() {
    // The template and font have to be prepared before DoModal creates the window from them.
    DlgFontCode::PreModalWithFont(*this, m_templateId, TVXLang.dialogFontSize, TVXLang.dialogFontFace,
                                  SegmentDialogModule());
    return DoModal() == IDOK;
}

// Runs in both directions: m_bSaveAndValidate is true when controls are read into members and
// false when members are shown.
void SegmentDialog::DoDataExchange(CDataExchange* dx) {
    TVXDDXFunctions::DDX_TextTVX(dx, kName, name);
    DDX_Radio(dx, kComponent, componentIndex);
    TVXDDXFunctions::DDX_TextTVX(dx, kJointValue, offset);
    DDX_Radio(dx, kEncoderPlus, encoderMinus);
    DDX_Radio(dx, kAnotherPlus, anotherEncoderMinus);
    DDX_Check(dx, kAnotherEnable, usingAnotherEncoder);
    TVXDDXFunctions::DDX_TextTVX(dx, kAnotherIndex, anotherEncoderIndex);
    DDX_Check(dx, m_encoderEnableId, hasEncoder);
    TVXDDXFunctions::DDX_TextTVX(dx, kMin, lowerLimit);
    TVXDDXFunctions::DDX_TextTVX(dx, kMax, upperLimit);
    if (!dx->m_bSaveAndValidate) { // shown only
        TVXDDXFunctions::DDX_TextTVX(dx, kEncoderValue, encoderValue);
    }
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const SegmentDialogColumn& column = m_columns[c];
        TVXDDXFunctions::DDX_TextTVX(dx, column.nominal, nominal[c]);
        // Offsets are shown but not read back, so the members keep their full precision instead of
        // the digits on screen.
        if (!dx->m_bSaveAndValidate) {
            TVXDDXFunctions::DDX_TextTVX(dx, column.offset, offsets[c]);
        }
        DDX_Check(dx, column.full, flags[0][c]);
        DDX_Check(dx, column.partial, flags[1][c]);
        DDX_Check(dx, column.custom, flags[2][c]);
    }
}

void SegmentDialog::OnZero() {
    // Reads the controls first, because the refresh below would otherwise overwrite edits still in
    // progress. If reading fails nothing is zeroed.
    if (!Exchange(true)) {
        return;
    }
    // Clears the dialog's copy only; the segment follows when the dialog is accepted.
    std::fill(std::begin(offsets), std::end(offsets), 0.0);
    Exchange(false);
}

void SegmentDialog::OnNext() {
    // Set before OnOK so that edit() finds it once the dialog has closed.
    navigation = 1;
    OnOK();
}

void SegmentDialog::OnPrevious() {
    // Moving back is an acceptance as well: the edits are stored and the caller receives -1.
    navigation = -1;
    OnOK();
}

BEGIN_MESSAGE_MAP(DSegmentProperties, SegmentDialog)
ON_BN_CLICKED(kInvert, &DSegmentProperties::OnInvert)
ON_BN_CLICKED(kAnotherEnable, &DSegmentProperties::OnAnotherEncoder)
END_MESSAGE_MAP()

DSegmentProperties::DSegmentProperties(Segment6DOF* segmentToEdit)
    : SegmentDialog(
          1000, kSixDofColumns,
          {kComponentNone, kComponentX, kComponentY, kComponentZ, kComponentRx, kComponentRy, kComponentRz},
          1046),
      segment(segmentToEdit) {}

void DSegmentProperties::OnInvert() {
    // Takes in what has been typed, so the inversion works on the numbers on screen.
    if (!Exchange(true)) {
        return;
    }
    Transform transform;
    // Relies on the column order of this kind: 0 to 2 are translations and 3 to 5 rotations.
    transform.SetTranslationRotation({nominal[0], nominal[1], nominal[2]},
                                     {nominal[3], nominal[4], nominal[5]});
    Vector t;
    Vector r;
    (!transform).GetTranslationRotation(t, r);
    const double inverted[6] = {t.x, t.y, t.z, r.x, r.y, r.z};
    // Only the nominal values are replaced. A pure translation of (10, 0, 0) becomes (-10, 0, 0),
    // and pressing the button again restores it.
    std::copy(std::begin(inverted), std::end(inverted), nominal);
    Exchange(false);
}

void DSegmentProperties::OnAnotherEncoder() {
    // Brings the members up to date with the controls as soon as the check box is clicked.
    Exchange(true);
}

// The component list follows the order of the radio buttons and begins with "none". It is shorter
// than the column list because a joint cannot drive the flexibility values.
DSegmentDHProp::DSegmentDHProp()
    : SegmentDialog(1001, kDHColumns,
                    {kComponentNone, kComponentDHAlpha, kComponentDHA, kComponentDHD, kComponentDHTheta},
                    1020) {}

void DSegmentDHProp::DoDataExchange(CDataExchange* dx) {
    SegmentDialog::DoDataExchange(dx);
    TVXDDXFunctions::DDX_TextTVX(dx, 1076, originMass);
    TVXDDXFunctions::DDX_TextTVX(dx, 1077, cgMass);
    // The three centre of mass fields have consecutive ids, 1078 to 1080.
    for (int k = 0; k < 3; ++k) {
        TVXDDXFunctions::DDX_TextTVX(dx, 1078 + k, centerOfMass[k]);
    }
}

DSegmentHRProp::DSegmentHRProp()
    : SegmentDialog(1002, kHRColumns,
                    {kComponentNone, kComponentHRAlpha, kComponentHRBeta, kComponentHRL, kComponentHRM,
                     kComponentHRTheta},
                    1020) {}

bool EditSegmentProperties(Segment6DOF& segment, int& navigation) {
    // Cleared up front, so a cancelled dialog reports 0 and not a direction left from an earlier
    // call.
    navigation = 0;
    DSegmentProperties dialog(&segment);
    return edit(segment, dialog, navigation);
}

bool EditSegmentProperties(SegmentDH& segment, int& navigation) {
    navigation = 0;
    DSegmentDHProp dialog;
    // Masses and centre of mass are not part of Fields, so they are copied by hand around edit().
    dialog.originMass = segment.originMass;
    dialog.cgMass = segment.cgMass;
    const double cg[3] = {segment.centerOfMass.x, segment.centerOfMass.y, segment.centerOfMass.z};
    std::copy(std::begin(cg), std::end(cg), dialog.centerOfMass);
    if (!edit(segment, dialog, navigation)) {
        return false;
    }
    // Reached only after acceptance, which keeps these values in step with the fields edit() has
    // stored.
    segment.originMass = dialog.originMass;
    segment.cgMass = dialog.cgMass;
    segment.centerOfMass = {dialog.centerOfMass[0], dialog.centerOfMass[1], dialog.centerOfMass[2]};
    return true;
}

bool EditSegmentProperties(SegmentHR& segment, int& navigation) {
    navigation = 0; // the HR dialog, too, starts from 0
    DSegmentHRProp dialog;
    // This dialog has no mass fields, so the segment's masses and centre of mass stay unchanged.
    return edit(segment, dialog, navigation);
}
