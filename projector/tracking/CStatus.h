// The tracking state a projector reports (command 0x03), 7 bytes: status bits, the PHI and THETA
// angle words (high byte first) and their signed fraction bytes. Status bits: 0 on target, 1 key
// (a remote-control key was pressed), 2 valid (a target was found at the angles), 3 finished,
// 4 timeout, 5 continuous.
#pragma once

#include "projector/records/CParameterCMD.h"

#include <array>

namespace Quorix::Device::Projector::Tracking {

class CStatus : public Port::CParameterCMD {
public:
    static constexpr DWORD kLength = 7;

    // Status 0, both angles from degrees, fractions 0.
    CStatus(float phi, float theta);

    BYTE* GetData() override { return m_data.data(); }
    virtual float GetPhi() const;
    virtual BYTE GetStatus() const { return m_data[0]; }
    virtual float GetTheta() const;
    virtual BOOL IsContinuous() const { return Bit(0, 5); }
    virtual BOOL IsFinished() const { return Bit(0, 3); }
    virtual BOOL IsOnTarget() const { return Bit(0, 0); }
    virtual BOOL IsKey() const { return Bit(0, 1); }
    virtual BOOL IsTimeout() const { return Bit(0, 4); }
    virtual BOOL IsValid() const { return Bit(0, 2); }
    virtual void Release() { delete this; }
    // Degrees to the PHI word; its fraction becomes 0.
    virtual void SetPhi(float degrees);
    virtual void SetStatus(BYTE status) { m_data[0] = status; }
    virtual void SetTheta(float degrees);

protected:
    CStatus(const CStatus&) = default;
    CStatus& operator=(const CStatus&) = default;

private:
    std::array<BYTE, kLength> m_data{};
};

} // namespace Quorix::Device::Projector::Tracking
