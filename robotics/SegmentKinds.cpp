/*
 * Implements the three link kinds on top of the common segment. Each keeps a nominal record, a
 * record of offsets and three flag records; the transform to the previous link comes from nominal
 * plus offsets plus the joint's share. Calibration is offered only the offsets, picked by the flag
 * record of the mode, so the nominal values stay as entered. The templates at the top hold the
 * logic the kinds have in common, and copying, scaling and storing handle the common part first
 * where they include it. Reports go out as comma-separated rows.
 */
#include "robotics/SegmentKinds.h"

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TextFileContainer.h"
#include "robotics/ManipCalVariableManager.h"
#include "robotics/dialogs/SegmentDialogs.h"

#include <initializer_list>

IMPLEMENT_SERIAL(SegmentDH, Segment, 0)
IMPLEMENT_SERIAL(SegmentHR, Segment, 0)
IMPLEMENT_SERIAL(Segment6DOF, Segment, 0)

namespace {

// nominal + offsets, with the joint's value on the parameter its code names.
template <class Record>
Record linkParameters(const Record& nominal, const Record& offsets, const JointVariable& joint) {
    Record parameters = nominal;
    parameters += offsets;
    // The joint's value is put into a record of its own and then added, so it comes on top of
    // nominal and offset instead of replacing them. With a nominal of 100, an offset of 0.5 and a
    // joint value of 20 on the same parameter, the result is 120.5. If the joint names no
    // component, or one this record does not accept, the sum stays at 100.5.
    Record jointShare;
    if (joint.component != kComponentNone && jointShare.SetJointComponentValue(joint)) {
        parameters += jointShare;
    }
    return parameters;
}

// The flag record of a calibration mode (1 full, 2 partial, 3 custom), or nullptr.
template <class Flags>
const Flags* flagsOfMode(int mode, const Flags& full, const Flags& partial, const Flags& custom) {
    switch (mode) {
    case 1:
        return &full;
    case 2:
        return &partial;
    case 3:
        return &custom;
    // Another mode, such as 0, selects no record; ExtractVariables then returns without adding a
    // variable.
    default:
        return nullptr;
    }
}

// A kind's own fields from another segment of the same kind; another kind shares only the common part.
template <class Kind> void copyKindFields(Kind& self, const Segment& other, const CRuntimeClass* kind) {
    // This test is what makes the cast below valid. When it fails, the target keeps its own
    // records and flags, although its common part has already been overwritten by the caller.
    if (!other.IsKindOf(kind)) {
        return;
    }
    const auto& same = static_cast<const Kind&>(other);
    self.nominal = same.nominal;
    self.offsets = same.offsets;
    self.fullFlags = same.fullFlags;
    self.partialFlags = same.partialFlags;
    self.customFlags = same.customFlags;
}

// One parameter that may be calibrated: whether the mode's flag selects it, where its offset lives
// in the segment, the name suffix, and the three properties handed on to the manager.
struct VariableEntry {
    bool selected;
    double* value;
    const char* suffix;
    bool isAngular;
    bool isFlexibility;
    bool isPositiveOnly;
};

// Variables reach the manager in the order of the list. Names join segment and suffix, so a
// segment called J2 with the suffix ":Alpha" gives "J2:Alpha"; two segments of the same name would
// give the same variable names.
void addVariables(ManipCalVariableManager& manager, const CString& segmentName,
                  std::initializer_list<VariableEntry> entries) {
    for (const VariableEntry& entry : entries) {
        if (entry.selected) {
            manager.Add(*entry.value, segmentName + entry.suffix, entry.isAngular, entry.isFlexibility,
                        entry.isPositiveOnly);
        }
    }
}

void addRow(TextFileContainer& container, const CStringArray& items) {
    container.AddLine(StringHelper::SetCSVItemsIntoRow(items));
}

// An empty list is allowed and gives an empty array, which the reports use as the start of a row.
CStringArray row(std::initializer_list<const char*> items) {
    CStringArray out;
    for (const char* item : items) {
        out.Add(item);
    }
    return out;
}

// "%f" writes six decimals: 12.5 becomes "12.500000".
CString formatted(double value) {
    CString text;
    text.Format("%f", value);
    return text;
}

// A kind's fields after the common part: its version byte (always 0, read and not examined), then its
// records and flags.
template <class Kind> void serializeKindFields(Kind& self, CArchive& ar) {
    BYTE version = 0;
    if (ar.IsStoring()) {
        ar << version;
    } else {
        ar >> version;
    }
    // The same calls serve storing and loading, so their order is the stream layout. Moving one of
    // them would make existing streams load into the wrong records.
    self.nominal.Serialize(ar);
    self.offsets.Serialize(ar);
    self.fullFlags.Serialize(ar);
    self.partialFlags.Serialize(ar);
    self.customFlags.Serialize(ar);
}

} // namespace

// SegmentDH

