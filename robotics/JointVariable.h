// The joint of a segment: which parameter it drives (the component code), how the encoder value
// becomes that parameter's value, and the allowed encoder range.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

class CStringArray;
class Segment;

// Component codes.
enum JointComponent : int {
    kComponentNone = 0,
    kComponentX = 1,
    kComponentY = 2,
    kComponentZ = 3,
    kComponentRx = 4,
    kComponentRy = 5,
    kComponentRz = 6,
    kComponentDHAlpha = 7,
    kComponentDHA = 8,
    kComponentDHD = 9,
    kComponentDHTheta = 10,
    kComponentHRAlpha = 11,
    kComponentHRBeta = 12,
    kComponentHRL = 13,
    kComponentHRM = 14,
    kComponentHRTheta = 15,
};

class JointVariable : public CObject {
    DECLARE_SERIAL(JointVariable)

public:
    JointVariable() = default;
    // Copies every field but the parent (the copy has none).
    JointVariable(const JointVariable& other);
    JointVariable& operator=(const JointVariable& other);

    void Serialize(CArchive& ar) override;

    bool IsVariable() const { return component != 0 && hasEncoder != 0; }
    void SetComponentToTheta();
    void SetComponentToD();
    // Non-zero means minus, as ComputeComponentValue reads it.
    bool IsEncoderMinus() const { return encoderMinus != 0; }
    bool IsComponentAngular() const;
    bool IsComponentTheta() const { return component == kComponentDHTheta || component == kComponentHRTheta; }
    bool IsUsingAnotherEncoderAlso() const { return usingAnotherEncoder != 0; }
    bool IsEncoderValueWithinLimits(const double& value) const;
    bool IsEncoderValueWithinLimits() const { return IsEncoderValueWithinLimits(encoderValue); }
    bool SetEncoderValue(const double& value);
    bool GetEncoderValue(double& value) const;
    // The driven parameter's share from this joint: offset ± encoder ± the coupled encoder.
    bool ComputeComponentValue(double& value) const;
    CString GetComponentString() const;
    void GetReport(CStringArray& columns) const;
    void SetParent(Segment& segment) { parent = &segment; }
    Segment* GetParent() const { return parent; }

    int component = kComponentNone;
    int hasEncoder = 1;
    double encoderValue = 0.0;
    double offset = 0.0;
    int encoderMinus = 0;
    int usingAnotherEncoder = 0;
    int anotherEncoderIndex = 0;
    int anotherEncoderMinus = 0;
    double reservedValue = 0.0;
    double lowerLimit = -180.0;
    double upperLimit = 180.0;

private:
    bool GetAnotherEncoderValue(int relativeIndex, double& value) const;
    // v with the coupled encoder's value added or taken away, when there is one.
    double WithCoupledEncoder(double v) const;

    Segment* parent = nullptr;
};

// Runs for every variable link of forward kinematics, here so that it inlines.
inline bool JointVariable::ComputeComponentValue(double& value) const {
    if (component == kComponentNone) {
        return false;
    }
    double v = offset;
    if (hasEncoder != 0) {
        v = IsEncoderMinus() ? v - encoderValue : v + encoderValue;
    }
    value = usingAnotherEncoder != 0 ? WithCoupledEncoder(v) : v;
    return true;
}

// True for the angular component codes (4, 5, 6, 7, 10, 11, 12, 15).
bool IsAngularComponent(int component);
