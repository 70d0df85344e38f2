// The calibration file: one section per measured point (its position, angles and search settings)
// and the section "Calibration" (scaling, pose, projector position, residuals and area). Saves merge
// into an existing file, so keys not written stay.
#include "projector/calibration/CCalibration.h"
#include "projector/calibration/ProfileValues.h"

#include "platform/win32/LastError.h"
#include "platform/win32/PrintfFormat.h"
#include "platform/win32/WinBase.h"
#include "platform/win32/WinError.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace Quorix::Device::Projector {
namespace {

using Calibration::FormatNumber;
using Calibration::ReadProfileNumber;
using Calibration::WriteProfileText;

constexpr DWORD kValueCapacity = 128;
constexpr const WCHAR* kSection = u"Calibration";
// Serves as the default for a missing angle key, so a value counts as an angle only when it is
// greater than this.
constexpr double kNoAngle = -32768.0;
// pi / 4 radians is 45 degrees. Divided by a scale factor in radians per device degree, it gives
// the device degrees that make up this angle.
constexpr double kQuarterTurn = std::numbers::pi / 4.0;

// Save writes with the narrow keys and Load reads with the wide ones below, so both tables must
// hold the same names in the same places.
constexpr const char* kRotationKeys[3][3] = {
    {"R00", "R01", "R02"}, {"R10", "R11", "R12"}, {"R20", "R21", "R22"}};
constexpr const WCHAR* kRotationWideKeys[3][3] = {
    {u"R00", u"R01", u"R02"}, {u"R10", u"R11", u"R12"}, {u"R20", u"R21", u"R22"}};

struct AxisKeys {
    const WCHAR* start;
    const WCHAR* length;
};
// Index 0 is phi and 1 is theta, the order in which Load fills x and y of the area. The names must
// match those Save writes.
constexpr AxisKeys kAxisKeys[2] = {{u"PhiStart", u"PhiLength"}, {u"ThetaStart", u"ThetaLength"}};

// Writes one key after another and remembers whether all succeeded; the first failure ends the run.
class KeyWriter {
public:
    KeyWriter(const WCHAR* path, const WCHAR* section) : m_path(path), m_section(section) {}

    KeyWriter& Write(const char* key, const std::string& value) {
        m_ok = m_ok && WriteProfileText(m_path, m_section, key, value) != FALSE;
        return *this;
    }
    // %g keeps six significant digits: 1234.5678 is stored as 1234.57, so a reloaded value can
    // differ slightly from the one in memory.
    KeyWriter& Number(const char* key, double value) { return Write(key, FormatNumber("%g", value)); }
    bool Ok() const { return m_ok; }

private:
    // Both pointers are kept without a copy, so the path and section text must outlive the writer.
    const WCHAR* m_path;
    const WCHAR* m_section;
    bool m_ok = true;
};

// 40 < v < 50 device degrees per eighth turn give the factor; anything else the default.
double ScalingFromFile(double quarterTurnDegrees) {
    // Both limits are exclusive. 45 gives pi / 180, while 40, 50 or a value that is not a number
    // gives the default.
    return quarterTurnDegrees > 40.0 && quarterTurnDegrees < 50.0
               ? std::numbers::pi / (4.0 * quarterTurnDegrees)
               : CCalibration::kDefaultScaling;
}

// Clamps first, because converting a double beyond the range of float is undefined; 1e300 becomes
// 1e6. fmin passes over an operand that is not a number, so such a value also ends as 1e6.
float ToFloatDegrees(double degrees) {
    constexpr double kLimit = 1.0e6;
    return static_cast<float>(std::fmax(-kLimit, std::fmin(kLimit, degrees)));
}

} // namespace

BOOL CCalibration::Save(const WCHAR* path) {
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Without a measured point the save is refused before anything is written, so an existing file
    // stays as it was.
    if (GetMeasuredPointCount() == 0) {
        return FALSE;
    }
    BOOL result = TRUE;
    for (const Calibration::CTarget& point : m_points) {
        if (!IsMeasured(point.tracking)) {
            continue;
        }
        const WCHAR* section = point.name.data();
        // A line break would split the section header in the file. Such a point is left out and
        // the others are still saved, but the result becomes FALSE.
        if (Calibration::HoldsLineBreak(section)) {
            result = FALSE;
            continue;
        }
        KeyWriter keys(path, section);
        keys.Number("X", point.position.x)
            .Number("Y", point.position.y)
            .Number("Z", point.position.z)
            .Number("Phi", point.tracking.GetPhi())
            .Number("Theta", point.tracking.GetTheta())
            .Number("SearchRadius", point.tracking.GetSearchRadius())
            .Write("DetectionThreshold",
                   tvx::FormatPrintf("%u", static_cast<unsigned>(point.tracking.GetFilter())));
        // A failed write ends the save at once. Sections written before it stay in the file, and
        // the section "Calibration" is not reached.
        if (!keys.Ok()) {
            return FALSE;
        }
    }
    KeyWriter keys(path, kSection);
    if (m_fitScaling == 1) {
        // The factors are stored as the device degrees that make up 45 degrees: pi / 180 is
        // written as 45.000000, and ScalingFromFile turns it back.
        keys.Write("Scaling", "1")
            .Write("ScalingPhi", FormatNumber("%f", kQuarterTurn / m_scalePhi))
            .Write("ScalingTheta", FormatNumber("%f", kQuarterTurn / m_scaleTheta));
    }
    for (int row = 0; row < 3; ++row) {
        const Geometry::CVector3D& r = m_rotation.row(row);
        keys.Number(kRotationKeys[row][0], r.x)
            .Number(kRotationKeys[row][1], r.y)
            .Number(kRotationKeys[row][2], r.z);
    }
    // The projector sits where rotation * p + translation is zero, and the transpose of a rotation
    // is its inverse. With no rotation and a translation of (0, 0, -2000), its z is 2000. Load
    // does not read P0 to P2 or the two errors.
    const Geometry::CVector3D position = -(m_rotation.transposed() * m_translation);
    keys.Number("T0", m_translation.x)
        .Number("T1", m_translation.y)
        .Number("T2", m_translation.z)
        .Number("P0", position.x)
        .Number("P1", position.y)
        .Number("P2", position.z)
        .Number("ErrorMean", GetMeanError() * 1000.0)
        .Number("ErrorMax", GetMaxError() * 1000.0)
        .Number("PhiStart", m_areaStart.x)
        .Number("PhiLength", m_areaLength.x)
        .Number("ThetaStart", m_areaStart.y)
        .Number("ThetaLength", m_areaLength.y)
        .Number("ProjectionOffset", m_areaStart.z)
        .Number("ProjectionLength", m_areaLength.z);
    return keys.Ok() ? result : FALSE;
}

