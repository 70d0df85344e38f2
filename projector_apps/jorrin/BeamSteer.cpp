/*
 * Turns mouse offsets into whole steering angles, names the alignment file's backup and caps the
 * search radius, without any state of its own.
 */
#include "projector_apps/jorrin/BeamSteer.h"

namespace Jorrin::BeamSteer {

Angles SteerAngles(Pixel position, Pixel centre, double scaleX, double scaleY, bool fine) {
    const Steering::Degrees offset = Steering::Offset(position, centre, scaleX, scaleY);
    Angles angles{static_cast<int>(offset.x), static_cast<int>(offset.y)};
    // Both steps cut towards zero: an offset of 9.7 degrees becomes 9, and then 1.
    if (fine) {
        angles.theta /= 5;
        angles.phi /= 5;
    }
    return angles;
}

CString BackupPath(const CString& path) {
    const std::string& text = path.str();
    const std::size_t slash = text.find_last_of("\\/");
    const std::size_t dot = text.rfind('.');
    // A dot before the last slash belongs to a folder, so C:\a.b\file becomes C:\a.b\file_copy.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return CString(text + "_copy");
    }
    CString backup;
    backup.Format("%s%s.%s", text.substr(0, dot).c_str(), "_copy", text.substr(dot + 1).c_str());
    return backup;
}

double HoldRadius(double radiusDeg) {
    return radiusDeg > kMaxRadiusDeg ? kMaxRadiusDeg : radiusDeg;
}

} // namespace Jorrin::BeamSteer
