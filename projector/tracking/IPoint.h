// A target search and its result, as callers see it: the tracking state the projector reports and
// the parameters of the search to start.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector::Tracking {

class IPoint {
public:
    virtual BYTE GetFilter() const = 0;
    // 0 default, 1 red, 2 green, 3 yellow.
    virtual BYTE GetColor() const = 0;
    // 0 equation, 1 look-up table.
    virtual BYTE GetMode() const = 0;
    virtual BYTE GetFactor() const = 0;
    virtual WORD GetSamples() const = 0;
    virtual float GetPhi() const = 0; // device degrees
    virtual float GetSearchRadius() const = 0;
    virtual BYTE GetIntensity() const = 0;
    virtual BYTE GetStatus() const = 0;
    virtual float GetTheta() const = 0;
    virtual WORD GetTimeout() const = 0; // ms
    virtual BOOL IsKey() const = 0;
    virtual BOOL IsFinished() const = 0;
    virtual BOOL IsOnTarget() const = 0;
    virtual BOOL IsTimeout() const = 0;
    virtual BOOL IsContinuous() const = 0;
    // The valid status bit: a target was found at the angles.
    virtual BOOL IsValid() const = 0;
    // Both angles lie strictly between -44 and 44 degrees.
    virtual BOOL IsInRange() const = 0;
    virtual void Release() = 0;
    virtual void SetFilter(BYTE filter) = 0;
    virtual void SetColor(BYTE color) = 0;
    virtual void SetMode(BYTE mode) = 0;
    virtual void SetFactor(BYTE factor) = 0;
    virtual void SetSamples(WORD samples) = 0;
    virtual void SetPhi(float degrees) = 0;
    virtual void SetSearchRadius(float degrees) = 0;
    virtual void SetIntensity(BYTE intensity) = 0;
    virtual void SetStatus(BYTE status) = 0;
    virtual void SetTheta(float degrees) = 0;
    virtual void SetTimeout(WORD ms) = 0;

protected:
    ~IPoint() = default;
};

} // namespace Quorix::Device::Projector::Tracking
