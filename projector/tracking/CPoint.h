// A tracking state with the parameters of a target search. A new point is unmeasured: both angles
// from -45 degrees (words 32767), status 0, search radius 1 degree, time-out 2000 ms, filter 2, the
// other parameters 0.
#pragma once

#include "projector/tracking/CStatus.h"
#include "projector/tracking/IPoint.h"

namespace Quorix::Device::Projector::Tracking {

// Joins the state kept by CStatus with the IPoint interface. A member inherited from one base does
// not implement a virtual function of the other, so the shared getters and setters are forwarded
// by hand; the search parameters live here.
class CPoint final : public CStatus, public IPoint {
public:
    CPoint();
    // Copies the tracking state along with the search parameters, so a copy can be changed or
    // released independently.
    CPoint(const CPoint&) = default;
    CPoint& operator=(const CPoint&) = default;

    BYTE GetFilter() const override { return m_filter; }
    BYTE GetColor() const override { return m_color; }
    BYTE GetMode() const override { return m_mode; }
    BYTE GetFactor() const override { return m_factor; }
    WORD GetSamples() const override { return m_samples; }
    // The base name is required: an unqualified call would find this override again and recurse
    // without end.
    float GetPhi() const override { return CStatus::GetPhi(); }
    float GetSearchRadius() const override { return m_searchRadius; }
    BYTE GetIntensity() const override { return m_intensity; }
    BYTE GetStatus() const override { return CStatus::GetStatus(); }
    float GetTheta() const override { return CStatus::GetTheta(); }
    WORD GetTimeout() const override { return m_timeout; }
    BOOL IsKey() const override { return CStatus::IsKey(); }
    BOOL IsFinished() const override { return CStatus::IsFinished(); }
    BOOL IsOnTarget() const override { return CStatus::IsOnTarget(); }
    BOOL IsTimeout() const override { return CStatus::IsTimeout(); }
    BOOL IsContinuous() const override { return CStatus::IsContinuous(); }
    // The valid status bit, as for the bare tracking state; the angle range is IsInRange.
    BOOL IsValid() const override { return CStatus::IsValid(); }
    BOOL IsInRange() const override;
    // Only for points created with new, and the last use of the pointer. A point on the stack or
    // inside a container must never be released.
    void Release() override { delete this; }
    void SetFilter(BYTE filter) override { m_filter = filter; }
    void SetColor(BYTE color) override { m_color = color; }
    void SetMode(BYTE mode) override { m_mode = mode; }
    void SetFactor(BYTE factor) override { m_factor = factor; }
    void SetSamples(WORD samples) override { m_samples = samples; }
    void SetPhi(float degrees) override { CStatus::SetPhi(degrees); }
    // Stored as given, without a range check, like the other search parameters.
    void SetSearchRadius(float degrees) override { m_searchRadius = degrees; }
    void SetIntensity(BYTE intensity) override { m_intensity = intensity; }
    void SetStatus(BYTE status) override { CStatus::SetStatus(status); }
    void SetTheta(float degrees) override { CStatus::SetTheta(degrees); }
    void SetTimeout(WORD ms) override { m_timeout = ms; }

private:
    float m_searchRadius = 1.0f;
    // In milliseconds; the 16-bit type limits it to 65535, a little over 65 seconds.
    WORD m_timeout = 2000;
    BYTE m_color = 0;
    BYTE m_filter = 2;
    BYTE m_intensity = 0;
    BYTE m_factor = 0;
    WORD m_samples = 0;
    BYTE m_mode = 0;
};

} // namespace Quorix::Device::Projector::Tracking
