// A robot calibration: the working model, its poses, the variables the solve may change, and the
// statistics of the last evaluation. The operations evaluate the model at every pose, turn the
// differences into equations and solve for the selected offsets.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/rudave/GenVec.h"
#include "platform/rudave/OptimizationParameters.h"
#include "platform/rudave/TVXObArray.h"
#include "platform/rudave/Transform.h"
#include "platform/rudave/VectorArrays.h"
#include "platform/win32/WinUser.h"
#include "robotics/JointSet.h"
#include "robotics/ManipCalPose.h"
#include "robotics/ManipCalVariableManager.h"
#include "robotics/Manipulator.h"
#include "robotics/ManipulatorOffsetTable.h"

#include <memory>

// Window messages of the calibration; the library posts none of them.
inline constexpr UINT MANIPULATOR_CALIBRATION_RUN = WM_USER + 100;  // 1124
inline constexpr UINT MANIPULATOR_CALIBRATION_DONE = WM_USER + 101; // 1125
inline constexpr UINT MANIPULATOR_MEASUREMENT_DONE = WM_USER + 102; // 1126
inline constexpr UINT MANIPULATOR_DATA_UPDATE = WM_USER + 103;      // 1127

class ManipulatorCalibration : public CObject {
    DECLARE_SERIAL(ManipulatorCalibration)

public:
    ManipulatorCalibration();
    ManipulatorCalibration(const ManipulatorCalibration& other);
    // Copies everything but the variables; the target's chain is rebuilt, so its list empties.
    ManipulatorCalibration& operator=(const ManipulatorCalibration& other);
    ~ManipulatorCalibration() override;

    // Version 1. The pose count is a plain 32-bit int (negative: archive error); poses are made one
    // at a time as their bytes arrive, and a failed load frees them.
    void Serialize(CArchive& ar) override;

    bool IsCalFull() const { return robotCalMode == 1; }
    bool IsCalDrift() const { return robotCalMode == 2; }
    bool IsCalCustom() const { return robotCalMode == 3; }
    CString GetRobotCalModeString() const;
    CString GetBaseCalModeString() const;
    CString GetToolCalModeString() const;

    // Computed frames, positions and residuals of every pose; statistics of the active ones.
    void EvaluatePoses();
    int GetEquationCount() const;
    void ApplyBaseAndToolDOFToManip();
    // One complete solve; true when the solver reports success.
    bool RunCalibration(bool useHookeJeeves, bool hookeJeevesOption);
    // Per joint, largest minus smallest value over the active poses; untouched without poses.
    void GetRangeOfMotion(GenVec& ranges) const;
    bool FindPose(const CString& name, unsigned long& index) const;
    void StoreRobot();
    bool RestoreRobot();
    // The joint search lives elsewhere: no effect.
    void RunJointDiscoverySearch() {}

    // Empties the variable list (with covariance, correlation and gradient) when the working chain
    // was rebuilt since the list was made: its pointers would point into deleted segments.
    void DropStaleVariables();

    // Inputs.
    bool LoadPosValues(VectorNamedArray& points, const CString& path);
    bool LoadJointValues(TVXObArray<JointSet>& sets, const CString& path);
    bool LoadTVXDataFiles(const CString& jointFile, const CString& positionFile);
    void PushNominalsIntoPoses(CString& message);
    void PullMeasuredValuesFromPoses();
    // Appends the report; always true.
    bool CreateReport(TextFileContainer& text, const Transform& reportFrame);

    // Analysis around the solve.
    // Random values for the variables of the last run (none when the chain was rebuilt since).
    void PerturbCalibrationVariables(const double& lengthRange, const double& angleRange);
    bool CheckTolerance() const { return positionMax <= maxTolerance && positionAverage <= avgTolerance; }
    bool UnCheckWorstOutlier(CString& message);
    void GetResultsString(CString& text) const;
    // A failed fit puts the base back as it was, evaluates the poses again and returns false.
    bool BestFitToolTipsToNominals();
    bool BuildOffsetTransformTableFromConsecutivePoints(ManipulatorOffsetTable& table) const;
    double EvaluatePoseCoverageComponent(const GenVec& poseJoints, const GenVec& candidate,
                                         const GenVec& weights) const;
    double EvaluatePoseCoverage(const GenVec& candidate, const GenVec& weights) const;

    std::unique_ptr<Manipulator> manipulator;
    ManipCalVariableManager variables;
    int robotCalMode = 1; // 0 Fixed, 1 Full, 2 Drift, 3 Custom
    int baseCalMode = 1;  // 0 Fixed, 1 6DOF
    int toolCalMode = 2;  // 0 Fixed, 1 6DOF, 2 XYZ Only
    bool robotStored = false;
    std::unique_ptr<Manipulator> storedManipulator;
    CString jointDataSource;
    CString positionDataSource;
    TVXObArray<ManipCalPose> poses;
    VectorNamedArray nominals;
    bool pullMeasuredAfterRun = false;
    bool auxiliaryFlag = false;
    double positionRms = 0.0;
    double positionAverage = 0.0;
    double positionMax = 0.0;
    double orientationRms = 0.0;
    double orientationAverage = 0.0;
    double orientationMax = 0.0;
    CString worstPoseName;
    GenVec rangeOfMotion;
    int equationCount = 0;
    int variableCount = 0;
    double robustness = 0.0;
    int auxiliaryCount = 1;
    double avgTolerance = 0.0;
    double maxTolerance = 0.0;
    bool solverFlag = true;
    OptimizationParameters optimization;
    double orientationWeight = 0.1;
    Transform auxiliaryTransform;
    bool useOffsetTable = true;

    // Forward-kinematics runs of EvaluatePoses (the cache skips the rest).
    long forwardKinematicsRuns = 0;

private:
    unsigned long m_variablesChain = 0; // the chain rebuild count the variable list belongs to
};
