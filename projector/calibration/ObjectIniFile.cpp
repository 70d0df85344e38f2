// The calibration object file: one section per target with "X", "Y" and "Z", and the section
// "ReferencePlane". Saves merge into an existing file; sections of removed targets stay.
#include "projector/calibration/CObject3D.h"
#include "projector/calibration/ProfileValues.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Quorix::Device::Projector::Calibration {
namespace {

constexpr DWORD kValueCapacity = 32;
constexpr const WCHAR* kPlaneSection = u"ReferencePlane";

struct PlaneKey {
    const char* name;
    const WCHAR* wideName;
    const WCHAR* defaultText;
    const char* format;
};

// The keys in file order: origin x, y, z, normal x, y, z, then width, length, rotation angle.
constexpr PlaneKey kPlaneKeys[9] = {
    {"OriginX", u"OriginX", u"0.0", "%.1lf"},
    {"OriginY", u"OriginY", u"0.0", "%.1lf"},
    {"OriginZ", u"OriginZ", u"0.0", "%.1lf"},
    {"NormalX", u"NormalX", u"0.0", "%lg"},
    {"NormalY", u"NormalY", u"0.0", "%lg"},
    {"NormalZ", u"NormalZ", u"1.0", "%lg"},
    {"Width", u"Width", u"0.0", "%.1lf"},
    {"Length", u"Length", u"0.0", "%.1lf"},
    {"RotationAngle", u"RotationAngle", u"0.0", "%.1lf"},
};

// A value that would not fit the reader's buffer would read back cut.
bool WriteValue(const WCHAR* path, const WCHAR* section, const char* key, const std::string& value) {
    return value.size() < kValueCapacity && WriteProfileText(path, section, key, value) != FALSE;
}

} // namespace

BOOL CObject3D::SaveIni(const WCHAR* path) const {
    BOOL result = TRUE;
    for (unsigned i = 0; i < m_count; ++i) {
        const CTarget& target = m_targets[i];
        const WCHAR* section = target.name.data();
        if (HoldsLineBreak(section)) {
            result = FALSE;
            continue;
        }
        // "Z" carries a line break, so each target section ends with an empty line.
        if (!WriteValue(path, section, "X", FormatNumber("%.2lf", target.position.x)) ||
            !WriteValue(path, section, "Y", FormatNumber("%.2lf", target.position.y)) ||
            !WriteValue(path, section, "Z", FormatNumber("%.2lf\r\n", target.position.z))) {
            return FALSE;
        }
    }
    const double plane[9] = {m_planeOrigin.x, m_planeOrigin.y, m_planeOrigin.z,
                             m_planeNormal.x, m_planeNormal.y, m_planeNormal.z,
                             m_planeSize.x,   m_planeSize.y,   m_planeSize.z};
    for (std::size_t k = 0; k < std::size(kPlaneKeys); ++k) {
        if (!WriteValue(path, kPlaneSection, kPlaneKeys[k].name,
                        FormatNumber(kPlaneKeys[k].format, plane[k]))) {
            return FALSE;
        }
    }
    return result;
}

BOOL CObject3D::LoadIni(const WCHAR* path) {
    const std::vector<std::u16string> sections = ReadSectionNames(path);
    if (sections.empty()) {
        return FALSE;
    }
    for (const std::u16string& section : sections) {
        const std::u16string x = ReadProfileText(path, section.c_str(), u"X", u"", kValueCapacity);
        const std::u16string y = ReadProfileText(path, section.c_str(), u"Y", u"", kValueCapacity);
        const std::u16string z = ReadProfileText(path, section.c_str(), u"Z", u"", kValueCapacity);
        if (!x.empty() && !y.empty() && !z.empty()) {
            const double position[3] = {NumberFromText(x), NumberFromText(y), NumberFromText(z)};
            if (std::all_of(std::begin(position), std::end(position),
                            [](double v) { return std::isfinite(v); })) {
                // The name as a target holds it: at most 255 characters.
                const std::u16string name = section.substr(0, CTarget::kNameLength - 1);
                if (!AddTarget(name.c_str(), position[0], position[1], position[2])) {
                    return FALSE;
                }
            }
        }
        if (section != kPlaneSection) {
            continue;
        }
        double plane[9];
        for (std::size_t k = 0; k < std::size(kPlaneKeys); ++k) {
            const double fallback = NumberFromText(kPlaneKeys[k].defaultText);
            plane[k] = ReadProfileNumber(path, kPlaneSection, kPlaneKeys[k].wideName,
                                         kPlaneKeys[k].defaultText, kValueCapacity, fallback);
        }
        m_planeOrigin = Geometry::CVector3D(plane[0], plane[1], plane[2]);
        const Geometry::CVector3D normal(plane[3], plane[4], plane[5]);
        const double length = normal.Length();
        m_planeNormal =
            length != 0.0 && std::isfinite(length) ? normal / length : Geometry::CVector3D(0, 0, 1);
        m_planeSize =
            Geometry::CVector3D(std::max(plane[6], 0.0), std::max(plane[7], 0.0), std::fmod(plane[8], 360.0));
    }
    return TRUE;
}

} // namespace Quorix::Device::Projector::Calibration
