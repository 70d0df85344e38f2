/*
 * Draws a projection and its text labels as SVG, using x and y and dropping z. Each primitive
 * becomes a Shape, a coloured polyline, and its points widen a Box, as do the label positions. The
 * shapes are collected before anything is written, because the view, the background and the stroke
 * width need the finished box. Labels are written last and so lie on top.
 */
#include "tools/projection/ProjectionSvg.h"

#include "platform/text/XmlText.h"
#include "projector/projection/CProjectionEllipse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace ProjectionTool {

namespace {

using Geometry::CVector3D;
using Quorix::Device::Projector::CProjection;
using Quorix::Device::Projector::CProjectionEllipse;
using Quorix::Device::Projector::CProjectionPoint;

constexpr int kStepsPerTurn = 64;

struct Point2 {
    double x;
    double y;
};

struct Shape {
    std::vector<Point2> points; // the polyline; its first point is where tracing begins
    const char* colour;
};

// Reads the red and green bytes of 0xIIRRGGBB; the other two play no part. 0x0F00FF00 gives green,
// and a word with neither red nor green gives grey.
const char* LaserColour(unsigned word) {
    const bool red = ((word >> 16) & 0xFF) != 0;
    const bool green = ((word >> 8) & 0xFF) != 0;
    if (red && green) {
        return "#d0a000";
    }
    if (red) {
        return "#d00000";
    }
    return green ? "#00a000" : "#808080";
}

// An empty result tells the caller to leave the primitive out.
std::vector<Point2> Polyline(const CProjectionPoint& primitive) {
    std::vector<Point2> points;
    if (primitive.PointCount() == 0) {
        return points;
    }
    if (primitive.Kind() == Quorix::Device::Projector::kEllipsePrimitive) {
        const auto& e = static_cast<const CProjectionEllipse&>(primitive);
        // A sweep of zero stands for the full ellipse.
        const double sweep = e.SweepAngle() == 0.0 ? 2 * std::numbers::pi : e.SweepAngle();
        // The sweep is at most a full turn, so the steps stay at 64 per turn.
        const int steps = std::max(
            1, static_cast<int>(std::ceil(kStepsPerTurn * std::fabs(sweep) / (2 * std::numbers::pi))));
        // Includes both ends: a quarter turn takes 64 / 4 = 16 steps and gives 17 points.
        for (int i = 0; i <= steps; ++i) {
            const CVector3D p = e.PointAt(e.StartAngle() + sweep * i / steps);
            points.push_back({p.x, p.y});
        }
    } else {
        CVector3D start;
        CVector3D end;
        primitive.GetStart(start);
        primitive.GetEnd(end);
        points = {{start.x, start.y}, {end.x, end.y}};
    }
    // One infinite or NaN coordinate drops the whole primitive, as it would spoil the box for all
    // the others.
    const bool finite = std::all_of(points.begin(), points.end(),
                                    [](Point2 p) { return std::isfinite(p.x) && std::isfinite(p.y); });
    return finite ? points : std::vector<Point2>{};
}

std::string SvgNumber(double value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 9);
    return std::string(digits, result.ptr);
}

// Bounds of what is drawn. They start inverted, so the first point taken sets all four. Finish is
// called once, after the last Take and before the bounds are used.
struct Box {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    void Take(Point2 p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // Grown by 5 % of its larger side on every side; a unit square about the origin when empty.
    void Finish() {
        // Still inverted means that no point was taken.
        if (minX > maxX) {
            *this = {-0.5, -0.5, 0.5, 0.5};
        }
        const double side = std::max({Width(), Height(), 1e-9});
        const double margin = std::isfinite(side) ? 0.05 * side : 0.0;
        minX -= margin;
        minY -= margin;
        maxX += margin;
        maxY += margin;
    }
    double Width() const { return Finite(maxX - minX); }
    double Height() const { return Finite(maxY - minY); }
    // The difference of two finite bounds can overflow to infinity; the largest double takes its
    // place, so the sizes remain finite.
    static double Finite(double d) { return std::isfinite(d) ? d : std::numeric_limits<double>::max(); }
};

} // namespace

bool WriteProjectionSvg(const CProjection& projection, std::span<const CellLabel> labels, std::ostream& out) {
    std::vector<Shape> shapes;
    Box box;
    for (const CProjectionPoint* p = projection.First(); p != nullptr; p = p->Next()) {
        Shape shape{Polyline(*p), LaserColour(p->Colour())};
        // The starting circle below reads points.front(), so empty shapes must not be collected.
        if (shape.points.empty()) {
            continue;
        }
        std::for_each(shape.points.begin(), shape.points.end(), [&box](Point2 q) { box.Take(q); });
        shapes.push_back(std::move(shape));
    }
    for (const CellLabel& label : labels) {
        // An infinite position would stretch the box without limit.
        if (std::isfinite(label.position.x) && std::isfinite(label.position.y)) {
            box.Take({label.position.x, label.position.y});
        }
    }
    box.Finish();
    // The picture is 1000 units wide and its height follows the box: 110 by 10 gives about 91. For
    // a box wider than high, the stroke comes out 2 units thick.
    const double stroke = std::max(box.Width(), box.Height()) / 500;
    // y is negated so that world y points up in the picture.
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\""
        << SvgNumber(std::clamp(1000 * box.Height() / box.Width(), 1.0, 10000.0)) << "\" viewBox=\""
        << SvgNumber(box.minX) << ' ' << SvgNumber(-box.maxY) << ' ' << SvgNumber(box.Width()) << ' '
        << SvgNumber(box.Height()) << "\">\n"
        << "<rect x=\"" << SvgNumber(box.minX) << "\" y=\"" << SvgNumber(-box.maxY) << "\" width=\""
        << SvgNumber(box.Width()) << "\" height=\"" << SvgNumber(box.Height()) << "\" fill=\"#101010\"/>\n";
    for (const Shape& shape : shapes) {
        out << "<polyline fill=\"none\" stroke=\"" << shape.colour << "\" stroke-width=\""
            << SvgNumber(stroke) << "\" points=\"";
        for (const Point2 q : shape.points) {
            out << SvgNumber(q.x) << ',' << SvgNumber(-q.y) << ' ';
        }
        // The circle marks where tracing begins, in the colour of its shape.
        out << "\"/>\n<circle cx=\"" << SvgNumber(shape.points.front().x) << "\" cy=\""
            << SvgNumber(-shape.points.front().y) << "\" r=\"" << SvgNumber(2 * stroke) << "\" fill=\""
            << shape.colour << "\"/>\n";
    }
    for (const CellLabel& label : labels) {
        // The text is centred on the position's x and escaped, since characters such as < or &
        // would break the markup.
        out << "<text x=\"" << SvgNumber(label.position.x) << "\" y=\"" << SvgNumber(-label.position.y)
            << "\" font-size=\"" << SvgNumber(label.size)
            << "\" font-family=\"monospace\" text-anchor=\"middle\" fill=\"#c0c0c0\">"
            << tvx::XmlEscaped(label.text) << "</text>\n";
    }
    out << "</svg>\n";
    // Flushing first brings errors of buffered output into the result.
    return static_cast<bool>(out.flush());
}

} // namespace ProjectionTool
