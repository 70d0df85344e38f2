// A calibration of another implementation for tests: every slot answers nothing (null, 0 or FALSE).
// Tests derive from it and answer the slots they need.
#pragma once

#include "projector/calibration/ICalibration.h"

namespace Quorix::Device::Projector::Testing {

// Gives each calibration call a fixed empty answer and keeps no state, so a caller sees the same
// result whatever it did before. Setters, Load, Save and the fit report FALSE without looking at
// their arguments, and the getters return null or 0. A derived test class overrides just the calls
// its code path reaches; the rest then act as a calibration that has nothing and refuses
// everything.
class NullCalibration : public ICalibration {
public:
    BOOL CalculateRotationTranslation() override { return FALSE; }
    // A caller that clones has to cope with null here unless the derived class answers.
    ICalibration* Clone() const override { return nullptr; }
    IProjector* GetProjector() const override { return nullptr; }
    Tracking::IPoint* GetPointTracking(const WCHAR*) const override { return nullptr; }
    Geometry::CVector3D* GetProjectorPosition() const override { return nullptr; }
    double GetMaxError() const override { return 0; }
    double GetMeanError() const override { return 0; }
    // Null for every index, in step with the count of 0 below; override both together.
    const WCHAR* GetPoint(unsigned) const override { return nullptr; }
    unsigned GetPointCount() const override { return 0; }
    unsigned GetMeasuredPointCount() const override { return 0; }
    float GetMaxAngle() const override { return 0; }
    Geometry::CVector3D* GetAreaLength() const override { return nullptr; }
    Geometry::CVector3D* GetAreaStart() const override { return nullptr; }
    Geometry::CRotation3D* GetRotation() const override { return nullptr; }
    Geometry::CVector3D* GetTranslation() const override { return nullptr; }
    Geometry::CVector3D* GetPointPosition(const WCHAR*) const override { return nullptr; }
    void ResetPoints() override {}
    BOOL ResetPoint(const WCHAR*) override { return FALSE; }
    BOOL Load(const WCHAR*) override { return FALSE; }
    // Frees nothing, so an instance may live on the stack or in a fixture, and whoever created it
    // ends its life.
    void Release() override {}
    BOOL Save(const WCHAR*) override { return FALSE; }
    BOOL SetPointTracking(const WCHAR*, const Tracking::IPoint*) override { return FALSE; }
    BOOL SetAreaLength(const Geometry::CVector3D*) override { return FALSE; }
    BOOL SetAreaStart(const Geometry::CVector3D*) override { return FALSE; }
    BOOL SetRotationTranslation(const Geometry::CRotation3D*, const Geometry::CVector3D*) override {
        return FALSE;
    }
    Geometry::CVector3D* IntersectPlaneZ(const Tracking::IPoint*, double) const override { return nullptr; }
    Tracking::IPoint* GetPredictedPoint(const WCHAR*) const override { return nullptr; }
};

} // namespace Quorix::Device::Projector::Testing
