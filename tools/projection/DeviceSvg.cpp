/*
 * Draws a trajectory as SVG in three passes over its records: the first finds the bounds, the
 * second writes the steps between neighbouring records, the third writes the lit points.
 * Coordinates stay in angle words, and the stroke, dashes and radii are fractions of the picture's
 * larger side, so the drawing looks alike at any extent. The circles come after the lines and so
 * lie on top of them.
 */
#include "tools/projection/DeviceSvg.h"

#include "tools/projection/TrajectoryJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace ProjectionTool {

namespace {

using Quorix::Device::Projector::CTrajectory;
namespace PointRecord = Quorix::Device::Projector::PointRecord;

// Nine significant digits, independent of the locale, so the decimal separator is always a point
// as SVG needs. The longest result, with sign and three-digit exponent, takes 16 characters and
// fits the buffer.
std::string Number(double value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 9);
    return std::string(digits, result.ptr);
}

// Both bits (0x30) give the mixed colour and 0x20 alone gives red; whatever is left comes out
// green.
const char* LaserColour(BYTE flags) {
    const bool red = (flags & 0x20) != 0;
    const bool green = (flags & 0x10) != 0;
    if (red && green) {
        return "#d0a000";
    }
    return red ? "#d00000" : "#00a000";
}

std::string X(const BYTE* record) {
    return Number(PointRecord::Phi(record));
}

// THETA up: the picture's y runs down.
std::string Y(const BYTE* record) {
    return Number(-PointRecord::Theta(record));
}

} // namespace

bool WriteDeviceSvg(const CTrajectory& trajectory, const DeviceArea& area, std::ostream& out) {
    // Starting from the area keeps its box in view even for an empty trajectory; points outside it
    // only widen the bounds.
    double minX = area.phiLow;
    double maxX = area.phiHigh;
    double minY = area.thetaLow;
    double maxY = area.thetaHigh;
    for (WORD i = 0; i < trajectory.GetCount(); ++i) {
        minX = std::min<double>(minX, PointRecord::Phi(trajectory.Record(i)));
        maxX = std::max<double>(maxX, PointRecord::Phi(trajectory.Record(i)));
        minY = std::min<double>(minY, PointRecord::Theta(trajectory.Record(i)));
        maxY = std::max<double>(maxY, PointRecord::Theta(trajectory.Record(i)));
    }
    // The floor of 1.0 keeps the stroke and margin above zero when the bounds have no extent. A
    // side of 10000 gives a margin of 500 and a stroke of 20.
    const double side = std::max({maxX - minX, maxY - minY, 1.0});
    const double margin = 0.05 * side;
    const double stroke = side / 500.0;
    out << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox=")" << Number(minX - margin) << ' '
        << Number(-maxY - margin) << ' ' << Number(maxX - minX + 2 * margin) << ' '
        << Number(maxY - minY + 2 * margin) << R"(">)" << '\n';
    out << R"(<rect x=")" << Number(area.phiLow) << R"(" y=")" << Number(-area.thetaHigh) << R"(" width=")"
        << Number(area.phiHigh - area.phiLow) << R"(" height=")" << Number(area.thetaHigh - area.thetaLow)
        << R"(" fill="none" stroke="#000000" stroke-width=")" << Number(stroke) << R"("/>)" << '\n';
    // Stops one short of the last record, because each step reads a pair; with no record or just
    // one, no line is written.
    for (WORD i = 0; i + 1 < trajectory.GetCount(); ++i) {
        const BYTE* from = trajectory.Record(i);
        const BYTE* to = trajectory.Record(i + 1);
        // A step takes its colour from the record it ends at; an unlit record at either end makes
        // it a dashed move.
        const bool drawn = IsLit(from) && IsLit(to);
        out << R"(<line x1=")" << X(from) << R"(" y1=")" << Y(from) << R"(" x2=")" << X(to) << R"(" y2=")"
            << Y(to) << R"(" stroke=")" << (drawn ? LaserColour(PointRecord::Flags(to)) : "#909090")
            << R"(" stroke-width=")" << Number(stroke) << '"';
        if (!drawn) {
            out << R"( stroke-dasharray=")" << Number(4 * stroke) << ' ' << Number(3 * stroke) << '"';
        }
        out << "/>\n";
    }
    for (WORD i = 0; i < trajectory.GetCount(); ++i) {
        const BYTE* record = trajectory.Record(i);
        if (!IsLit(record)) {
            continue;
        }
        // The first record has nothing before it to repeat. The ring's radius of four strokes
        // leaves it visible around the two-stroke dot of the point it repeats.
        const bool repeated = i > 0 && PointRecord::Same(record, trajectory.Record(i - 1));
        const char* colour = LaserColour(PointRecord::Flags(record));
        out << R"(<circle cx=")" << X(record) << R"(" cy=")" << Y(record) << R"(" r=")"
            << Number((repeated ? 4 : 2) * stroke) << '"';
        if (repeated) {
            out << R"( fill="none" stroke=")" << colour << R"(" stroke-width=")" << Number(stroke) << '"';
        } else {
            out << R"( fill=")" << colour << '"';
        }
        out << "/>\n";
    }
    out << "</svg>\n";
    return out.good();
}

} // namespace ProjectionTool
