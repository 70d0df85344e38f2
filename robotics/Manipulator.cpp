/*
 * Maintains the segment chain of a robot model and the joint values, limits, offsets and reports
 * read from it. Most methods rely on position: index 0 is the base, the last index is the tool,
 * and the links lie between. Joint vectors are matched to the variable joints of those links in
 * chain order. Changes to the chain raise chainRebuilds, by which holders of pointers into
 * segments notice that these are stale.
 */
#include "robotics/Manipulator.h"

#include "platform/mfc/CException.h"
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/Angles.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TextFileContainer.h"
#include "robotics/SegmentKinds.h"

#include <memory>
#include <string>

IMPLEMENT_SERIAL(Manipulator, CObject, 0)

Manipulator::Manipulator(const Manipulator& other) : CObject() {
    *this = other;
}

// Replacing the chain invalidates pointers into the old segments. SetSegmentParents attaches the
// copies to this model and raises its own rebuild count, which is not taken from the other model.
Manipulator& Manipulator::operator=(const Manipulator& other) {
    if (this == &other) {
        return *this;
    }
    segments = other.segments;
    toolLoad = other.toolLoad;
    SetSegmentParents();
    name = other.name;
    gravityVectorInPart = other.gravityVectorInPart;
    hasRail = other.hasRail;
    return *this;
}

void Manipulator::Scale(const double& factor) {
    for (Segment* segment : segments) {
        segment->Scale(factor);
    }
    toolLoad.Scale(factor);
}

// Raises the count directly, as no segments are left to attach. Name, gravity and rail flag are
// kept.
void Manipulator::Clear() {
    segments.RemoveAll();
    ++chainRebuilds;
    baseInPart.SetIdentity();
    flangeInBase.SetIdentity();
    toolInPart.SetIdentity();
    toolInBase.SetIdentity();
    toolLoad.Clear();
}

// Callers pass GetSize() - 1 for the tool. On an empty chain this unsigned value wraps to the
// largest index, so the same test catches it and raises.
Segment& Manipulator::SegmentAt(std::size_t index, const char* what) const {
    if (index >= segments.GetSize()) {
        AfxThrowInvalidArgException(std::string("the chain has no ") + what);
    }
    return *segments[index];
}

Segment6DOF& Manipulator::GetBase() {
    Segment& base = SegmentAt(0, "base");
    if (!base.IsKindOf(RUNTIME_CLASS(Segment6DOF))) {
        AfxThrowInvalidArgException("the base is not a 6-DOF segment");
    }
    return static_cast<Segment6DOF&>(base);
}

Segment6DOF& Manipulator::GetTool() {
    Segment& tool = SegmentAt(segments.GetSize() - 1, "tool");
    if (!tool.IsKindOf(RUNTIME_CLASS(Segment6DOF))) {
        AfxThrowInvalidArgException("the tool is not a 6-DOF segment");
    }
    return static_cast<Segment6DOF&>(tool);
}

// The link just before the tool: 8 segments give index 6. With exactly two segments this is the
// base. Below two, the size itself is passed, which is out of range and makes SegmentAt raise.
Segment& Manipulator::GetFlange() {
    return SegmentAt(segments.GetSize() < 2 ? segments.GetSize() : segments.GetSize() - 2, "flange");
}

// Must run after each insertion, deletion or copy, since a segment is told its index as well as
// its model.
void Manipulator::SetSegmentParents() {
    ++chainRebuilds;
    for (std::size_t i = 0; i < segments.GetSize(); ++i) {
        segments[i]->SetParent(*this, static_cast<int>(i));
    }
}

void Manipulator::AddBaseAndTool() {
    auto base = std::make_unique<Segment6DOF>();
    base->name = "[ Base ]";
    auto tool = std::make_unique<Segment6DOF>();
    tool->name = "[ Tool ]";
    segments.InsertAt(0, base.release());
    segments.Add(tool.release());
    SetSegmentParents();
}

// A chain of two or fewer segments has no links between its ends and is left as it is.
void Manipulator::RemoveBaseAndTool() {
    if (segments.GetSize() <= 2) {
        return;
    }
    segments.DeleteAt(segments.GetSize() - 1);
    segments.DeleteAt(0);
    SetSegmentParents();
}

