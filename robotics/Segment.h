// One link of a robot model: its joint, masses, and the transforms forward kinematics fills in.
// The three kinds (SegmentDH, SegmentHR, Segment6DOF) add their parameter and flag records.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/rudave/Angles.h"
#include "platform/rudave/Transform.h"
#include "platform/rudave/Vector.h"
#include "robotics/JointVariable.h"

class Manipulator;
class ManipCalVariableManager;
class TextFileContainer;

class Segment : public CObject {
    DECLARE_SERIAL(Segment)

public:
    Segment() = default;
    Segment(const Segment& other);
    // The common part: the joint (not its parent), name, deflection, masses and centre of mass.
    // A kind given another kind copies only this part.
    virtual Segment& operator=(const Segment& other);
    // Multiplies the centre of mass.
    virtual void Scale(const double& factor);
    // The modal property dialog of the kind; true when accepted (navigation -1, 0 or +1). The plain
    // segment has none: false.
    virtual bool Properties(int& navigation);
    virtual void ComputeSegmentToPrevious();
    virtual void ExtractVariables(int calibrationMode, ManipCalVariableManager& manager);
    virtual void ZeroOffsets();
    virtual void CreateReport(TextFileContainer& container, bool header);
    // Adds nothing: a segment without flexibility leaves the vector as passed.
    virtual void GetCurrentFlexibilityValue(Vector& flexibility) const;

    // The common part: version 2, name, masses, centre of mass, joint.
    void Serialize(CArchive& ar) override;

    void SetParent(Manipulator& manipulator, int chainIndex);
    int GetIndex() const { return index; }
    Manipulator* GetParent() const { return parent; }
    // The encoder value of the variable joint at index + relativeIndex of the parent's chain.
    bool GetEncoderValue(int relativeIndex, double& value) const;
    void GetMomentInSegment(Vector& out) const { out = moment; }

    CString name;
    JointVariable joint;
    Transform toPrevious;
    Transform inBase;
    Transform inPart;
    double originMass = 0.0;
    double cgMass = 0.0;
    Vector centerOfMass;
    Vector moment;
    Vector deflection;

protected:
    // The sines and cosines of the link's angles as last computed (the kinds use up to three).
    rudave::RememberedSinCos rememberedAngles[3];

private:
    Manipulator* parent = nullptr;
    int index = 0;
};
