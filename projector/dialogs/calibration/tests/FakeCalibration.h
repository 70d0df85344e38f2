// A calibration and tracking records with scripted values, for the dialogs' rules tested alone.
#pragma once

#include "projector/calibration/testing/NullCalibration.h"
#include "projector/tracking/IPoint.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace Quorix::Device::Projector::Calibration::Testing {

// A tracking record that stores its two angles and its status. The other getters return constants
// and their setters drop the value, so a search radius that was set still reads back as 0.5.
class FakePoint final : public Tracking::IPoint {
public:
    FakePoint(float phi, float theta, BYTE status) : m_phi(phi), m_theta(theta), m_status(status) {}
    BYTE GetFilter() const override { return 0; }
    BYTE GetColor() const override { return 0; }
    BYTE GetMode() const override { return 0; }
    BYTE GetFactor() const override { return 0; }
    WORD GetSamples() const override { return 0; }
    float GetPhi() const override { return m_phi; }
    float GetSearchRadius() const override { return 0.5F; }
    BYTE GetIntensity() const override { return 0; }
    BYTE GetStatus() const override { return m_status; }
    float GetTheta() const override { return m_theta; }
    WORD GetTimeout() const override { return 0; }
    // The flags are read from the status bits, so SetStatus changes them all at once. 0x0D, for
    // example, is finished, valid and on target but not a key.
    BOOL IsKey() const override { return (m_status & 0x02) != 0; }
    BOOL IsFinished() const override { return (m_status & 0x08) != 0; }
    BOOL IsOnTarget() const override { return (m_status & 0x01) != 0; }
    BOOL IsTimeout() const override { return FALSE; }
    BOOL IsContinuous() const override { return FALSE; }
    BOOL IsValid() const override { return (m_status & 0x04) != 0; }
    // Depends on the angles alone, whatever the status says. Both comparisons are strict, so
    // exactly 44.0 is out of range, and so is NaN.
    BOOL IsInRange() const override { return std::fabs(m_phi) < 44.0F && std::fabs(m_theta) < 44.0F; }
    // The record deletes itself, so it must come from new and must not be touched after this call.
    void Release() override { delete this; }
    void SetFilter(BYTE) override {}
    void SetColor(BYTE) override {}
    void SetMode(BYTE) override {}
    void SetFactor(BYTE) override {}
    void SetSamples(WORD) override {}
    void SetPhi(float degrees) override { m_phi = degrees; }
    void SetSearchRadius(float) override {}
    void SetIntensity(BYTE) override {}
    void SetStatus(BYTE status) override { m_status = status; }
    void SetTheta(float degrees) override { m_theta = degrees; }
    void SetTimeout(WORD) override {}

private:
    float m_phi;
    float m_theta;
    BYTE m_status;
};

struct Angles {
    float phi;
    float theta;
    BYTE status;
};

// An empty optional makes the matching lookup return null, which is how a test scripts a point
// that is unplaced, unmeasured or unpredicted.
struct FakeTarget {
    std::u16string name;
    std::optional<Geometry::CVector3D> position;
    std::optional<Angles> measured;
    std::optional<Angles> predicted;
};

// Answers the reads of the results file from its targets; everything else does nothing.
class FakeCalibration final : public Projector::Testing::NullCalibration {
public:
    explicit FakeCalibration(std::vector<FakeTarget> targets) : m_targets(std::move(targets)) {}
    ~FakeCalibration() override = default;

    Tracking::IPoint* GetPointTracking(const WCHAR* name) const override { return point(name, false); }
    // The pointer leads into the stored name and stays valid as long as the calibration, whose
    // targets don't change after construction. An index past the end gives null.
    const WCHAR* GetPoint(unsigned index) const override {
        return index < m_targets.size() ? m_targets[index].name.c_str() : nullptr;
    }
    unsigned GetPointCount() const override { return static_cast<unsigned>(m_targets.size()); }
    float GetMaxAngle() const override { return 41.4F; }
    // Each call makes a new copy that belongs to the caller.
    Geometry::CVector3D* GetPointPosition(const WCHAR* name) const override {
        const FakeTarget* t = find(name);
        return t != nullptr && t->position ? new Geometry::CVector3D(*t->position) : nullptr;
    }
    Tracking::IPoint* GetPredictedPoint(const WCHAR* name) const override { return point(name, true); }

private:
    // Names are compared by content, so the pointer must not be null; of two targets with the same
    // name the first is found.
    const FakeTarget* find(const WCHAR* name) const {
        for (const FakeTarget& t : m_targets) {
            if (t.name == name) {
                return &t;
            }
        }
        return nullptr;
    }
    Tracking::IPoint* point(const WCHAR* name, bool predicted) const {
        const FakeTarget* t = find(name);
        // The mix of nullopt and optionals yields a temporary copy, and binding it to the const
        // reference keeps it alive to the end of the function. An unknown name thus ends as an
        // empty optional, like a missing measurement.
        const std::optional<Angles>& a = t == nullptr ? std::nullopt : predicted ? t->predicted : t->measured;
        return a ? new FakePoint(a->phi, a->theta, a->status) : nullptr;
    }

    std::vector<FakeTarget> m_targets;
};

} // namespace Quorix::Device::Projector::Calibration::Testing
