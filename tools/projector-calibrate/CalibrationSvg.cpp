/*
 * Writes a calibration as an SVG document, piece by piece, to the caller's stream. X and Y turn
 * device angles into picture coordinates, so the area's rectangle, the circles, the crosses and
 * the residual lines share one scale. For each target the predicted angles come from WorldToAngles
 * and the measured ones from its tracking record, and either mark can appear without the other.
 * The stream is not tested between the writes; its state after the closing tag is the result.
 */
#include "tools/projector-calibrate/CalibrationSvg.h"

#include "platform/text/XmlText.h"
#include "platform/win32/PrintfFormat.h"
#include "platform/win32/TextConversion.h"

#include <cmath>
#include <memory>

namespace CalibrateTool {
namespace {

using namespace Quorix::Device::Projector;

constexpr double kScale = 10.0; // pixels per device degree
constexpr double kMargin = 5.0; // degrees around the area
// A residual of 0.01 degrees would be 0.1 pixels long at kScale; times 100 it is 10 pixels.
constexpr double kResidualScale = 100.0;

// SVG coordinates of a device angle pair: THETA grows upwards.
double X(double phi) {
    return phi * kScale;
}
// SVG's y grows downwards, hence the minus: a THETA of 20 lands at y = -200, above a THETA of 0.
double Y(double theta) {
    return -theta * kScale;
}

} // namespace

bool WriteCalibrationSvg(const CCalibration& calibration, bool residuals, std::ostream& out) {
    // The deleters call Release, since the vectors are given back that way and not with delete.
    const std::unique_ptr<Geometry::CVector3D, void (*)(Geometry::CVector3D*)> start(
        calibration.GetAreaStart(), [](Geometry::CVector3D* v) { v->Release(); });
    const std::unique_ptr<Geometry::CVector3D, void (*)(Geometry::CVector3D*)> length(
        calibration.GetAreaLength(), [](Geometry::CVector3D* v) { v->Release(); });
    // The top is the largest THETA, because Y makes it the smallest y, where the viewBox begins. A
    // start of -40 and a length of 80 give a top of 45, y = -450, and a height of 90 degrees or
    // 900 pixels.
    const double left = start->x - kMargin, top = start->y + length->y + kMargin;
    const double width = length->x + 2 * kMargin, height = length->y + 2 * kMargin;
    out << tvx::FormatPrintf("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"%.3f %.3f %.3f %.3f\">\n",
                             X(left), Y(top), width * kScale, height * kScale);
    out << tvx::FormatPrintf("<rect x=\"%.3f\" y=\"%.3f\" width=\"%.3f\" height=\"%.3f\" fill=\"none\" "
                             "stroke=\"gray\"/>\n",
                             X(start->x), Y(start->y + length->y), length->x * kScale, length->y * kScale);
    if (residuals) {
        out << tvx::FormatPrintf("<text x=\"%.3f\" y=\"%.3f\" font-size=\"12\">residuals (measured to "
                                 "predicted) drawn %g times longer</text>\n",
                                 X(left) + 6, Y(top) + 16, kResidualScale);
    }
    for (const Calibration::CTarget& point : calibration.Points()) {
        double angles[2];
        calibration.WorldToAngles(point.position, angles);
        // Escaped because a name with & or < would break the XML.
        const std::string name = tvx::XmlEscaped(tvx::Utf16ToUtf8(point.name.data()));
        if (std::isfinite(angles[0]) && std::isfinite(angles[1])) {
            const double x = X(angles[0]), y = Y(angles[1]);
            out << tvx::FormatPrintf(
                "<circle cx=\"%.3f\" cy=\"%.3f\" r=\"4\" fill=\"none\" stroke=\"blue\"/>\n", x, y);
            out << tvx::FormatPrintf("<text x=\"%.3f\" y=\"%.3f\" font-size=\"10\">", x + 6, y - 6) << name
                << "</text>\n";
        }
        if (CCalibration::IsMeasured(point.tracking)) {
            const double phi = point.tracking.GetPhi(), theta = point.tracking.GetTheta();
            const double x = X(phi), y = Y(theta);
            out << tvx::FormatPrintf(
                "<path d=\"M %.3f %.3f L %.3f %.3f M %.3f %.3f L %.3f %.3f\" stroke=\"red\"/>\n", x - 4,
                y - 4, x + 4, y + 4, x - 4, y + 4, x + 4, y - 4);
            // The line needs both ends. With PHI measured at 10 and predicted at 10.02, it runs
            // from 10 to 10 + 100 * 0.02 = 12, which is 20 pixels to the right.
            if (residuals && std::isfinite(angles[0]) && std::isfinite(angles[1])) {
                out << tvx::FormatPrintf("<line x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\" "
                                         "stroke=\"green\"/>\n",
                                         x, y, X(phi + kResidualScale * (angles[0] - phi)),
                                         Y(theta + kResidualScale * (angles[1] - theta)));
            }
        }
    }
    out << "</svg>\n";
    return out.good();
}

} // namespace CalibrateTool
