// The three kinds of segment: Denavit-Hartenberg, Hayati-Roberts and general 6-DOF links.
#pragma once

#include "robotics/FlagRecords.h"
#include "robotics/ParameterRecords.h"
#include "robotics/Segment.h"

// A link described by alpha, a, d and theta, with flexibility about three axes. Changing a
// parameter does not update toPrevious; ComputeSegmentToPrevious has to be called afterwards.
class SegmentDH : public Segment {
    DECLARE_SERIAL(SegmentDH)

public:
    SegmentDH() = default;
    // Starts from a default base and lets the assignment do the copying, so the new segment has no
    // parent manipulator.
    SegmentDH(const SegmentDH& other) : Segment() { *this = other; }
    SegmentDH& operator=(const SegmentDH& other) {
        // The cast selects the Segment overload. Without it this call would resolve to the
        // function it stands in and recurse without end.
        operator=(static_cast<const Segment&>(other));
        return *this;
    }
    Segment& operator=(const Segment& other) override;
    void Scale(const double& factor) override;
    bool Properties(int& navigation) override;
    void ComputeSegmentToPrevious() override;
    void ExtractVariables(int calibrationMode, ManipCalVariableManager& manager) override;
    void ZeroOffsets() override;
    void CreateReport(TextFileContainer& container, bool header) override;
    void GetCurrentFlexibilityValue(Vector& flexibility) const override;
    void Serialize(CArchive& ar) override;

    // nominal and offsets are added field by field when the link is computed; calibration is given
    // only the offsets.
    DHVector nominal;
    DHVector offsets;
    // Which offsets are calibrated in mode 1, 2 and 3 respectively.
    DHFlags fullFlags;
    DHFlags partialFlags;
    DHFlags customFlags;
};

// A link described by alpha, beta, l, m and theta. It can calibrate one flexibility value, about
// z.
class SegmentHR : public Segment {
    DECLARE_SERIAL(SegmentHR)

public:
    SegmentHR() = default;
    SegmentHR(const SegmentHR& other) : Segment() { *this = other; }
    SegmentHR& operator=(const SegmentHR& other) {
        // Cast for the same reason as in SegmentDH: it leads to the override instead of back to
        // this function.
        operator=(static_cast<const Segment&>(other));
        return *this;
    }
    Segment& operator=(const Segment& other) override;
    void Scale(const double& factor) override;
    bool Properties(int& navigation) override;
    void ComputeSegmentToPrevious() override;
    void ExtractVariables(int calibrationMode, ManipCalVariableManager& manager) override;
    void ZeroOffsets() override;
    void CreateReport(TextFileContainer& container, bool header) override;
    void GetCurrentFlexibilityValue(Vector& flexibility) const override;
    void Serialize(CArchive& ar) override;

    HRVector nominal;
    HRVector offsets;
    HRFlags fullFlags;
    HRFlags partialFlags;
    HRFlags customFlags;
};

// A link described by three translations and three rotations. It does not override
// GetCurrentFlexibilityValue, so a caller's vector comes back as it was passed.
class Segment6DOF : public Segment {
    DECLARE_SERIAL(Segment6DOF)

public:
    Segment6DOF() = default;
    Segment6DOF(const Segment6DOF& other) : Segment() { *this = other; }
    Segment6DOF& operator=(const Segment6DOF& other) {
        operator=(static_cast<const Segment&>(other));
        return *this;
    }
    Segment& operator=(const Segment& other) override;
    // Only the translations; the centre of mass stays.
    void Scale(const double& factor) override;
    bool Properties(int& navigation) override;
    void ComputeSegmentToPrevious() override;
    void ExtractVariables(int calibrationMode, ManipCalVariableManager& manager) override;
    void ZeroOffsets() override;
    void CreateReport(TextFileContainer& container, bool header) override;
    void Serialize(CArchive& ar) override;

    // Changes the nominal record alone: offsets stay in force and toPrevious is out of date until
    // it is recomputed.
    void SetNominalTransform(const Transform& transform) { nominal.Set(transform); }
    // The nominal record's transform alone.
    Transform GetNominalTransform() const;

    SixDOFVector nominal;
    SixDOFVector offsets;
    // Int flags, unlike the bools of the other kinds; code that handles all kinds has to allow for
    // both.
    SixDOFFlags fullFlags;
    SixDOFFlags partialFlags;
    SixDOFFlags customFlags;
};
