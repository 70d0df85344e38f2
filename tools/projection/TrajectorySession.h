// The trajectory side of the projection tool: one trajectory and one calibration, both made at
// their first use with the settings in force then, the trajectory inputs that fill the trajectory
// (points, moves, builds of the projection, trajectory files), and what is printed and drawn of it
// at the end.
#pragma once

#include "projector/calibration/CCalibration.h"
#include "projector/projection/CProjection.h"
#include "projector/trajectory/CTrajectory.h"

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ProjectionTool {

struct TrajectorySettings {
    bool olderEncoding = false;
    std::optional<DWORD> clipMode; // newer 1, older 0 unless given
    BYTE timing = 50;
    float maxAngle = 42.0f;
    double projectionLength = 20000.0;
    std::optional<std::string> calibrationFile;
    // Three-angle rotation (radians) and translation (mm).
    std::optional<std::array<double, 6>> pose;

    DWORD ClipMode() const { return clipMode.value_or(olderEncoding ? 0 : 1); }
};

enum class TrajectoryOp { Build, Point, Move, Load, Clear };

class TrajectorySession {
public:
    TrajectorySession(Quorix::Device::Projector::CProjection& projection, std::ostream& out,
                      std::ostream& err);

    // Runs one trajectory input and prints its record; false when it gave 0. file is the build's
    // trajectory file (empty: none) or the file to load; numbers are device degrees; colour that of
    // a point.
    bool Add(TrajectoryOp op, const std::string& file, const std::vector<double>& numbers, unsigned colour,
             const TrajectorySettings& settings);

    // The trajectory's records, its encoded frame and its device picture as asked; false when
    // there is no trajectory or no copy to encode. pictureWritten is false when the picture
    // cannot be written.
    bool Finish(bool records, bool frames, const char* deviceSvg, const TrajectorySettings& settings,
                bool& pictureWritten);

private:
    struct Release {
        void operator()(Quorix::Device::Projector::ITrajectory* trajectory) const { trajectory->Release(); }
        void operator()(Quorix::Device::Projector::ICalibration* calibration) const {
            calibration->Release();
        }
    };

    bool EnsureTrajectory(const TrajectorySettings& settings);
    bool EnsureCalibration(const TrajectorySettings& settings);
    BOOL Run(TrajectoryOp op, const std::string& file, const std::vector<double>& numbers, unsigned colour,
             const TrajectorySettings& settings);
    BOOL Move(double phi, double theta);

    Quorix::Device::Projector::CProjection& m_projection;
    std::ostream& m_out;
    std::ostream& m_err;
    std::unique_ptr<Quorix::Device::Projector::CTrajectory, Release> m_trajectory;
    std::unique_ptr<Quorix::Device::Projector::CCalibration, Release> m_calibration;
};

} // namespace ProjectionTool
