/*
 * Collects the segment origins of one robot pose after another and draws them all as polylines in
 * two square panels side by side. Add copies the origins, so the robot may move on afterwards, but
 * its frames must be up to date at the call. Write changes nothing and can be repeated.
 */
#include "tools/robot/SideViews.h"

#include "robotics/Manipulator.h"

#include <algorithm>
#include <fstream>
#include <limits>

namespace RobotTool {

namespace {

constexpr double kPanel = 400.0; // width and height of one view
constexpr double kMargin = 20.0;

struct View {
    const char* title;
    double Vector::*across;
    double Vector::*up;
};

constexpr View kViews[] = {{"side (x-z)", &Vector::x, &Vector::z}, {"above (x-y)", &Vector::x, &Vector::y}};

} // namespace

void SideViews::Add(const Manipulator& robot) {
    std::vector<Vector> origins;
    for (const Segment* segment : robot.segments) {
        origins.push_back(segment->inPart.GetTranslation());
    }
    m_poses.push_back(origins);
}

// One range over all poses and all three axes gives both panels the same scale, so lengths compare
// across them.
bool SideViews::Write(const std::string& path) const {
    double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
    for (const auto& pose : m_poses) {
        for (const Vector& p : pose) {
            low = std::min({low, p.x, p.y, p.z});
            high = std::max({high, p.x, p.y, p.z});
        }
    }
    // Without poses, or with all points equal on every axis, a span of 1 avoids dividing by zero.
    const double span = high > low ? high - low : 1.0;
    // With coordinates from -500 to 1300 the scale is 360 / 1800 = 0.2. A height of 400 is then
    // drawn at 400 - 20 - 180 = 200, subtracted because y grows downwards in SVG.
    const double scale = (kPanel - 2 * kMargin) / span;
    std::ofstream out(path, std::ios::trunc);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << 2 * kPanel << "\" height=\"" << kPanel
        << "\">\n";
    for (std::size_t v = 0; v < std::size(kViews); ++v) {
        const View& view = kViews[v];
        const double left = static_cast<double>(v) * kPanel;
        out << "<rect x=\"" << left << "\" y=\"0\" width=\"" << kPanel << "\" height=\"" << kPanel
            << "\" fill=\"none\" stroke=\"#999\"/>\n<text x=\"" << left + kMargin << "\" y=\"" << kMargin
            << "\" font-size=\"12\">" << view.title << "</text>\n";
        for (const auto& pose : m_poses) {
            out << "<polyline fill=\"none\" stroke=\"#1565c0\" stroke-width=\"2\" points=\"";
            for (const Vector& p : pose) {
                out << left + kMargin + (p.*view.across - low) * scale << ','
                    << kPanel - kMargin - (p.*view.up - low) * scale << ' ';
            }
            out << "\"/>\n";
        }
    }
    out << "</svg>\n";
    // Flushed first, so that a failure to write buffered text shows in the result.
    out.flush();
    return static_cast<bool>(out);
}

} // namespace RobotTool
