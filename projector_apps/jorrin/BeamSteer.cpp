#include "projector_apps/jorrin/BeamSteer.h"

#include <algorithm>

namespace Jorrin::BeamSteer {

Angles SteerAngles(Pixel position, Pixel centre, double scaleX, double scaleY, bool fine) {
    Angles angles{static_cast<int>((position.x - centre.x) * scaleX),
                  static_cast<int>((position.y - centre.y) * scaleY)};
    if (fine) {
        angles.theta /= 5;
        angles.phi /= 5;
    }
    return angles;
}

Area Layout(Pixel templateTopLeft, int clientWidth, int clientHeight) {
    Area area{templateTopLeft.x, templateTopLeft.y + kAreaDrop, 0, 0};
    area.width = std::max(0, clientWidth - kRightGap - area.left);
    area.height = std::max(0, clientHeight - area.top);
    return area;
}

CString BackupPath(const CString& path) {
    const std::string& text = path.str();
    const std::size_t slash = text.find_last_of("\\/");
    const std::size_t dot = text.rfind('.');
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