void Manipulator::ZeroAllOffsets() {
    for (Segment* segment : segments) {
        segment->ZeroOffsets();
    }
}

void Manipulator::ZeroManipOffsets() {
    // Written as i + 1 < size because size - 1 would wrap on an empty chain. Base and tool keep
    // their offsets.
    for (std::size_t i = 1; i + 1 < segments.GetSize(); ++i) {
        segments[i]->ZeroOffsets();
    }
}

void Manipulator::ZeroBaseOffsets() {
    SegmentAt(0, "base").ZeroOffsets();
}

void Manipulator::ZeroToolOffsets() {
    SegmentAt(segments.GetSize() - 1, "tool").ZeroOffsets();
}

// Goes further than ZeroBaseOffsets: the nominal transform is reset too, so the base placement is
// lost.
void Manipulator::ZeroBaseTransform() {
    Segment6DOF& base = GetBase();
    base.ZeroOffsets();
    base.SetNominalTransform(Transform());
}

// Defines what index k means in the joint value and limit vectors: the k-th variable joint, not
// the k-th segment. With a fixed link at index 2, joint 1 belongs to segment 3 if its neighbours
// are variable.
std::vector<Segment*> Manipulator::ActiveJointSegments() const {
    std::vector<Segment*> active;
    for (std::size_t i = 1; i + 1 < segments.GetSize(); ++i) {
        if (segments[i]->joint.IsVariable()) {
            active.push_back(segments[i]);
        }
    }
    return active;
}

int Manipulator::GetNumJointValues() const {
    return static_cast<int>(ActiveJointSegments().size());
}

void Manipulator::GetJointValues(GenVec& values) const {
    const std::vector<Segment*> active = ActiveJointSegments();
    values.SetSize(active.size());
    for (std::size_t k = 0; k < active.size(); ++k) {
        values[k] = active[k]->joint.encoderValue;
    }
}

// Visits the same joints as ActiveJointSegments without building its vector. Values are written
// along the way, so false does not mean unchanged: for 6 joints, 5 values set the first five and 7
// values set all six, and both return false.
bool Manipulator::SetJointValues(const GenVec& values) {
    const std::vector<double>& given = values.values();
    const std::size_t n = segments.GetSize();
    const auto chain = segments.begin();
    std::size_t k = 0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        JointVariable& joint = chain[i]->joint;
        if (!joint.IsVariable()) {
            continue;
        }
        if (k >= given.size()) {
            return false;
        }
        joint.encoderValue = given[k++];
    }
    return given.size() == k;
}

void Manipulator::GetJointLimits(GenVec& lower, GenVec& upper) const {
    const std::vector<Segment*> active = ActiveJointSegments();
    lower.SetSize(active.size());
    upper.SetSize(active.size());
    for (std::size_t k = 0; k < active.size(); ++k) {
        lower[k] = active[k]->joint.lowerLimit;
        upper[k] = active[k]->joint.upperLimit;
    }
}

void Manipulator::SetJointLimits(const GenVec& lower, const GenVec& upper) {
    const std::vector<Segment*> active = ActiveJointSegments();
    for (std::size_t k = 0; k < active.size(); ++k) {
        // Each vector is checked on its own; joints beyond its end keep that limit.
        if (k < lower.GetSize()) {
            active[k]->joint.lowerLimit = lower[k];
        }
        if (k < upper.GetSize()) {
            active[k]->joint.upperLimit = upper[k];
        }
    }
}

bool Manipulator::AreJointValuesWithinLimits(const GenVec& values, CString& names) const {
    bool within = true;
    const std::vector<Segment*> active = ActiveJointSegments();
    for (std::size_t k = 0; k < active.size(); ++k) {
        const JointVariable& joint = active[k]->joint;
        if (k >= values.GetSize() || values[k] < joint.lowerLimit || values[k] > joint.upperLimit) {
            within = false;
            names += active[k]->name.str() + " ";
        }
    }
    return within;
}