// Fails only for a null path or a file without sections; keys that are missing take defaults.
BOOL CCalibration::Load(const WCHAR* path) {
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::vector<std::u16string> sections = Calibration::ReadSectionNames(path);
    if (sections.empty()) {
        return FALSE;
    }
    // Visits every section, "Calibration" included, and drops the record when no point has that
    // name. Points without a section keep the tracking they had.
    for (const std::u16string& section : sections) {
        const WCHAR* name = section.c_str();
        Tracking::CPoint record;
        const double phi = ReadProfileNumber(path, name, u"Phi", u"-32768", kValueCapacity, kNoAngle);
        if (phi > kNoAngle) {
            record.SetPhi(ToFloatDegrees(phi));
            const double theta = ReadProfileNumber(path, name, u"Theta", u"-32768", kValueCapacity, kNoAngle);
            if (theta > kNoAngle) {
                record.SetTheta(ToFloatDegrees(theta));
                // Set only when both angles are present; with Phi alone the status stays that of a
                // new record.
                record.SetStatus(0x04);
            }
        }
        record.SetSearchRadius(
            ToFloatDegrees(ReadProfileNumber(path, name, u"SearchRadius", u"0.5", kValueCapacity, 0.5)));
        record.SetFilter(static_cast<BYTE>(GetPrivateProfileIntW(name, u"DetectionThreshold", 0, path)));
        if (Calibration::CTarget* point = FindFirst(name)) {
            // Replaces the whole record, so a section without angles removes an earlier
            // measurement of that point.
            point->tracking = record;
        }
    }
    m_fitScaling = GetPrivateProfileIntW(kSection, u"Scaling", 0, path) == 1 ? 1 : 0;
    // Reset first, so factors from an earlier fit or load do not survive a file without scaling.
    m_scalePhi = m_scaleTheta = kDefaultScaling;
    if (m_fitScaling == 1) {
        m_scalePhi =
            ScalingFromFile(ReadProfileNumber(path, kSection, u"ScalingPhi", u"45", kValueCapacity, 45.0));
        m_scaleTheta =
            ScalingFromFile(ReadProfileNumber(path, kSection, u"ScalingTheta", u"45", kValueCapacity, 45.0));
    }
    Geometry::CVector3D rows[3];
    for (int row = 0; row < 3; ++row) {
        double values[3];
        for (int column = 0; column < 3; ++column) {
            const double identity = row == column ? 1.0 : 0.0;
            values[column] = ReadProfileNumber(path, kSection, kRotationWideKeys[row][column],
                                               identity == 1.0 ? u"1.0" : u"0.0", kValueCapacity, identity);
        }
        rows[row] = Geometry::CVector3D(values[0], values[1], values[2]);
    }
    m_rotation = Geometry::CRotation3D(Geometry::CMatrix3Dx3D(rows[0], rows[1], rows[2]));
    // With the default T2 of -2000 and no rotation, Project places the world origin at a distance
    // of 2000.
    m_translation =
        Geometry::CVector3D(ReadProfileNumber(path, kSection, u"T0", u"0.0", kValueCapacity, 0.0),
                            ReadProfileNumber(path, kSection, u"T1", u"0.0", kValueCapacity, 0.0),
                            ReadProfileNumber(path, kSection, u"T2", u"-2000.0", kValueCapacity, -2000.0));
    const double a = m_maxAngle;
    double starts[2];
    double lengths[2];
    for (int axis = 0; axis < 2; ++axis) {
        const double start =
            ReadProfileNumber(path, kSection, kAxisKeys[axis].start, u"-360.0", kValueCapacity, -360.0);
        starts[axis] = std::max(start, -a);
        const double length =
            ReadProfileNumber(path, kSection, kAxisKeys[axis].length, u"360.0", kValueCapacity, 360.0);
        // With a maximum angle of 42, the defaults -360 and 360 become a start of -42 and, since
        // -42 + 360 exceeds 42, a length of 84: the full range from -42 to 42.
        lengths[axis] = length < 0.0 || starts[axis] + length > a ? 2.0 * a : length;
    }
    const double offset = ReadProfileNumber(path, kSection, u"ProjectionOffset", u"0", kValueCapacity, 0.0);
    const double depth = ReadProfileNumber(path, kSection, u"ProjectionLength", u"0", kValueCapacity, 0.0);
    // Only a positive offset or depth replaces the current value; a missing key reads as 0 and
    // changes nothing.
    m_areaStart = Geometry::CVector3D(starts[0], starts[1], offset > 0.0 ? offset : m_areaStart.z);
    m_areaLength = Geometry::CVector3D(lengths[0], lengths[1], depth > 0.0 ? depth : m_areaLength.z);
    return TRUE;
}

} // namespace Quorix::Device::Projector
