// The calibration's lifecycle: construction, copy, modes, stored robot, pose look-up, range of
// motion and the archive record.
#include "robotics/ManipulatorCalibration.h"

#include "platform/mfc/CArchive.h"
#include "platform/rudave/StringHelper.h"

#include <limits>

IMPLEMENT_SERIAL(ManipulatorCalibration, CObject, 0)

namespace {

constexpr BYTE kCalibrationVersion = 1;

// The mode is the index into the list: for the robot modes 2 gives "Drift", while 4 or a negative
// value gives "unknown".
CString modeString(int mode, std::initializer_list<const char*> names) {
    if (mode < 0 || static_cast<std::size_t>(mode) >= names.size()) {
        return "unknown";
    }
    return *(names.begin() + mode);
}

// Lets one call serve both directions, so that the field order is written down once.
template <class T> void serializeValue(CArchive& ar, T& value) {
    if (ar.IsStoring()) {
        ar << value;
    } else {
        ar >> value;
    }
}

// Goes through LONG so that the archive holds that type; when storing, the value is assigned back
// unchanged.
void serializeInt(CArchive& ar, int& value) {
    LONG stored = value;
    serializeValue(ar, stored);
    value = stored;
}

void serializeCalibrationFlag(CArchive& ar, bool& flag) {
    BYTE stored = flag ? 1 : 0;
    serializeValue(ar, stored);
    flag = stored != 0;
}

} // namespace

ManipulatorCalibration::ManipulatorCalibration()
    : manipulator(std::make_unique<Manipulator>()), storedManipulator(std::make_unique<Manipulator>()) {
    optimization.Scale(25.4);
    // Records the count of the new model, so that later comparisons detect only rebuilds made
    // after this point.
    m_variablesChain = manipulator->GetChainRebuildCount();
}

ManipulatorCalibration::ManipulatorCalibration(const ManipulatorCalibration& other)
    : ManipulatorCalibration() {
    *this = other;
}

ManipulatorCalibration::~ManipulatorCalibration() = default;

// The variables are deliberately not copied, because their pointers lead into the other
// calibration's segments. Copying the model raises this model's rebuild count, so
// DropStaleVariables at the end clears the old list here as well.
ManipulatorCalibration& ManipulatorCalibration::operator=(const ManipulatorCalibration& other) {
    if (this == &other) {
        return *this;
    }
    *manipulator = *other.manipulator;
    robotCalMode = other.robotCalMode;
    baseCalMode = other.baseCalMode;
    toolCalMode = other.toolCalMode;
    jointDataSource = other.jointDataSource;
    positionDataSource = other.positionDataSource;
    auxiliaryCount = other.auxiliaryCount;
    poses = other.poses;
    optimization = other.optimization;
    orientationWeight = other.orientationWeight;
    auxiliaryTransform = other.auxiliaryTransform;
    robotStored = other.robotStored;
    pullMeasuredAfterRun = other.pullMeasuredAfterRun;
    auxiliaryFlag = other.auxiliaryFlag;
    positionRms = other.positionRms;
    positionAverage = other.positionAverage;
    positionMax = other.positionMax;
    orientationRms = other.orientationRms;
    orientationAverage = other.orientationAverage;
    orientationMax = other.orientationMax;
    worstPoseName = other.worstPoseName;
    equationCount = other.equationCount;
    variableCount = other.variableCount;
    robustness = other.robustness;
    avgTolerance = other.avgTolerance;
    maxTolerance = other.maxTolerance;
    solverFlag = other.solverFlag;
    useOffsetTable = other.useOffsetTable;
    rangeOfMotion = other.rangeOfMotion;
    nominals = other.nominals;
    *storedManipulator = *other.storedManipulator;
    DropStaleVariables();
    return *this;
}

CString ManipulatorCalibration::GetRobotCalModeString() const {
    return modeString(robotCalMode, {"Fixed", "Full", "Drift", "Custom"});
}

CString ManipulatorCalibration::GetBaseCalModeString() const {
    return modeString(baseCalMode, {"Fixed", "6DOF"});
}

CString ManipulatorCalibration::GetToolCalModeString() const {
    return modeString(toolCalMode, {"Fixed", "6DOF", "XYZ Only"});
}

// Compares the model's rebuild count with the one last seen. If they differ, the variable pointers
// may lead to deleted segments, so the list is emptied and the new count remembered. It must be
// called after any step that may replace the chain.
void ManipulatorCalibration::DropStaleVariables() {
    if (manipulator->GetChainRebuildCount() != m_variablesChain) {
        variables.Clear();
        m_variablesChain = manipulator->GetChainRebuildCount();
    }
}

void ManipulatorCalibration::StoreRobot() {
    *storedManipulator = *manipulator;
    robotStored = true;
}