// An angle outside its limits is tried in two wrapped forms, the second made from the first, and
// the first form that fits is stored as the encoder value. If neither fits, the value stays
// unchanged and the joint is named.
bool Manipulator::AreJointValuesWithinLimits(CString& names, bool) {
    bool within = true;
    for (Segment* segment : ActiveJointSegments()) {
        JointVariable& joint = segment->joint;
        const auto inside = [&](double v) { return v >= joint.lowerLimit && v <= joint.upperLimit; };
        if (inside(joint.encoderValue)) {
            continue;
        }
        if (joint.IsComponentAngular()) {
            const double once = UnwrapAngle180(joint.encoderValue);
            const double twice = UnwrapAngle360(once);
            if (inside(once) || inside(twice)) {
                joint.encoderValue = inside(once) ? once : twice;
                continue;
            }
        }
        within = false;
        names += segment->name.str() + " ";
    }
    return within;
}

// With a rail, the first variable joint in the chain is taken to be the rail and passed over; only
// the later ones decide the answer.
bool Manipulator::HasNonThetaJointVariables() const {
    bool skipRail = hasRail != 0;
    for (const Segment* segment : segments) {
        if (!segment->joint.IsVariable()) {
            continue;
        }
        if (skipRail) {
            skipRail = false;
            continue;
        }
        if (!segment->joint.IsComponentTheta()) {
            return true;
        }
    }
    return false;
}

bool Manipulator::HasCoupledJointVariables() const {
    for (const Segment* segment : segments) {
        if (segment->joint.IsUsingAnotherEncoderAlso()) {
            return true;
        }
    }
    return false;
}

// Needs exactly seven joint values, the first variable joint being other than theta. It judges by
// the chain alone and does not read hasRail.
bool Manipulator::CouldHaveRail() const {
    if (segments.GetSize() < 3 || GetNumJointValues() != 7) {
        return false;
    }
    for (const Segment* segment : segments) {
        if (segment->joint.IsVariable()) {
            return !segment->joint.IsComponentTheta();
        }
    }
    return false;
}

void Manipulator::SetGravityVectorInPart(const Vector& gravity) {
    gravityVectorInPart = gravity;
    // Only the direction is kept; the length of the given vector is dropped.
    gravityVectorInPart.Normalize();
}

// Variables are added base first, then links, then tool, and this order becomes their index in the
// manager. The mode applies to the links alone; both ends are extracted with mode 1.
void Manipulator::ExtractCalibrationVariables(int robotCalibrationMode, ManipCalVariableManager& manager) {
    const std::size_t n = segments.GetSize();
    SegmentAt(0, "base").ExtractVariables(1, manager);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        segments[i]->ExtractVariables(robotCalibrationMode, manager);
    }
    // With a single segment, base and tool would be the same one, and its variables would be added
    // twice.
    if (n > 1) {
        segments[n - 1]->ExtractVariables(1, manager);
    }
}

void Manipulator::CreateReport(TextFileContainer& container) {
    const std::size_t n = segments.GetSize();
    SegmentAt(0, "base").CreateReport(container, true);
    container.AddLine("");
    bool headerWritten = false;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        // The column header is asked for once, at the first SegmentDH, even when other kinds of
        // segment come before it.
        const bool header = !headerWritten && segments[i]->IsKindOf(RUNTIME_CLASS(SegmentDH));
        headerWritten = headerWritten || header;
        segments[i]->CreateReport(container, header);
        container.AddLine("");
    }
    if (n > 1) {
        segments[n - 1]->CreateReport(container, false);
        container.AddLine("");
    }
    // Closes the report with one comma-separated row: mass, an empty column, then the centre of
    // gravity.
    CStringArray items;
    items.Add("Tool Mass Kg");
    CString mass;
    mass.Format("%f", toolLoad.mass);
    items.Add(mass);
    items.Add("");
    items.Add("Tool CG in Flange");
    toolLoad.centerOfGravity.GetAsStrings(items, false);
    container.AddLine(StringHelper::SetCSVItemsIntoRow(items));
    container.AddLine("");
}
