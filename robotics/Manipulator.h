// A robot model: a chain of segments from the base ("[ Base ]", a Segment6DOF placing the robot
// base in the part frame) over the robot links to the tool ("[ Tool ]", a Segment6DOF on the
// flange), a tool load, gravity, and the frames forward kinematics computes.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/rudave/GenVec.h"
#include "platform/rudave/TVXObArray.h"
#include "platform/rudave/Transform.h"
#include "robotics/ManipulatorDeflection.h"
#include "robotics/Segment.h"

class CStringArray;
class ManipCalVariableManager;
class ManipulatorInverseSolverParameters;
class Segment6DOF;
class TextFileContainer;
class TVXMatrix;

class Manipulator : public CObject {
    DECLARE_SERIAL(Manipulator)

public:
    Manipulator() = default;
    Manipulator(const Manipulator& other);
    // Deep copy of the chain, tool load, name, gravity and rail flag; the result transforms stay.
    Manipulator& operator=(const Manipulator& other);

    void Serialize(CArchive& ar) override;

    void Scale(const double& factor);
    void Clear();

    // Raise CInvalidArgException when that end is missing (or, for base and tool, not 6-DOF).
    Segment6DOF& GetBase();
    Segment6DOF& GetTool();
    Segment& GetFlange();
    void SetSegmentParents();

    void ZeroAllOffsets();
    void ZeroManipOffsets();
    void ZeroBaseOffsets();
    void ZeroToolOffsets();
    void ZeroBaseTransform();

    int GetNumJointValues() const;
    void GetJointValues(GenVec& values) const;
    bool SetJointValues(const GenVec& values);
    void GetJointLimits(GenVec& lower, GenVec& upper) const;
    void SetJointLimits(const GenVec& lower, const GenVec& upper);
    // False when a value is outside its joint's limits or missing; names gets each such joint's
    // name and a blank.
    bool AreJointValuesWithinLimits(const GenVec& values, CString& names) const;
    // The current values; an angular value outside is first wrapped into the limits when it can be.
    bool AreJointValuesWithinLimits(CString& names, bool unwrap);
    bool HasNonThetaJointVariables() const;
    bool HasCoupledJointVariables() const;
    bool CouldHaveRail() const;

    void SetToolLoad(const ManipulatorDeflection& load) { toolLoad = load; }
    void SetGravityVectorInPart(const Vector& gravity);
    Vector GetGravityVectorInPart() const { return gravityVectorInPart; }

    void ForwardKinematics();
    void ForwardKinematicsWithFlangeOffset(const Transform& offset);

    // What one inverse-kinematics call did.
    struct InverseKinematicsResult {
        bool analyticJacobian = false;
        long evaluations = 0;
        double positionError = 0.0;
        double orientationError = 0.0;
    };
    // Puts the tool onto target (in the robot-base frame). On failure the start joints come back
    // with fresh frames and messages may have lines appended.
    bool InverseKinematics(const Transform& target, ManipulatorInverseSolverParameters& parameters,
                           CStringArray& messages, InverseKinematicsResult* result = nullptr);
    // 6 × active joints: the tool position and orientation in the base per degree of each joint.
    void GetJacobianInBase(TVXMatrix& jacobian);
    // Multiplies the orientation rows (after the third) by weight.
    static void ApplyOrientationWeightToJacobian(TVXMatrix& jacobian, const double& weight);

    // Counts every rebuild of the chain (copy, load, clear, base and tool added or removed), so that
    // pointers into segments can be known stale.
    unsigned long GetChainRebuildCount() const { return chainRebuilds; }

    void ExtractCalibrationVariables(int robotCalibrationMode, ManipCalVariableManager& manager);
    void CreateReport(TextFileContainer& container);

    // Model files hold the robot links only; base and tool are fresh after loading.
    bool SaveManipulator(const CString& path);
    bool LoadManipulator(const CString& path);
    void BuildDefault();

    TVXObArray<Segment> segments;
    ManipulatorDeflection toolLoad;
    CString name;
    int hasRail = 0;
    Transform baseInPart;
    Transform flangeInBase;
    Transform toolInPart;
    Transform toolInBase;
    Vector gravityVectorInPart{0.0, 0.0, -1.0};

private:
    void AddBaseAndTool();
    void RemoveBaseAndTool();
    // True when it ran: the moments, the base's link transform and the undeflected robot links are in
    // place. False without any mass, the moments left as they were.
    bool ComputeLoading();
    void ComputeDeflection();
    // The robot links (1 .. n-2) whose joints are variable, in chain order.
    std::vector<Segment*> ActiveJointSegments() const;
    Segment& SegmentAt(std::size_t index, const char* what) const;

    unsigned long chainRebuilds = 0;
};
