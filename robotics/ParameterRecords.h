// The parameter records of the three segment kinds: nominal values and offsets alike.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/rudave/Transform.h"
#include "platform/rudave/Vector.h"
#include "robotics/JointVariable.h"

class CStringArray;

// Denavit-Hartenberg link: alpha, a, d, theta (degrees, mm) and the flexibility.
class DHVector : public CObject {
    DECLARE_SERIAL(DHVector)

public:
    DHVector() = default;
    DHVector(const DHVector& other) : CObject() { *this = other; }
    DHVector& operator=(const DHVector& other) = default;
    virtual void Scale(const double& factor);

    void Serialize(CArchive& ar) override;
    bool SetJointComponentValue(const JointVariable& joint);
    void ComputeTransform(Transform& out) const;
    DHVector& operator+=(const DHVector& o);
    // alpha, a, d, theta, then flexibility z, x, y.
    void GetAsStrings(CStringArray& out) const;

    double alpha = 0.0;
    double a = 0.0;
    double d = 0.0;
    double theta = 0.0;
    Vector flexibility;
};

// Hayati-Roberts link: alpha, beta, l, m, theta and the flexibility.
class HRVector : public CObject {
    DECLARE_SERIAL(HRVector)

public:
    HRVector() = default;
    HRVector(const HRVector& other) : CObject() { *this = other; }
    HRVector& operator=(const HRVector& other) = default;
    virtual void Scale(const double& factor);

    void Serialize(CArchive& ar) override;
    bool SetJointComponentValue(const JointVariable& joint);
    void ComputeTransform(Transform& out) const;
    HRVector& operator+=(const HRVector& o);
    // alpha, beta, l, m, theta, then flexibility z, x, y.
    void GetAsStrings(CStringArray& out) const;

    double alpha = 0.0;
    double beta = 0.0;
    double l = 0.0;
    double m = 0.0;
    double theta = 0.0;
    Vector flexibility;
};

// A general frame: translation (mm) and rotation angles (degrees).
class SixDOFVector : public CObject {
    DECLARE_SERIAL(SixDOFVector)

public:
    SixDOFVector() = default;
    SixDOFVector(const SixDOFVector& other) : CObject() { *this = other; }
    SixDOFVector& operator=(const SixDOFVector& other) = default;

    void Serialize(CArchive& ar) override;
    bool SetJointComponentValue(const JointVariable& joint);
    void ComputeTransform(Transform& out) const;
    SixDOFVector& operator+=(const SixDOFVector& o);
    void Scale(const double& factor) { translation *= factor; }
    void Set(const Transform& transform);

    Vector translation;
    Vector rotation;
};

// The arithmetic that forward kinematics runs for every link, here so that it inlines.
// SetJointComponentValue: the computed component value into the field the joint's code names, when
// the code is the record's own.

inline bool DHVector::SetJointComponentValue(const JointVariable& joint) {
    switch (joint.component) {
    case kComponentDHAlpha:
        return joint.ComputeComponentValue(alpha);
    case kComponentDHA:
        return joint.ComputeComponentValue(a);
    case kComponentDHD:
        return joint.ComputeComponentValue(d);
    case kComponentDHTheta:
        return joint.ComputeComponentValue(theta);
    default:
        return false;
    }
}

inline void DHVector::ComputeTransform(Transform& out) const {
    out.SetDenavitHartenberg(alpha, a, d, theta);
}

inline DHVector& DHVector::operator+=(const DHVector& o) {
    alpha += o.alpha;
    a += o.a;
    d += o.d;
    theta += o.theta;
    flexibility += o.flexibility;
    return *this;
}

inline bool HRVector::SetJointComponentValue(const JointVariable& joint) {
    switch (joint.component) {
    case kComponentHRAlpha:
        return joint.ComputeComponentValue(alpha);
    case kComponentHRBeta:
        return joint.ComputeComponentValue(beta);
    case kComponentHRL:
        return joint.ComputeComponentValue(l);
    case kComponentHRM:
        return joint.ComputeComponentValue(m);
    case kComponentHRTheta:
        return joint.ComputeComponentValue(theta);
    default:
        return false;
    }
}

inline void HRVector::ComputeTransform(Transform& out) const {
    out.SetHayatiRoberts(alpha, beta, l, m, theta);
}

inline HRVector& HRVector::operator+=(const HRVector& o) {
    alpha += o.alpha;
    beta += o.beta;
    l += o.l;
    m += o.m;
    theta += o.theta;
    flexibility += o.flexibility;
    return *this;
}

inline bool SixDOFVector::SetJointComponentValue(const JointVariable& joint) {
    switch (joint.component) {
    case kComponentX:
        return joint.ComputeComponentValue(translation.x);
    case kComponentY:
        return joint.ComputeComponentValue(translation.y);
    case kComponentZ:
        return joint.ComputeComponentValue(translation.z);
    case kComponentRx:
        return joint.ComputeComponentValue(rotation.x);
    case kComponentRy:
        return joint.ComputeComponentValue(rotation.y);
    case kComponentRz:
        return joint.ComputeComponentValue(rotation.z);
    default:
        return false;
    }
}

inline void SixDOFVector::ComputeTransform(Transform& out) const {
    out.SetTranslationRotation(translation, rotation);
}

inline SixDOFVector& SixDOFVector::operator+=(const SixDOFVector& o) {
    translation += o.translation;
    rotation += o.rotation;
    return *this;
}
