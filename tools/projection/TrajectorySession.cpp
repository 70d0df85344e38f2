/*
 * Runs trajectory inputs against one lazily made trajectory and reports its final state. Add makes
 * sure the trajectory exists, passes the input to Run and prints a record with the outcome and the
 * Win32 last error; only a build also needs the calibration. Finish is meant for the end: it
 * prints the points, encodes a copy for the frame record and draws the device picture. Failures
 * travel as a false result plus the thread's last error, so that code is cleared before an input
 * and read before anything is printed.
 */
#include "tools/projection/TrajectorySession.h"

#include "platform/json/JsonObject.h"
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "projector/trajectory/DeviceDegrees.h"
#include "tools/projection/DeviceSvg.h"
#include "tools/projection/TrajectoryJson.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <new>

namespace ProjectionTool {

namespace {

using Geometry::CRotation3D;
using Geometry::CVector3D;
using Quorix::Device::Projector::CCalibration;
using Quorix::Device::Projector::CDevicePoint;
using Quorix::Device::Projector::CTrajectory;
namespace PointRecord = Quorix::Device::Projector::PointRecord;

// Device words per degree, about 728.18: 90 degrees span 65536 words, so the default maximum angle
// of 42 degrees is about 30583 words.
constexpr double kWordsPerDegree = 65536.0 / 90.0;

const char* OpName(TrajectoryOp op) {
    switch (op) {
    case TrajectoryOp::Build:
        return "build";
    case TrajectoryOp::Point:
        return "point";
    case TrajectoryOp::Move:
        return "move";
    case TrajectoryOp::Load:
        return "load";
    case TrajectoryOp::Clear:
        break;
    }
    return "clear";
}

// A number beyond the range of float becomes an infinity (which the trajectory refuses) rather than
// an undefined conversion.
float ToFloat(double value) {
    // For example 1e39 becomes infinity. A NaN fails this comparison and stays NaN through the
    // plain cast.
    if (std::fabs(value) > std::numeric_limits<float>::max()) {
        return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

} // namespace

// Keeps references only, so the projection and both streams must outlive the session.
TrajectorySession::TrajectorySession(Quorix::Device::Projector::CProjection& projection, std::ostream& out,
                                     std::ostream& err)
    : m_projection(projection), m_out(out), m_err(err) {}

// As CreateTrajectory does, the older encoding with clip mode 1 is refused (last error 87).
bool TrajectorySession::EnsureTrajectory(const TrajectorySettings& settings) {
    if (m_trajectory != nullptr) {
        return true;
    }
    // The older encoding defaults to clip mode 0, so this pair arises only when clip mode 1 was
    // given explicitly.
    if (settings.olderEncoding && settings.ClipMode() == 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    m_trajectory.reset(CTrajectory::Create(settings.olderEncoding, settings.ClipMode()));
    return m_trajectory != nullptr;
}

// A calibration without points or projector, then its file, then the pose.
bool TrajectorySession::EnsureCalibration(const TrajectorySettings& settings) {
    if (m_calibration != nullptr) {
        return true;
    }
    // The non-throwing new turns a failed allocation into a null pointer, which is reported
    // through the last error like other failures.
    m_calibration.reset(new (std::nothrow)
                            CCalibration({}, nullptr, settings.maxAngle, settings.projectionLength));
    if (m_calibration == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    if (settings.calibrationFile &&
        !m_calibration->Load(tvx::Utf8ToUtf16(*settings.calibrationFile).c_str())) {
        m_err << "projection: " << *settings.calibrationFile << ": the calibration cannot be loaded\n";
        // Dropping the object makes the next build start afresh with its own settings instead of
        // using a calibration whose file failed to load.
        m_calibration.reset();
        return false;
    }
    // Applied after the file, so the pose given on the command line has the last word.
    if (settings.pose) {
        const auto& p = *settings.pose;
        const CRotation3D rotation(p[0], p[1], p[2]);
        const CVector3D translation(p[3], p[4], p[5]);
        m_calibration->SetRotationTranslation(&rotation, &translation);
    }
    return true;
}

bool TrajectorySession::Add(TrajectoryOp op, const std::string& file, const std::vector<double>& numbers,
                            unsigned colour, const TrajectorySettings& settings) {
    // Clears codes left by earlier work, so that the record shows only what this input caused.
    SetLastError(0);
    BOOL result = FALSE;
    if (EnsureTrajectory(settings)) {
        result = Run(op, file, numbers, colour, settings);
    }
    // Read before the record is built and written, since that work may change the last error.
    const DWORD lastError = GetLastError();
    m_out << tvx::JsonObject()
                 .text("record", "input")
                 .text("op", OpName(op))
                 .integer("result", result != FALSE ? 1 : 0)
                 .integer("last_error", lastError)
                 .integer("count", m_trajectory != nullptr ? m_trajectory->GetCount() : 0)
                 .integer("open_count", m_trajectory != nullptr ? m_trajectory->GetOpenCount() : 0)
                 .close()
          << '\n';
    return result != FALSE;
}

// Needs an existing trajectory, which Add ensures, and at least two numbers for a point or a move,
// as they are indexed without a check.
BOOL TrajectorySession::Run(TrajectoryOp op, const std::string& file, const std::vector<double>& numbers,
                            unsigned colour, const TrajectorySettings& settings) {
    switch (op) {
    case TrajectoryOp::Build:
        if (!EnsureCalibration(settings)) {
            return FALSE;
        }
        // The converted name is a temporary that lives until the whole call has returned, so its
        // pointer stays valid during the build.
        return m_trajectory->Build(&m_projection, m_calibration.get(),
                                   file.empty() ? nullptr : tvx::Utf8ToUtf16(file).c_str());
    case TrajectoryOp::Point:
        return m_trajectory->AddPoint(ToFloat(numbers[0]), ToFloat(numbers[1]), colour);
    case TrajectoryOp::Move:
        return Move(numbers[0], numbers[1]);
    case TrajectoryOp::Load:
        return m_trajectory->Load(tvx::Utf8ToUtf16(file).c_str());
    case TrajectoryOp::Clear:
        m_trajectory->Clear();
        return TRUE;
    }
    return FALSE;
}

// A move from the last point to the target converted as AddPoint converts; without a last point
// there is nothing to move from (last error 87).
BOOL TrajectorySession::Move(double phi, double theta) {
    SHORT phiWord = 0;
    SHORT thetaWord = 0;
    const WORD count = m_trajectory->GetCount();
    // An angle that cannot be converted ends in the same error as an empty trajectory.
    if (count == 0 || !Quorix::Device::Projector::WrappedWordFromDegrees(ToFloat(phi), phiWord) ||
        !Quorix::Device::Projector::WrappedWordFromDegrees(ToFloat(theta), thetaWord)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The count is at least 1 here, so count - 1 is a valid index; the cast undoes the promotion
    // to int.
    const BYTE* last = m_trajectory->Record(static_cast<WORD>(count - 1));
    CDevicePoint from;
    from.SetPhi(PointRecord::Phi(last));
    from.SetTheta(PointRecord::Theta(last));
    CDevicePoint to;
    to.SetPhi(phiWord);
    to.SetTheta(thetaWord);
    return m_trajectory->AddMove(&from, &to);
}

// Records come first, then the frame, then the picture, which draws the copy if one was made.
bool TrajectorySession::Finish(bool records, bool frames, const char* deviceSvg,
                               const TrajectorySettings& settings, bool& pictureWritten) {
    pictureWritten = true;
    // With nothing asked for, no trajectory is created just to be reported.
    if (!records && !frames && deviceSvg == nullptr) {
        return true;
    }
    // Creates an empty trajectory when no input has made one, so the output then shows zero
    // points.
    if (!EnsureTrajectory(settings)) {
        m_err << "projection: the trajectory cannot be created (last error " << GetLastError() << ")\n";
        return false;
    }
    if (records) {
        PrintTrajectory(*m_trajectory, m_out);
    }
    std::unique_ptr<CTrajectory, Release> copy;
    if (frames) {
        // Encoding is done on a copy, which leaves the session's own trajectory as the inputs
        // built it.
        copy.reset(static_cast<CTrajectory*>(m_trajectory->CloneForProjection()));
        if (copy != nullptr && copy->GetCount() > 0) {
            copy->Encode(settings.timing);
        }
        m_out << FrameJson(copy.get()) << '\n';
    }
    if (deviceSvg != nullptr) {
        // The calibration's area when there is one, else +-maximum angle.
        DeviceArea area{-settings.maxAngle * kWordsPerDegree, settings.maxAngle * kWordsPerDegree,
                        -settings.maxAngle * kWordsPerDegree, settings.maxAngle * kWordsPerDegree};
        if (m_calibration != nullptr) {
            const std::unique_ptr<CVector3D, void (*)(CVector3D*)> start(m_calibration->GetAreaStart(),
                                                                         [](CVector3D* v) { v->Release(); });
            const std::unique_ptr<CVector3D, void (*)(CVector3D*)> length(m_calibration->GetAreaLength(),
                                                                          [](CVector3D* v) { v->Release(); });
            // Both corners are needed, otherwise the area from the maximum angle stays. A start of
            // -30 and a length of 60 degrees give about -21845 to 21845 words.
            if (start != nullptr && length != nullptr) {
                area = {start->x * kWordsPerDegree, (start->x + length->x) * kWordsPerDegree,
                        start->y * kWordsPerDegree, (start->y + length->y) * kWordsPerDegree};
            }
        }
        std::ofstream file(deviceSvg, std::ios::binary);
        if (!file || !WriteDeviceSvg(copy != nullptr ? *copy : *m_trajectory, area, file)) {
            m_err << "projection: " << deviceSvg << ": the SVG file cannot be written\n";
            // Reported apart from the return value, which speaks only of the trajectory and its
            // copy.
            pictureWritten = false;
        }
    }
    return !frames || copy != nullptr;
}

} // namespace ProjectionTool
