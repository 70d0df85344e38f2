// Trajectories owned by the test, their points read back as words, and points given as words.
#pragma once

#include "platform/win32/TextConversion.h"
#include "projector/calibration/CCalibration.h"
#include "projector/trajectory/CTrajectory.h"
#include "projector/trajectory/DeviceDegrees.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace Quorix::Device::Projector {

// Trajectories are given up through Release, so a plain delete by the smart pointer would bypass
// the interface.
struct ReleaseTrajectory {
    void operator()(ITrajectory* trajectory) const { trajectory->Release(); }
};
using TrajectoryPtr = std::unique_ptr<CTrajectory, ReleaseTrajectory>;

// The defaults are the newer encoding and clip mode 1. With older set to true the clip mode ends
// as 0, whatever is passed.
inline TrajectoryPtr NewTrajectory(bool older = false, DWORD clipMode = 1) {
    return TrajectoryPtr(CTrajectory::Create(older, clipMode));
}

struct ReleaseCalibration {
    void operator()(ICalibration* calibration) const { calibration->Release(); }
};
using CalibrationPtr = std::unique_ptr<CCalibration, ReleaseCalibration>;

// A calibration without points or projector: the default pose and area.
inline CalibrationPtr NewCalibration(float maxAngle = 42.0f) {
    return CalibrationPtr(new CCalibration({}, nullptr, maxAngle, 20000.0));
}

// CloneForProjection returns the interface, and the cast gives the test access to the class's own
// methods. The result is owned and released like any other trajectory.
inline TrajectoryPtr Clone(const CTrajectory& trajectory) {
    return TrajectoryPtr(static_cast<CTrajectory*>(trajectory.CloneForProjection()));
}

inline constexpr unsigned kGreen = 0x0F00FF00;
inline constexpr unsigned kRed = 0x0FFF0000;
inline constexpr BYTE kGreenFlags = 0x1F;

// The duration comes last with a default of 0, so expected points can leave it out, yet it still
// takes part in the comparison.
struct Point {
    int phi;
    int theta;
    int flags;
    int duration = 0;
    bool operator==(const Point&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Point& p) {
    // std::hex stays in force on a stream, so std::dec is restored before the duration and for
    // whatever is printed next.
    return out << "(" << p.phi << ", " << p.theta << ", 0x" << std::hex << p.flags << std::dec << ", "
               << p.duration << ")";
}

// Reads up to GetCount, so the dark points of a closing move are included, not just the open ones.
inline std::vector<Point> Points(const CTrajectory& trajectory) {
    std::vector<Point> points;
    for (WORD i = 0; i < trajectory.GetCount(); ++i) {
        const BYTE* record = trajectory.Record(i);
        points.push_back({PointRecord::Phi(record), PointRecord::Theta(record), PointRecord::Flags(record),
                          PointRecord::Duration(record)});
    }
    return points;
}

// A point given as angle words.
inline BOOL AddWords(CTrajectory& trajectory, int phi, int theta, unsigned colour) {
    // AddPoint takes degrees, so the words are converted first and AddPoint converts them back.
    return trajectory.AddPoint(DegreesFromWord(static_cast<float>(phi)),
                               DegreesFromWord(static_cast<float>(theta)), colour);
}

// The values are narrowed to 16 bits, so they should lie between -32768 and 32767. Flags of 0 make
// the point dark.
inline CDevicePoint Device(int phi, int theta) {
    CDevicePoint point;
    point.SetPhi(static_cast<SHORT>(phi));
    point.SetTheta(static_cast<SHORT>(theta));
    point.SetFlags(0);
    return point;
}

inline std::u16string Wide(const std::string& path) {
    return tvx::Utf8ToUtf16(path);
}

} // namespace Quorix::Device::Projector