Segment& SegmentDH::operator=(const Segment& other) {
    Segment::operator=(other);
    // Does nothing if other is of another kind; the common part has been copied by then.
    copyKindFields(*this, other, RUNTIME_CLASS(SegmentDH));
    return *this;
}

void SegmentDH::Scale(const double& factor) {
    // The base call handles the centre of mass, the next two the link's own records; all must use
    // one factor to keep the link consistent.
    Segment::Scale(factor);
    nominal.Scale(factor);
    offsets.Scale(factor);
}

bool SegmentDH::Properties(int& navigation) {
    return EditSegmentProperties(*this, navigation);
}

void SegmentDH::ComputeSegmentToPrevious() {
    const DHVector p = linkParameters(nominal, offsets, joint);
    // Each angle has its own slot in rememberedAngles, 0 for alpha and 1 for theta, so that
    // computing one does not displace what is remembered for the other.
    toPrevious.SetDenavitHartenberg(rememberedAngles[0].Of(p.alpha), p.a, p.d,
                                    rememberedAngles[1].Of(p.theta));
}

void SegmentDH::ExtractVariables(int calibrationMode, ManipCalVariableManager& manager) {
    const DHFlags* flags = flagsOfMode(calibrationMode, fullFlags, partialFlags, customFlags);
    if (flags == nullptr) {
        return;
    }
    // The pointers go to the offsets, never to the nominal record. The three flexibility entries
    // are marked as angular, as flexibility and as positive only; lengths carry none of these
    // marks.
    addVariables(manager, name,
                 {{flags->alpha, &offsets.alpha, ":Alpha", true, false, false},
                  {flags->a, &offsets.a, ":A", false, false, false},
                  {flags->d, &offsets.d, ":D", false, false, false},
                  {flags->theta, &offsets.theta, ":Theta", true, false, false},
                  {flags->fz, &offsets.flexibility.z, ":Fz", true, true, true},
                  {flags->fx, &offsets.flexibility.x, ":Fx", true, true, true},
                  {flags->fy, &offsets.flexibility.y, ":Fy", true, true, true}});
}

// Swaps in a default-constructed record. toPrevious still reflects the old offsets until
// ComputeSegmentToPrevious runs again.
void SegmentDH::ZeroOffsets() {
    offsets = DHVector();
}

void SegmentDH::CreateReport(TextFileContainer& container, bool header) {
    if (header) {
        addRow(container, row({"Link", "", "Alpha", "A", "D", "Theta", "Fz", "Fx", "Fy", "", "", "", "",
                               "Deflect", "Orgin Kg", "CG Kg", "CM X", "CM Y", "CM Z"}));
    }
    // The nominal row also carries the joint report, masses and centre of mass, with blank cells
    // between the groups.
    CStringArray nominalRow = row({});
    nominalRow.Add(name);
    nominalRow.Add("Nominal");
    nominal.GetAsStrings(nominalRow);
    nominalRow.Add("");
    joint.GetReport(nominalRow);
    nominalRow.Add("");
    nominalRow.Add(formatted(originMass));
    nominalRow.Add(formatted(cgMass));
    centerOfMass.GetAsStrings(nominalRow, false);
    addRow(container, nominalRow);
    // The empty first cell stands in for the name, so the offsets start in the same column as the
    // nominal values above them.
    CStringArray offsetRow = row({"", "Offset"});
    offsets.GetAsStrings(offsetRow);
    addRow(container, offsetRow);
}

void SegmentDH::GetCurrentFlexibilityValue(Vector& flexibility) const {
    // Replaces the caller's vector with the sum; it does not add to what was there.
    flexibility = nominal.flexibility + offsets.flexibility;
}

void SegmentDH::Serialize(CArchive& ar) {
    // The common part comes first in the stream and must be read first too, since the kind's
    // fields begin where it ends.
    Segment::Serialize(ar);
    serializeKindFields(*this, ar);
}

// SegmentHR

Segment& SegmentHR::operator=(const Segment& other) {
    Segment::operator=(other);
    copyKindFields(*this, other, RUNTIME_CLASS(SegmentHR));
    return *this;
}

void SegmentHR::Scale(const double& factor) {
    Segment::Scale(factor);
    nominal.Scale(factor);
    offsets.Scale(factor);
}

bool SegmentHR::Properties(int& navigation) {
    return EditSegmentProperties(*this, navigation);
}

void SegmentHR::ComputeSegmentToPrevious() {
    // The combined record builds the transform itself here, so this kind does not touch
    // rememberedAngles.
    linkParameters(nominal, offsets, joint).ComputeTransform(toPrevious);
}

