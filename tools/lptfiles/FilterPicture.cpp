/*
 * Draws point lists as an SVG picture with one panel for each pair, the list before and after
 * filtering laid over each other. Add collects the panels; Write arranges them in rows, scales
 * each by its own points, builds the whole text in memory and writes it at the end. Only x and y
 * are drawn, and points where either is not finite are left out of the box, the lines and the dots
 * alike.
 */
#include "tools/lptfiles/FilterPicture.h"

#include "platform/text/XmlText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

namespace LptFilesTool {
namespace {

constexpr double kPanel = 320.0; // the side of a panel, px
constexpr double kMargin = 20.0; // inside a panel, px
constexpr double kLabel = 18.0;  // the label's line above the drawing, px
constexpr int kPerRow = 3;

// Starts inside out, so the first finite point sets all four sides.
struct Box {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    void Add(const Vector& p) {
        if (std::isfinite(p.x) && std::isfinite(p.y)) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
};

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Appends ` name="value"`.
void Attribute(std::string& out, const char* name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += Number(value);
    out += '"';
}

} // namespace

void FilterPicture::Add(const std::string& label, std::vector<Vector> before, std::vector<Vector> after) {
    m_panels.push_back({label, std::move(before), std::move(after)});
}

bool FilterPicture::Write(const std::string& path) const {
    const int count = static_cast<int>(m_panels.size());
    // No panels still give one empty cell of 320 by 320. The row count rounds up: 4 panels give (4
    // + 2) / 3 = 2 rows.
    const int columns = std::max(1, std::min(count, kPerRow));
    const int rows = std::max(1, (count + kPerRow - 1) / kPerRow);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    Attribute(svg, "width", columns * kPanel);
    Attribute(svg, "height", rows * kPanel);
    svg += " font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" "
           "fill=\"white\"/>\n";
    for (int i = 0; i < count; ++i) {
        const Panel& panel = m_panels[static_cast<std::size_t>(i)];
        const double left = (i % kPerRow) * kPanel;
        const double top = (i / kPerRow) * kPanel;
        // Measured on the points before alone, and used for both lines, so they share one scale
        // and origin and can be compared.
        Box box;
        for (const Vector& p : panel.before) {
            box.Add(p);
        }
        // The larger side sets the scale for both axes, which keeps the shape undistorted. The
        // drawing has 320 - 40 - 18 = 262 px, so a box of 10 by 4 gets 26.2 px a unit. The 1e-9
        // prevents a division by zero when all points coincide.
        const double span = std::max({box.maxX - box.minX, box.maxY - box.minY, 1e-9});
        const double scale = (kPanel - 2 * kMargin - kLabel) / span;
        // x to the right, y up.
        const auto xOf = [&](const Vector& p) { return left + kMargin + (p.x - box.minX) * scale; };
        // SVG counts y downwards, hence the subtraction. The lowest point lies 300 px below the
        // panel's top and the highest no nearer than 38, clear of the label at 20.
        const auto yOf = [&](const Vector& p) { return top + kPanel - kMargin - (p.y - box.minY) * scale; };
        const auto polyline = [&](const std::vector<Vector>& points, const char* style) {
            std::string out = "<polyline fill=\"none\" ";
            out += style;
            out += " points=\"";
            for (const Vector& p : points) {
                if (std::isfinite(p.x) && std::isfinite(p.y)) {
                    out += Number(xOf(p));
                    out += ',';
                    out += Number(yOf(p));
                    out += ' ';
                }
            }
            return out + "\"/>\n";
        };
        svg += "<rect";
        Attribute(svg, "x", left + 1);
        Attribute(svg, "y", top + 1);
        Attribute(svg, "width", kPanel - 2);
        Attribute(svg, "height", kPanel - 2);
        svg += " fill=\"none\" stroke=\"#ccc\"/>\n<text";
        Attribute(svg, "x", left + kMargin);
        Attribute(svg, "y", top + kMargin);
        svg += ">";
        // Escaped because a label with < or & would break the XML.
        svg += tvx::XmlEscaped(panel.label);
        svg += "</text>\n";
        // SVG paints in document order, so the thin black line must follow the thick grey one to
        // stay visible.
        svg += polyline(panel.before, "stroke=\"#aaa\" stroke-width=\"3\"");
        svg += polyline(panel.after, "stroke=\"black\" stroke-width=\"1\"");
        for (const Vector& p : panel.after) {
            if (std::isfinite(p.x) && std::isfinite(p.y)) {
                svg += "<circle";
                Attribute(svg, "cx", xOf(p));
                Attribute(svg, "cy", yOf(p));
                svg += " r=\"2.5\"/>\n";
            }
        }
    }
    svg += "</svg>\n";
    std::ofstream out(path, std::ios::binary);
    out << svg;
    // A stream keeps its failure state, so this one test covers opening, writing and flushing.
    return static_cast<bool>(out.flush());
}

} // namespace LptFilesTool
