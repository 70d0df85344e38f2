/*
 * Turns the plies of a pattern into SVG text in two passes. The first converts each point to the
 * coordinates it is drawn at, a beam angle when there is a scene or plain X and Y otherwise, and
 * widens the bounds as it goes. The second can then size the view box, margin and dots from those
 * bounds before it writes a line and dots for each ply.
 */
#include "sim/laserguide/PatternSvg.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string_view>

namespace tvx::sim::laserguide {
namespace {

// Four fixed decimals, never an exponent: 0.33 becomes "0.3300".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// Appends the pieces one by one (g++ 12 warns falsely on chained string sums).
void add(std::string& out, std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces) {
        out += piece;
    }
}

} // namespace

std::string PatternSvg(const std::vector<std::vector<std::array<double, 3>>>& plies,
                       const Scene* registered) {
    struct Drawn {
        double x, y;
        bool outside;
    };
    std::vector<std::vector<Drawn>> drawn;
    double low[2] = {-kFieldDeg, -kFieldDeg};
    double high[2] = {kFieldDeg, kFieldDeg};
    // Without a scene the bounds start inverted, so the first point sets both ends. With one they
    // start at the whole field and can only grow, which keeps the field visible however small the
    // pattern is.
    if (registered == nullptr) {
        low[0] = low[1] = std::numeric_limits<double>::max();
        high[0] = high[1] = std::numeric_limits<double>::lowest();
    }
    for (const auto& ply : plies) {
        drawn.emplace_back();
        for (const auto& p : ply) {
            Drawn d{p[0], p[1], false};
            if (registered != nullptr) {
                const Beam beam = registered->BeamOf(p);
                d = {beam.x, beam.y, !InField(beam)};
            }
            low[0] = std::min(low[0], d.x);
            low[1] = std::min(low[1], d.y);
            high[0] = std::max(high[0], d.x);
            high[1] = std::max(high[1], d.y);
            drawn.back().push_back(d);
        }
    }
    // Still inverted means there was no point at all; a box from -1 to 1 stands in, so the sizes
    // below stay finite.
    if (low[0] > high[0]) {
        low[0] = low[1] = -1.0;
        high[0] = high[1] = 1.0;
    }
    // Five percent of the longer side, taken as at least 1 so that a single point still gets a box
    // with an area. The bare field of 60 degrees gives a margin of 3, a width of 66 and a dot
    // radius of 0.33.
    const double margin = std::max({high[0] - low[0], high[1] - low[1], 1.0}) * 0.05;
    const double width = high[0] - low[0] + 2 * margin;
    const double height = high[1] - low[1] + 2 * margin;
    const double dot = std::max(width, height) / 200.0;
    // y grows upwards in the picture: the view box is flipped by the group's transform.
    std::string svg;
    // The flip puts the highest y at the top as -high, so the box starts there: -30 - 3 = -33 for
    // the bare field. The views passed to add point into temporaries of number(), which live until
    // the call ends.
    add(svg, {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"", number(low[0] - margin), " ",
              number(-high[1] - margin), " ", number(width), " ", number(height), "\">\n"});
    svg += registered != nullptr ? "<title>beam, degrees</title>\n" : "<title>X-Y, not registered</title>\n";
    add(svg, {"<g transform=\"scale(1,-1)\" stroke-width=\"", number(dot / 2), "\">\n"});
    if (registered != nullptr) {
        // These literals are kFieldDeg written out and have to change together with it.
        svg += "<rect x=\"-30\" y=\"-30\" width=\"60\" height=\"60\" fill=\"none\" stroke=\"gray\"/>\n";
    }
    for (const auto& ply : drawn) {
        // A ply of one point has no line and shows as a dot alone.
        if (ply.size() > 1) {
            svg += "<polyline fill=\"none\" stroke=\"green\" points=\"";
            for (const Drawn& d : ply) {
                add(svg, {number(d.x), ",", number(d.y), " "});
            }
            svg += "\"/>\n";
        }
        // Dots follow their ply's line because SVG paints later elements on top.
        for (const Drawn& d : ply) {
            add(svg, {"<circle cx=\"", number(d.x), "\" cy=\"", number(d.y), "\" r=\"", number(dot),
                      "\" fill=\"", d.outside ? "red" : "green", "\"/>\n"});
        }
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

} // namespace tvx::sim::laserguide