void SegmentHR::ExtractVariables(int calibrationMode, ManipCalVariableManager& manager) {
    const HRFlags* flags = flagsOfMode(calibrationMode, fullFlags, partialFlags, customFlags);
    if (flags == nullptr) {
        return;
    }
    // Of the flexibility only z can be calibrated in this kind, while GetCurrentFlexibilityValue
    // returns the whole vector.
    addVariables(manager, name,
                 {{flags->alpha, &offsets.alpha, ":Alpha", true, false, false},
                  {flags->beta, &offsets.beta, ":Beta", true, false, false},
                  {flags->l, &offsets.l, ":L", false, false, false},
                  {flags->m, &offsets.m, ":M", false, false, false},
                  {flags->theta, &offsets.theta, ":Theta", true, false, false},
                  {flags->fz, &offsets.flexibility.z, ":Fz", true, true, true}});
}

void SegmentHR::ZeroOffsets() {
    offsets = HRVector();
}

void SegmentHR::CreateReport(TextFileContainer& container, bool header) {
    if (header) {
        addRow(container, row({"Link", "", "Alpha", "Beta", "L", "M", "Theta", "F"}));
    }
    // Shorter than the Denavit-Hartenberg report: the row ends with the joint, without masses or
    // centre of mass.
    CStringArray nominalRow = row({});
    nominalRow.Add(name);
    nominalRow.Add("Nominal");
    nominal.GetAsStrings(nominalRow);
    nominalRow.Add("");
    joint.GetReport(nominalRow);
    addRow(container, nominalRow);
    CStringArray offsetRow = row({"", "Offset"});
    offsets.GetAsStrings(offsetRow);
    addRow(container, offsetRow);
}

void SegmentHR::GetCurrentFlexibilityValue(Vector& flexibility) const {
    flexibility = nominal.flexibility + offsets.flexibility;
}

void SegmentHR::Serialize(CArchive& ar) {
    Segment::Serialize(ar);
    serializeKindFields(*this, ar);
}

// Segment6DOF

Segment& Segment6DOF::operator=(const Segment& other) {
    Segment::operator=(other);
    copyKindFields(*this, other, RUNTIME_CLASS(Segment6DOF));
    return *this;
}

void Segment6DOF::Scale(const double& factor) {
    // Segment::Scale is left out on purpose of the contract in the header, as it would change the
    // centre of mass.
    nominal.Scale(factor);
    offsets.Scale(factor);
}

bool Segment6DOF::Properties(int& navigation) {
    return EditSegmentProperties(*this, navigation);
}

void Segment6DOF::ComputeSegmentToPrevious() {
    const SixDOFVector p = linkParameters(nominal, offsets, joint);
    // Slots 0, 1 and 2 remember the x, y and z rotations, one slot for each axis.
    toPrevious.SetRotation(rememberedAngles[0].Of(p.rotation.x), rememberedAngles[1].Of(p.rotation.y),
                           rememberedAngles[2].Of(p.rotation.z));
    toPrevious.SetTranslation(p.translation);
}

void Segment6DOF::ExtractVariables(int calibrationMode, ManipCalVariableManager& manager) {
    const SixDOFFlags* flags = flagsOfMode(calibrationMode, fullFlags, partialFlags, customFlags);
    if (flags == nullptr) {
        return;
    }
    // The flags of this kind are ints, so any value other than 0 counts as selected. No
    // flexibility entries exist here.
    addVariables(manager, name,
                 {{flags->x != 0, &offsets.translation.x, ":X", false, false, false},
                  {flags->y != 0, &offsets.translation.y, ":Y", false, false, false},
                  {flags->z != 0, &offsets.translation.z, ":Z", false, false, false},
                  {flags->rx != 0, &offsets.rotation.x, ":Rx", true, false, false},
                  {flags->ry != 0, &offsets.rotation.y, ":Ry", true, false, false},
                  {flags->rz != 0, &offsets.rotation.z, ":Rz", true, false, false}});
}

void Segment6DOF::ZeroOffsets() {
    offsets = SixDOFVector();
}

void Segment6DOF::CreateReport(TextFileContainer& container, bool header) {
    if (header) {
        addRow(container, row({"Name", "X", "Y", "Z", "Rx", "Ry", "Rz"}));
    }
    CStringArray items = row({});
    items.Add(name);
    Vector t, r;
    // The values are read from toPrevious and not from the records, so ComputeSegmentToPrevious
    // must have run since the last change for the row to be current. The inverse transform follows
    // in the same row after its label.
    toPrevious.GetTranslationRotation(t, r);
    t.GetAsStrings(items, false);
    r.GetAsStrings(items, false);
    items.Add("Inverse:");
    (!toPrevious).GetTranslationRotation(t, r);
    t.GetAsStrings(items, false);
    r.GetAsStrings(items, false);
    addRow(container, items);
}

void Segment6DOF::Serialize(CArchive& ar) {
    Segment::Serialize(ar);
    serializeKindFields(*this, ar);
}

Transform Segment6DOF::GetNominalTransform() const {
    const Vector& t = nominal.translation;
    const Vector& r = nominal.rotation;
    // The constructor takes the rotations before the translations, the reverse of the order in the
    // record and in the dialog.
    return Transform(r.x, r.y, r.z, t.x, t.y, t.z);
}
