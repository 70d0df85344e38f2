/*
 * Decides from a scan's prototype which point fields to read, sets up a buffer for each, and turns
 * every chunk read into coloured, transformed points. The constructor settles the position kind,
 * the colour source and the scaling limits once per scan. The caller then hands Buffers() to the
 * reader and calls Store after each read, before the next one overwrites the same vectors. Store
 * drops points marked invalid, sorts them into the counters and creates a record only for those it
 * keeps.
 */
#include "pointcloud/brivo/E57ScanPoints.h"

#include "pointcloud/brivo/PointColour.h"

#include <cmath>
#include <limits>
#include <optional>

namespace tvx {
namespace {

// An interval in the units of the delivered point values, after any scaling.
struct Range {
    double minimum;
    double maximum;
};

// The bounds a prototype field declares, when the file writes both, they are finite and the
// maximum is above the minimum. Bounds at the type's extremes are the defaults of unwritten ones.
std::optional<Range> DeclaredRange(const e57::StructureNode& prototype, const char* name) {
    constexpr auto kIntMin = std::numeric_limits<std::int64_t>::min();
    constexpr auto kIntMax = std::numeric_limits<std::int64_t>::max();
    const e57::Node node = prototype.get(name);
    Range range{};
    switch (node.type()) {
    case e57::E57_INTEGER: {
        const e57::IntegerNode n(node);
        // One open end is enough to reject the bounds, because no width can be computed from them.
        if (n.minimum() == kIntMin || n.maximum() == kIntMax) {
            return std::nullopt;
        }
        range = {static_cast<double>(n.minimum()), static_cast<double>(n.maximum())};
        break;
    }
    case e57::E57_SCALED_INTEGER: {
        const e57::ScaledIntegerNode n(node);
        if (n.minimum() == kIntMin || n.maximum() == kIntMax) {
            return std::nullopt;
        }
        // The raw bounds are tested above but the scaled ones returned, to match the scaled point
        // values: raw 0 to 1000 with scale 0.001 and offset 0 gives 0 to 1.
        range = {n.scaledMinimum(), n.scaledMaximum()};
        break;
    }
    case e57::E57_FLOAT: {
        const e57::FloatNode n(node);
        // lowest() is the most negative double; min() would be the smallest positive normal one
        // and would not match an unwritten bound.
        if (n.minimum() == std::numeric_limits<double>::lowest() ||
            n.maximum() == std::numeric_limits<double>::max()) {
            return std::nullopt;
        }
        range = {n.minimum(), n.maximum()};
        break;
    }
    default:
        return std::nullopt;
    }
    // Equal bounds such as 5 and 5 are rejected too, since their width of zero cannot scale
    // anything.
    if (!std::isfinite(range.minimum) || !std::isfinite(range.maximum) || !(range.maximum > range.minimum)) {
        return std::nullopt;
    }
    return range;
}

} // namespace

template <class T>
void E57ScanPoints::addBuffer(e57::ImageFile& file, const e57::StructureNode& prototype, const char* name,
                              std::vector<T>& into) {
    // Sized before its address is taken: the buffer entry keeps a raw pointer, so the vector must
    // not be resized or reassigned while reading goes on.
    into.assign(kChunkSize, T{});
    // Scaling is requested only for scaled integer fields; other fields are just converted to the
    // element type of the vector.
    const bool scaled = prototype.get(name).type() == e57::E57_SCALED_INTEGER;
    m_buffers.emplace_back(file, name, into.data(), kChunkSize, true, scaled, sizeof(T));
}

E57ScanPoints::E57ScanPoints(e57::ImageFile& file, const e57::StructureNode& scan,
                             const tvxE57DataHeader& header, const tvxE57FileNames& names) {
    const e57::CompressedVectorNode points(scan.get("points"));
    const e57::StructureNode prototype(points.prototype());

    // Cartesian coordinates win when the prototype offers both kinds, and the spherical ones are
    // then not read.
    if (prototype.isDefined("cartesianX")) {
        m_position = Position::cartesian;
        addBuffer(file, prototype, "cartesianX", m_position0);
        addBuffer(file, prototype, "cartesianY", m_position1);
        addBuffer(file, prototype, "cartesianZ", m_position2);
        if (prototype.isDefined("cartesianInvalidState")) {
            m_hasPositionState = true;
            addBuffer(file, prototype, "cartesianInvalidState", m_positionState);
        }
    } else if (prototype.isDefined("sphericalRange")) {
        // The three position vectors now hold range, azimuth and elevation, the order in which
        // Store passes them to SphericalToCartesian.
        m_position = Position::spherical;
        addBuffer(file, prototype, "sphericalRange", m_position0);
        addBuffer(file, prototype, "sphericalAzimuth", m_position1);
        addBuffer(file, prototype, "sphericalElevation", m_position2);
        // A spherical scan's own invalid state decides; files without it may carry the Cartesian one.
        for (const char* state : {"sphericalInvalidState", "cartesianInvalidState"}) {
            if (prototype.isDefined(state)) {
                m_hasPositionState = true;
                addBuffer(file, prototype, state, m_positionState);
                break;
            }
        }
    }

    const bool hasIntensity = prototype.isDefined("intensity");
    const bool hasColour = prototype.isDefined("colorRed");
    // With both fields present colour is used, unless the option equals 1; intensity alone is used
    // whatever the option says.
    if (hasIntensity && (!hasColour || names.Option(tvxE57FileNames::kPreferIntensity) == 1)) {
        m_attribute = Attribute::intensity;
    } else if (hasColour) {
        m_attribute = Attribute::colour;
    }
    m_squareRoot = names.Option(tvxE57FileNames::kSquareRootIntensity) == 1;

    if (m_attribute == Attribute::colour) {
        const auto& limits = header.m_colorLimits;
        const Range fromHeader[3] = {{limits.redMinimum, limits.redMaximum},
                                     {limits.greenMinimum, limits.greenMaximum},
                                     {limits.blueMinimum, limits.blueMaximum}};
        const char* const channels[3] = {"colorRed", "colorGreen", "colorBlue"};
        const bool fileHasLimits = scan.isDefined("colorLimits");
        for (int c = 0; c < 3; ++c) {
            Range range = fromHeader[c];
            // Limits written in the scan take precedence, then the field's declared bounds, then
            // the header's defaults. For example, a field declared 0 to 65535 without colorLimits
            // gets minimum 0 and range 65535.
            if (!fileHasLimits) {
                range = DeclaredRange(prototype, channels[c]).value_or(range);
            }
            m_minimum[c] = range.minimum;
            m_range[c] = range.maximum - range.minimum;
            // Keeps the width positive for the scaling: limits of 255 and 255 give a range of 1.
            // The negated test also catches NaN.
            if (!(m_range[c] > 0)) {
                m_range[c] = 1;
            }
        }
        addBuffer(file, prototype, "colorRed", m_value0);
        addBuffer(file, prototype, "colorGreen", m_value1);
        addBuffer(file, prototype, "colorBlue", m_value2);
        if (prototype.isDefined("isColorInvalid")) {
            m_hasAttributeInvalid = true;
            addBuffer(file, prototype, "isColorInvalid", m_attributeInvalid);
        }
    } else if (m_attribute == Attribute::intensity) {
        Range range{header.m_intensityLimits.intensityMinimum, header.m_intensityLimits.intensityMaximum};
        if (!scan.isDefined("intensityLimits")) {
            range = DeclaredRange(prototype, "intensity").value_or(range);
        }
        m_minimum[0] = range.minimum;
        m_range[0] = range.maximum - range.minimum;
        // Tested before any buffer is added, so an unusable intensity field is not read at all. A
        // colour channel in the same position gets a width of 1 instead.
        if (!(m_range[0] > 0)) {
            m_attribute = Attribute::none; // no usable range: the scan's points stay white
        } else {
            addBuffer(file, prototype, "intensity", m_value0);
            if (prototype.isDefined("isIntensityInvalid")) {
                m_hasAttributeInvalid = true;
                addBuffer(file, prototype, "isIntensityInvalid", m_attributeInvalid);
            }
        }
    }
}

// Reports the choice made in the constructor, so intensity given up for lack of a range comes out
// as kNoColor.
LONG E57ScanPoints::ColorMode() const {
    switch (m_attribute) {
    case Attribute::colour:
        return tvxE57DataHeader::kColor;
    case Attribute::intensity:
        return tvxE57DataHeader::kIntensity;
    default:
        return tvxE57DataHeader::kNoColor;
    }
}

// Handles the first n entries of each buffer, which the preceding read must have filled; n cannot
// exceed kChunkSize, the capacity given to every buffer.
void E57ScanPoints::Store(std::size_t n, const ScanTransform& transform, ScanRecordWriter& scan,
                          ConversionCounters& counters) {
    if (m_position == Position::none) {
        return; // nothing to place: every point is dropped without counting
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (m_hasPositionState) {
            const std::int64_t state = m_positionState[i];
            // For spherical positions any non-zero state counts under invalidState2, so a state of
            // 1 lands there and not in invalidState1 as it does for Cartesian ones.
            if (m_position == Position::spherical && state != 0) {
                ++counters.invalidState2;
                continue;
            }
            if (state != 0) {
                // The conditional yields the counter itself, so the increment changes exactly one
                // of the three.
                ++(state == 1   ? counters.invalidState1
                   : state == 2 ? counters.invalidState2
                                : counters.otherInvalidState);
                continue;
            }
        }
        // Counts by position alone: a point skipped just below for its colour or intensity flag is
        // included.
        ++counters.valid;
        if (m_hasAttributeInvalid && m_attributeInvalid[i] != 0) {
            continue;
        }
        double x = m_position0[i], y = m_position1[i], z = m_position2[i];
        if (m_position == Position::spherical) {
            // Converted first, because the scan's transform works on Cartesian coordinates.
            const CartesianPoint p = SphericalToCartesian(x, y, z);
            x = p.x, y = p.y, z = p.z;
        }
        // White stays in place when the scan has no usable colour source.
        BYTE red = 255, green = 255, blue = 255;
        if (m_attribute == Attribute::colour) {
            red = ColourChannel(m_value0[i], m_minimum[0], m_range[0]);
            green = ColourChannel(m_value1[i], m_minimum[1], m_range[1]);
            blue = ColourChannel(m_value2[i], m_minimum[2], m_range[2]);
        } else if (m_attribute == Attribute::intensity) {
            red = green = blue = IntensityGrey(m_value0[i], m_minimum[0], m_range[0], m_squareRoot);
        }
        // The record is requested only after all the checks, so a dropped point leaves no empty
        // one behind.
        TransformPoint(x, y, z, red, green, blue, transform, *scan.NewPoint());
    }
}

} // namespace tvx
