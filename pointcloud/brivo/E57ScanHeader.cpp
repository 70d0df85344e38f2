/*
 * Copies the descriptive elements of one scan from the E57 tree into the flat data header. Each
 * optional element is tested before it is read, and an absent one leaves its header field
 * untouched. Once a group such as the bounds exists, its main children are read without a test, so
 * an incomplete group raises an exception and ends the read. Limits may be stored as integers,
 * scaled integers or floats and therefore go through ReadLimits, while the other numbers are
 * expected to be floats.
 */
#include "pointcloud/brivo/E57ScanHeader.h"

#include <string>

namespace tvx {
namespace {

// The path may descend through child structures, as "rotation/w" does when read from the pose.
double Float(const e57::StructureNode& s, const char* path) {
    return e57::FloatNode(s.get(path)).value();
}

// Only absence is tolerated: an element that is present but is not a string still raises.
void StringIfPresent(const e57::StructureNode& scan, const char* name, CString& into) {
    if (scan.isDefined(name)) {
        into = CString(e57::StringNode(scan.get(name)).value()); // UTF-8, as in the file
    }
}

void FloatIfPresent(const e57::StructureNode& scan, const char* name, double& into) {
    if (scan.isDefined(name)) {
        into = Float(scan, name);
    }
}

// Builds child paths from the name, such as "acquisitionStart/dateTimeValue". The time is required
// once its structure exists; the atomic clock flag is optional, and any non-zero value is stored
// as 1.
void ReadDateTime(const e57::StructureNode& scan, const std::string& name, tvxE57DateTime& into) {
    if (!scan.isDefined(name)) {
        return;
    }
    into.dateTimeValue = Float(scan, (name + "/dateTimeValue").c_str());
    const std::string flag = name + "/isAtomicClockReferenced";
    if (scan.isDefined(flag)) {
        into.isAtomicClockReferenced = e57::IntegerNode(scan.get(flag)).value() != 0 ? 1 : 0;
    }
}

// Limits are read with the node type of the first one for all of them; another type leaves them.
template <std::size_t N>
void ReadLimits(const e57::StructureNode& limits, const char* const (&names)[N], float* const (&into)[N]) {
    // N is deduced from both arrays, so lists of different length do not compile. The first name
    // must exist, since its type picks the branch for all; a later node of another type raises.
    const e57::NodeType type = limits.get(names[0]).type();
    for (std::size_t i = 0; i < N; ++i) {
        const e57::Node node = limits.get(names[i]);
        switch (type) {
        // A float holds integers up to 16777216 exactly, so common limits such as 255 or 65535
        // lose nothing here.
        case e57::E57_INTEGER:
            *into[i] = static_cast<float>(e57::IntegerNode(node).value());
            break;
        // Uses the scaled value, not the raw one: raw 50 with scale 0.01 and offset 0 gives 0.5.
        // The point buffers also deliver scaled values, so limits and points share one unit.
        case e57::E57_SCALED_INTEGER:
            *into[i] = static_cast<float>(e57::ScaledIntegerNode(node).scaledValue());
            break;
        case e57::E57_FLOAT:
            *into[i] = static_cast<float>(e57::FloatNode(node).value());
            break;
        default:
            return;
        }
    }
}

} // namespace

void ReadE57ScanHeader(const e57::StructureNode& scan, tvxE57DataHeader& header) {
    StringIfPresent(scan, "sensorVendor", header.m_strings[tvxE57DataHeader::kSensorVendor]);
    StringIfPresent(scan, "sensorModel", header.m_strings[tvxE57DataHeader::kSensorModel]);
    StringIfPresent(scan, "sensorSerialNumber", header.m_strings[tvxE57DataHeader::kSensorSerialNumber]);
    StringIfPresent(scan, "sensorHardwareVersion",
                    header.m_strings[tvxE57DataHeader::kSensorHardwareVersion]);
    StringIfPresent(scan, "sensorFirmwareVersion",
                    header.m_strings[tvxE57DataHeader::kSensorFirmwareVersion]);
    FloatIfPresent(scan, "temperature", header.m_temperature);
    FloatIfPresent(scan, "relativeHumidity", header.m_relativeHumidity);
    FloatIfPresent(scan, "atmosphericPressure", header.m_atmosphericPressure);

    // Rotation and translation are independent: a pose with only one of them keeps the header's
    // default for the other. Within each, all components are required, so a partial quaternion is
    // never accepted.
    if (scan.isDefined("pose")) {
        const e57::StructureNode pose(scan.get("pose"));
        if (pose.isDefined("rotation")) {
            auto& q = header.m_pose.rotation;
            q.w = Float(pose, "rotation/w");
            q.x = Float(pose, "rotation/x");
            q.y = Float(pose, "rotation/y");
            q.z = Float(pose, "rotation/z");
        }
        if (pose.isDefined("translation")) {
            header.m_pose.translationX = Float(pose, "translation/x");
            header.m_pose.translationY = Float(pose, "translation/y");
            header.m_pose.translationZ = Float(pose, "translation/z");
        }
    }
    ReadDateTime(scan, "acquisitionStart", header.m_acquisitionStart);
    ReadDateTime(scan, "acquisitionEnd", header.m_acquisitionEnd);

    // All six bounds are required once the structure is present.
    if (scan.isDefined("cartesianBounds")) {
        const e57::StructureNode b(scan.get("cartesianBounds"));
        auto& c = header.m_cartesianBounds;
        c.xMinimum = Float(b, "xMinimum");
        c.xMaximum = Float(b, "xMaximum");
        c.yMinimum = Float(b, "yMinimum");
        c.yMaximum = Float(b, "yMaximum");
        c.zMinimum = Float(b, "zMinimum");
        c.zMaximum = Float(b, "zMaximum");
    }
    if (scan.isDefined("sphericalBounds")) {
        const e57::StructureNode b(scan.get("sphericalBounds"));
        auto& s = header.m_sphericalBounds;
        s.rangeMinimum = Float(b, "rangeMinimum");
        s.rangeMaximum = Float(b, "rangeMaximum");
        s.elevationMinimum = Float(b, "elevationMinimum");
        s.elevationMaximum = Float(b, "elevationMaximum");
        // Unlike range and elevation, the azimuth limits may be missing from existing spherical
        // bounds.
        FloatIfPresent(b, "azimuthStart", s.azimuthStart);
        FloatIfPresent(b, "azimuthEnd", s.azimuthEnd);
    }
    // E57ScanPoints scales by these limits only when the scan defines this element; otherwise it
    // first tries the bounds declared by the point field.
    if (scan.isDefined("intensityLimits")) {
        auto& l = header.m_intensityLimits;
        ReadLimits(e57::StructureNode(scan.get("intensityLimits")), {"intensityMinimum", "intensityMaximum"},
                   {&l.intensityMinimum, &l.intensityMaximum});
    }
    if (scan.isDefined("colorLimits")) {
        auto& l = header.m_colorLimits;
        // Names and targets are paired by position, so both lists must keep the same order;
        // swapping two entries would silently mix up channels or their ends.
        ReadLimits(
            e57::StructureNode(scan.get("colorLimits")),
            {"colorRedMinimum", "colorRedMaximum", "colorGreenMinimum", "colorGreenMaximum",
             "colorBlueMinimum", "colorBlueMaximum"},
            {&l.redMinimum, &l.redMaximum, &l.greenMinimum, &l.greenMaximum, &l.blueMinimum, &l.blueMaximum});
    }
}

} // namespace tvx
