// Header of one scan in a converted file: sensor texts, environment, colour mode, bounds, limits,
// acquisition times and the scan's pose.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "pointcloud/records/tvxE57DataHeaderValues.h"

#include <array>

class tvxE57DataHeader : public CObject {
    DECLARE_SERIAL(tvxE57DataHeader)

public:
    // Positions in m_strings that the conversions fill; the others are carried but stay empty.
    static constexpr int kSensorVendor = 2;
    static constexpr int kSensorModel = 3;
    static constexpr int kSensorSerialNumber = 4;
    static constexpr int kSensorHardwareVersion = 5;
    static constexpr int kSensorFirmwareVersion = 7;

    enum ColorMode : LONG { kNoColor = 0, kColor = 1, kIntensity = 2 };

    static constexpr BYTE kVersion = 2;

    std::array<CString, 8> m_strings;
    double m_temperature = 0;
    double m_relativeHumidity = 0;
    double m_atmosphericPressure = 0;
    LONG m_colorMode = kNoColor;
    LONG m_option = 0;    // copy of the request's option 4; archived from version 1
    LONG m_scanIndex = 0; // zero-based position of the scan in the source; archived from version 2
    tvxE57CartesianBounds m_cartesianBounds;
    tvxE57SphericalBounds m_sphericalBounds;
    tvxE57IndexBounds m_indexBounds;
    tvxE57IntensityLimits m_intensityLimits;
    tvxE57ColorLimits m_colorLimits; // used while converting, never archived
    tvxE57DateTime m_acquisitionStart;
    tvxE57DateTime m_acquisitionEnd;
    tvxE57Pose m_pose;

    // Writes version 2. Loading reads the option only from version 1 and the scan index only from
    // version 2; fields not read keep their values.
    void Serialize(CArchive& ar) override;
};