// Copies rather than swaps, so the stored robot can be restored again. Without an earlier
// StoreRobot the current model is left alone and false is returned.
bool ManipulatorCalibration::RestoreRobot() {
    if (!robotStored) {
        return false;
    }
    *manipulator = *storedManipulator;
    DropStaleVariables();
    return true;
}

// Returns the first match when names repeat; index is written only on success.
bool ManipulatorCalibration::FindPose(const CString& name, unsigned long& index) const {
    for (std::size_t i = 0; i < poses.GetSize(); ++i) {
        if (StringHelper::NameCompare(poses[i]->name, name)) {
            index = static_cast<unsigned long>(i);
            return true;
        }
    }
    return false;
}

// Gives highest minus lowest value of each joint over the active poses: -30, 10 and 45 give 75.
// Without poses, ranges is left as it was.
void ManipulatorCalibration::GetRangeOfMotion(GenVec& ranges) const {
    if (poses.IsEmpty()) {
        return;
    }
    // The first pose sets the number of joints even when it is inactive. Extra values in longer
    // poses are ignored, and shorter poses count for the joints they have.
    const std::size_t n = poses[0]->jointValues.GetSize();
    std::vector<double> lowest(n, std::numeric_limits<double>::max());
    // Negated max, because numeric_limits<double>::min() is the smallest positive normal value and
    // would hide negative joint values.
    std::vector<double> highest(n, -std::numeric_limits<double>::max());
    for (const ManipCalPose* pose : poses) {
        if (!pose->active) {
            continue;
        }
        const std::size_t count = std::min(pose->jointValues.GetSize(), n);
        for (std::size_t k = 0; k < count; ++k) {
            lowest[k] = std::min(lowest[k], pose->jointValues[k]);
            highest[k] = std::max(highest[k], pose->jointValues[k]);
        }
    }
    ranges.SetSize(n);
    for (std::size_t k = 0; k < n; ++k) {
        ranges[k] = highest[k] - lowest[k];
    }
}

// The field order is the record format for both directions. Members are overwritten as they are
// read, so an exception midway leaves the earlier ones already changed.
void ManipulatorCalibration::Serialize(CArchive& ar) {
    BYTE version = kCalibrationVersion;
    serializeValue(ar, version);
    serializeInt(ar, robotCalMode);
    serializeInt(ar, baseCalMode);
    serializeInt(ar, toolCalMode);
    serializeValue(ar, jointDataSource);
    serializeValue(ar, positionDataSource);
    serializeInt(ar, auxiliaryCount);
    serializeValue(ar, orientationWeight);
    serializeCalibrationFlag(ar, robotStored);
    serializeCalibrationFlag(ar, pullMeasuredAfterRun);
    serializeCalibrationFlag(ar, auxiliaryFlag);
    // The order of this list is the order in the archive.
    for (double* statistic : {&positionRms, &positionAverage, &positionMax, &orientationRms,
                              &orientationAverage, &orientationMax}) {
        serializeValue(ar, *statistic);
    }
    serializeValue(ar, worstPoseName);
    serializeInt(ar, equationCount);
    serializeInt(ar, variableCount);
    serializeValue(ar, robustness);
    serializeValue(ar, avgTolerance);
    serializeValue(ar, maxTolerance);
    serializeCalibrationFlag(ar, solverFlag);
    // A version-0 record lacks this flag; reading it anyway would shift every later field by one
    // byte.
    if (version != 0) {
        serializeCalibrationFlag(ar, useOffsetTable);
    }
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(poses.GetSize());
        for (ManipCalPose* pose : poses) {
            pose->Serialize(ar);
        }
    } else {
        LONG count = 0;
        ar >> count;
        // Checked before the existing poses are removed, so a negative count leaves them in place.
        if (count < 0) {
            throw CArchiveException(CArchiveException::genericException, "negative pose count");
        }
        poses.RemoveAll();
        try {
            for (LONG i = 0; i < count; ++i) { // one pose at a time, as its bytes arrive
                // The pose is owned here until it is complete, so a failed read frees it before
                // the list is emptied below.
                auto pose = std::make_unique<ManipCalPose>();
                pose->Serialize(ar);
                poses.Add(pose.release());
            }
        } catch (...) {
            poses.RemoveAll();
            throw;
        }
    }
    rangeOfMotion.Serialize(ar);
    nominals.Serialize(ar);
    auxiliaryTransform.Serialize(ar);
    optimization.Serialize(ar);
    // A failed load may already have replaced segments. The pointers into them are dropped before
    // the exception goes on, since the caller may keep using this object.
    try {
        manipulator->Serialize(ar);
        storedManipulator->Serialize(ar);
    } catch (...) {
        DropStaleVariables();
        throw;
    }
    // The variable list is not archived; after a load that rebuilt the chain it is empty and must
    // be extracted anew.
    DropStaleVariables();
}
