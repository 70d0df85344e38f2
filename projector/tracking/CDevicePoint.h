// The device points that the trajectory and path builders fill: a PHI and a THETA angle word
// (-32768 on both until set) and a flags word (0 until set).
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector {

// Base of the device points.
class CPoint {
public:
    virtual ~CPoint() = default;
};

class CDevicePoint final : public CPoint {
public:
    static constexpr SHORT kUnsetAngle = -32768;

    SHORT GetPhi() const { return m_phi; }
    SHORT GetTheta() const { return m_theta; }
    WORD GetFlags() const { return m_flags; }
    void SetPhi(SHORT word) { m_phi = word; }
    void SetTheta(SHORT word) { m_theta = word; }
    void SetFlags(WORD flags) { m_flags = flags; }

private:
    SHORT m_phi = kUnsetAngle;
    SHORT m_theta = kUnsetAngle;
    WORD m_flags = 0;
};

} // namespace Quorix::Device::Projector
