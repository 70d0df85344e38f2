// A small E57 writer for tests, benchmarks and fixtures (not a deliverable, never used by a program
// to write user data). It writes what ASTM E2807 asks and what other readers expect: the file header,
// 1024-byte pages with CRC-32C, one binary section per scan with bit-packed data packets (each stream
// padded at its end to a whole register word of 1, 2, 4 or 8 bytes by its width, as the E57
// library's reader needs), optional empty and index packets, and the XML section.
//
// It shares no code with the reader (its own CRC and bit packer), so that the two cannot share one
// misunderstanding; the sample files written by other tools check both.
//
//   e57::testing::ScanSpec scan;
//   scan.fields = {Field::real("cartesianX", xs), Field::real("cartesianY", ys), ...};
//   scan.pose = Pose{Quaternion{1, 0, 0, 0}, Translation{1, 2, 3}};
//   e57::testing::FileSpec file;
//   file.scans.push_back(scan);
//   std::vector<std::byte> bytes = e57::testing::writeE57(file).bytes;
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e57::testing {

enum class FieldType {
    Integer,       // raw values in [minimum, maximum], ceil(log2(maximum - minimum + 1)) bits each
    ScaledInteger, // the same, with scale and offset in the prototype
    Float,         // single precision, 4 bytes each
    Double,        // double precision, 8 bytes each
};

// One prototype field and its values: a vector, or a function of the record index.
struct Field {
    std::string name;
    FieldType type = FieldType::Double;
    std::int64_t minimum = 0; // Integer, ScaledInteger (raw bounds)
    std::int64_t maximum = 0;
    double scale = 1.0; // ScaledInteger
    double offset = 0.0;
    std::optional<double> floatMinimum; // Float, Double: written as attributes when set
    std::optional<double> floatMaximum;
    std::vector<std::int64_t> integers;                   // Integer, ScaledInteger: raw values
    std::vector<double> reals;                            // Float, Double
    std::function<std::int64_t(std::uint64_t)> integerAt; // generated raw values (then set recordCount)
    std::function<double(std::uint64_t)> realAt;          // generated real values

    static Field integer(std::string name, std::int64_t minimum, std::int64_t maximum,
                         std::vector<std::int64_t> values = {});
    static Field scaledInteger(std::string name, std::int64_t minimum, std::int64_t maximum, double scale,
                               double offset, std::vector<std::int64_t> rawValues = {});
    static Field real(std::string name, std::vector<double> values = {}, FieldType type = FieldType::Double);
};

struct Quaternion {
    double w = 1, x = 0, y = 0, z = 0;
};
struct Translation {
    double x = 0, y = 0, z = 0;
};
struct Pose {
    std::optional<Quaternion> rotation = Quaternion{};
    std::optional<Translation> translation = Translation{};
};
struct DateTime {
    double dateTimeValue = 0;                            // GPS seconds
    std::optional<std::int64_t> isAtomicClockReferenced; // written when set
};
struct CartesianBounds {
    double xMinimum = 0, xMaximum = 0, yMinimum = 0, yMaximum = 0, zMinimum = 0, zMaximum = 0;
};
struct SphericalBounds {
    double rangeMinimum = 0, rangeMaximum = 0, elevationMinimum = 0, elevationMaximum = 0;
    std::optional<double> azimuthStart, azimuthEnd;
};
// The node type limits are written with; ScaledInteger writes round(value / scale) with that scale.
enum class LimitType { Integer, ScaledInteger, Float };
struct IntensityLimits {
    double intensityMinimum = 0, intensityMaximum = 1;
    LimitType type = LimitType::Float;
    double scale = 1.0;
};
struct ColorLimits {
    double colorRedMinimum = 0, colorRedMaximum = 255, colorGreenMinimum = 0, colorGreenMaximum = 255,
           colorBlueMinimum = 0, colorBlueMaximum = 255;
    LimitType type = LimitType::Integer;
    double scale = 1.0;
};

// How a scan's records are cut into packets.
struct PacketLayout {
    std::uint32_t recordsPerPacket = 0; // 0: as many as fit a 64 KiB packet
    bool splitValues = false;           // hold 3 bytes of each stream back, so values straddle packets
    std::uint32_t emptyPacketEvery = 0; // an empty packet after every N data packets
    bool indexPacket = false;           // an index packet (level 0) at the end of the section
};

struct ScanSpec {
    std::string name = "scan";
    std::string guid = "{00000000-0000-0000-0000-000000000001}";
    std::optional<std::string> sensorVendor, sensorModel, sensorSerialNumber, sensorHardwareVersion,
        sensorSoftwareVersion, sensorFirmwareVersion;
    std::optional<double> temperature, relativeHumidity, atmosphericPressure;
    std::optional<Pose> pose;
    std::optional<DateTime> acquisitionStart, acquisitionEnd;
    std::optional<CartesianBounds> cartesianBounds;
    std::optional<SphericalBounds> sphericalBounds;
    std::optional<IntensityLimits> intensityLimits;
    std::optional<ColorLimits> colorLimits;
    std::string extraXml; // raw elements added inside the scan structure

    std::vector<Field> fields;                // the prototype, in order
    std::optional<std::uint64_t> recordCount; // default: the length of the fields' value vectors
    PacketLayout packets;
};

struct FileSpec {
    std::string formatName = "ASTM E57 3D Imaging Data File";
    std::string guid = "{00000000-0000-0000-0000-000000000000}";
    std::int64_t versionMajor = 1;
    std::int64_t versionMinor = 0;
    bool writeData3D = true;  // false: no data3D element (add one through extraRootXml if wanted)
    std::string extraRootXml; // raw elements added inside e57Root
    std::vector<ScanSpec> scans;
};

// Where things went, for tests that damage a file on purpose.
struct SectionLayout {
    std::uint64_t sectionPhysicalOffset = 0;
    std::uint64_t sectionLogicalLength = 0;
    std::uint64_t dataPhysicalOffset = 0;
    std::uint64_t indexPhysicalOffset = 0; // 0 without an index packet
    std::vector<std::uint64_t> dataPacketPhysicalOffsets;
};
struct WrittenFile {
    std::vector<std::byte> bytes;
    std::uint64_t xmlPhysicalOffset = 0;
    std::uint64_t xmlLogicalLength = 0;
    std::vector<SectionLayout> scans;
};

// Throws std::invalid_argument for a spec it cannot write (values out of range, counts that differ).
WrittenFile writeE57(const FileSpec& spec);
void writeE57File(const std::string& path, const FileSpec& spec);

// Helpers for damaged files: the physical offset of a logical one, and fresh page checksums after
// bytes were changed on purpose.
std::uint64_t physicalOffset(std::uint64_t logicalOffset);
void updateChecksums(std::vector<std::byte>& file);

// The XML section of a written file, and the same file with another XML section (the binary
// sections stay where they are).
std::string xmlText(const WrittenFile& file);
WrittenFile withXml(const WrittenFile& file, const std::string& xml);
// A file holding nothing but the given XML section.
std::vector<std::byte> fileWithXml(const std::string& xml);

} // namespace e57::testing
