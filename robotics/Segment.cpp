/*
 * Supplies what the segment kinds share: copying, scaling, storing and the link to the owning
 * chain. The joint is pointed back at its segment when a segment is copied, loaded or given a
 * parent. SetParent also records the chain position from which GetEncoderValue finds a neighbour's
 * joint.
 */
#include "robotics/Segment.h"

#include "platform/mfc/CArchive.h"
#include "robotics/Manipulator.h"

#include <cstdint>

IMPLEMENT_SERIAL(Segment, CObject, 0)

Segment::Segment(const Segment& other) : CObject() {
    joint.SetParent(*this);
    // parent and index are not copied, so the new segment belongs to no chain until SetParent
    // runs.
    Segment::operator=(other);
}

Segment& Segment::operator=(const Segment& other) {
    joint = other.joint;
    name = other.name;
    deflection = other.deflection;
    originMass = other.originMass;
    cgMass = other.cgMass;
    centerOfMass = other.centerOfMass;
    return *this;
}

void Segment::Scale(const double& factor) {
    centerOfMass *= factor;
}

bool Segment::Properties(int&) {
    return false;
}

void Segment::ComputeSegmentToPrevious() {}

void Segment::ExtractVariables(int, ManipCalVariableManager&) {}

void Segment::ZeroOffsets() {}

void Segment::CreateReport(TextFileContainer&, bool) {}

void Segment::GetCurrentFlexibilityValue(Vector&) const {}

void Segment::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << BYTE{2} << name << originMass << cgMass;
        centerOfMass.Serialize(ar);
    } else {
        BYTE version = 0;
        ar >> version >> name;
        // Version bytes below 2 carry no masses or centre of mass; those members then keep their
        // present values.
        if (version >= 2) {
            ar >> originMass >> cgMass;
            centerOfMass.Serialize(ar);
        }
        joint.SetParent(*this);
    }
    joint.Serialize(ar);
}

void Segment::SetParent(Manipulator& manipulator, int chainIndex) {
    parent = &manipulator;
    index = chainIndex;
    joint.SetParent(*this);
}

bool Segment::GetEncoderValue(int relativeIndex, double& value) const {
    if (parent == nullptr) {
        return false;
    }
    const auto& segments = parent->segments;
    // Summed in 64 bits so that it cannot overflow; index 2 with relativeIndex -3 gives -1 and
    // false.
    const std::int64_t target = std::int64_t{index} + relativeIndex;
    if (target < 0 || target >= static_cast<std::int64_t>(segments.GetSize())) {
        return false;
    }
    return segments[static_cast<std::size_t>(target)]->joint.GetEncoderValue(value);
}
