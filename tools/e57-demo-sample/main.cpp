// e57-demo-sample OUT: writes the small E57 file bundled as samples/demo.e57 (two scans of a
// coloured sphere with intensity, a pose and an invalid-state field), with the project's test writer.
#include "platform/e57/testing/E57TestWriter.h"
#include "tools/common/CommandLine.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

using e57::testing::Field;

// Builds one scan of points spread evenly over a unit sphere: the height falls in equal steps
// while the angle turns by a fixed amount per point. index sets the name, pose and blue value;
// index + 1 must stay one digit, or the GUID grows too long.
e57::testing::ScanSpec SphereScan(int index, std::uint64_t points) {
    const auto angle = [](std::uint64_t i) { return static_cast<double>(i) * 2.399963; }; // golden angle
    // The half step keeps heights strictly between -1 and 1, so the square roots below get a
    // positive argument. With 3000 points, point 0 is at 1 - 1/3000 and the last at -1 + 1/3000.
    const auto height = [points](std::uint64_t i) {
        return 1.0 - 2.0 * (static_cast<double>(i) + 0.5) / points;
    };
    e57::testing::ScanSpec scan;
    scan.name = "sphere " + std::to_string(index + 1);
    scan.guid = "{D3E57000-0000-0000-0000-00000000000" + std::to_string(index + 1) + "}";
    scan.sensorVendor = "TVX";
    scan.sensorModel = "Demo sphere";
    scan.sensorSerialNumber = "000" + std::to_string(index + 1);
    // A turn about z by 0.5 * index radians, as a quaternion holds half the angle: index 0 is
    // unturned, index 1 is turned by 0.5 and moved 3 along x.
    scan.pose =
        e57::testing::Pose{e57::testing::Quaternion{std::cos(0.25 * index), 0, 0, std::sin(0.25 * index)},
                           e57::testing::Translation{3.0 * index, 0, 1}};
    scan.cartesianBounds = e57::testing::CartesianBounds{-1, 1, -1, 1, -1, 1};
    scan.colorLimits = e57::testing::ColorLimits{};
    scan.intensityLimits = e57::testing::IntensityLimits{};
    scan.fields = {Field::real("cartesianX"),
                   Field::real("cartesianY"),
                   Field::real("cartesianZ"),
                   Field::integer("cartesianInvalidState", 0, 2),
                   Field::real("intensity", {}, e57::testing::FieldType::Float),
                   Field::integer("colorRed", 0, 255),
                   Field::integer("colorGreen", 0, 255),
                   Field::integer("colorBlue", 0, 255)};
    // The index ties each function to its field, so the list above and these lines must change
    // together. Captures are by value because the functions outlive this call.
    scan.fields[0].realAt = [=](std::uint64_t i) {
        return std::sqrt(1 - height(i) * height(i)) * std::cos(angle(i));
    };
    scan.fields[1].realAt = [=](std::uint64_t i) {
        return std::sqrt(1 - height(i) * height(i)) * std::sin(angle(i));
    };
    scan.fields[2].realAt = height;
    // 0 marks a valid point. Multiples of 97, point 0 included, are tested first and give 2; other
    // multiples of 89 give 1.
    scan.fields[3].integerAt = [](std::uint64_t i) { return i % 97 == 0 ? 2 : i % 89 == 0 ? 1 : 0; };
    scan.fields[4].realAt = [=](std::uint64_t i) { return 0.5 + 0.5 * height(i); };
    scan.fields[5].integerAt = [=](std::uint64_t i) {
        return static_cast<std::int64_t>(127.5 + 127.5 * height(i));
    };
    // Multiplied before dividing, or whole-number division would give 0 throughout: point 1500 of
    // 3000 gets 127.
    scan.fields[6].integerAt = [=](std::uint64_t i) { return static_cast<std::int64_t>(i * 255 / points); };
    scan.fields[7].integerAt = [=](std::uint64_t) { return std::int64_t{index == 0 ? 40 : 200}; };
    scan.recordCount = points;
    return scan;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "e57-demo-sample"};
    tvx::cli::Describe(app, "Writes the small E57 file bundled as samples/demo.e57.",
                       "e57-demo-sample /tmp/demo.e57 && cmp /tmp/demo.e57 samples/demo.e57");
    std::string out;
    app.add_option("out", out, "the E57 file to write")->required();
    return tvx::cli::Run(app, argc, argv, [&] {
        e57::testing::FileSpec file;
        file.guid = "{D3E57000-0000-0000-0000-000000000000}";
        file.scans = {SphereScan(0, 3000), SphereScan(1, 2000)};
        e57::testing::writeE57File(out, file);
        return tvx::cli::kDone;
    });
}
