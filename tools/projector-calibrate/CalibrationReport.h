// The JSON line of projector-calibrate show: the calibration's pose, scaling, residuals and area,
// and per target its measured and predicted angles and words, with the segments clipped to the area.
// fit leads it with the fit's result and account.
#pragma once

#include "geometry/math/CVector3D.h"
#include "platform/win32/WinTypes.h"
#include "projector/calibration/CCalibration.h"
#include "projector/calibration/pose/PoseFit.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace CalibrateTool {

struct Segment {
    Geometry::CVector3D a;
    Geometry::CVector3D b;
};

// The result of CalculateRotationTranslation and what it ran.
struct FitResult {
    bool ok = false;
    Quorix::Device::Projector::FitAccount account;
};

struct Report {
    std::optional<FitResult> fit;
    bool areaOk = true;
    DWORD lastError = 0;
    std::vector<Segment> clips;
    std::vector<std::pair<std::string, bool>> saved; // "ini", "object", "list" and the result
};

std::string WriteReport(const Quorix::Device::Projector::CCalibration& calibration, const Report& report);

} // namespace CalibrateTool
