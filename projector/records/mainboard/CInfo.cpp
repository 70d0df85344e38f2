/*
 * Verifies the mainboard reply's CRC and averages its temperature sums over laser time.
 */
#include "projector/records/mainboard/CInfo.h"

#include "projector/records/Crc16.h"

namespace Quorix::Device::Projector::Mainboard {

BOOL CInfo::IsCheckOk() const {
    return Port::Crc16(std::span(m_data).subspan(1, 47)) == BigEndian(48, 2) ? TRUE : FALSE;
}

float CInfo::MeanTemperature(DWORD index, DWORD time) const {
    // Raw sum 70320 over 60 minutes: 1172 x 0.25 - 273 = 20 degrees.
    const float factor = time != 0 ? 1.0f / static_cast<float>(time) : 0.0f;
    return static_cast<float>(BigEndian(index, 4)) * factor * 0.25f - 273.0f;
}

} // namespace Quorix::Device::Projector::Mainboard
