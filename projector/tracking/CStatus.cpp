/*
 * Converts between degrees and the big-endian angle words inside the 7-byte state, so the bytes
 * are the one place the angles are held. Getters join a word with its signed fraction; the
 * constructor and the setters write a word and zero its fraction, leaving the status byte alone.
 */
#include "projector/tracking/CStatus.h"

#include "projector/tracking/AngleWord.h"

namespace Quorix::Device::Projector::Tracking {
namespace {

constexpr DWORD kPhiWordByte = 1;
constexpr DWORD kThetaWordByte = 3;
constexpr DWORD kPhiFractionByte = 5;
constexpr DWORD kThetaFractionByte = 6;

float ReadAngle(const std::array<BYTE, CStatus::kLength>& data, DWORD wordByte, DWORD fractionByte) {
    // Narrowing the joined bytes to SHORT restores the sign: FF 00 becomes 0xFF00 and then -256.
    const auto word = static_cast<SHORT>(data[wordByte] << 8 | data[wordByte + 1]);
    return DegreesFromAngleWord(word, static_cast<signed char>(data[fractionByte]));
}

void WriteAngle(std::array<BYTE, CStatus::kLength>& data, DWORD wordByte, DWORD fractionByte, float degrees) {
    const auto word = static_cast<WORD>(AngleWordFromDegrees(degrees));
    data[wordByte] = static_cast<BYTE>(word >> 8);
    data[wordByte + 1] = static_cast<BYTE>(word);
    // A fraction left from an earlier reply would shift the new angle by up to half a word.
    data[fractionByte] = 0;
}

} // namespace

CStatus::CStatus(float phi, float theta) : CParameterCMD(kLength) {
    WriteAngle(m_data, kPhiWordByte, kPhiFractionByte, phi);
    WriteAngle(m_data, kThetaWordByte, kThetaFractionByte, theta);
}

float CStatus::GetPhi() const {
    return ReadAngle(m_data, kPhiWordByte, kPhiFractionByte);
}

float CStatus::GetTheta() const {
    return ReadAngle(m_data, kThetaWordByte, kThetaFractionByte);
}

void CStatus::SetPhi(float degrees) {
    WriteAngle(m_data, kPhiWordByte, kPhiFractionByte, degrees);
}

void CStatus::SetTheta(float degrees) {
    WriteAngle(m_data, kThetaWordByte, kThetaFractionByte, degrees);
}

} // namespace Quorix::Device::Projector::Tracking
