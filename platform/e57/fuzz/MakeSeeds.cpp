// Writes the fuzz target's seed corpus (small files of every fixture kind) into the given folder:
//   e57_fuzz_seeds platform/e57/fuzz/corpus
#include "platform/e57/testing/E57TestWriter.h"

#include <iostream>
#include <string>

using namespace e57::testing;

// Writes three E57 files into an existing folder: one with three scans, one with a single scan and
// one with none. Each is described by a FileSpec and handed to writeE57File, whose exceptions are
// not caught here, so a failed write ends the program. The scans differ in field types, bit widths
// and packet layout.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: e57_fuzz_seeds FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];

    ScanSpec points;
    std::vector<double> x;
    std::vector<int64_t> state, red, raw;
    for (int i = 0; i < 40; ++i) {
        x.push_back(i * 0.5 - 3);
        state.push_back(i % 3);
        red.push_back(i * 6);
        raw.push_back(i * 1000 - 20000);
    }
    // Raw Z runs from -20000 to 19000, which at scale 0.001 is -20 to 19 and matches the bounds
    // set below. The last field has equal bounds, so it takes zero bits per record.
    points.fields = {Field::real("cartesianX", x),
                     Field::real("cartesianY", x, FieldType::Float),
                     Field::scaledInteger("cartesianZ", -100000, 100000, 0.001, 0, raw),
                     Field::integer("cartesianInvalidState", 0, 2, state),
                     Field::integer("colorRed", 0, 255, red),
                     Field::integer("rowIndex", 5, 5, std::vector<int64_t>(40, 5))};
    // Nine records per packet cut 40 records into packets of 9, 9, 9, 9 and 4, with an empty
    // packet after the second and fourth.
    points.packets = {9, true, 2, true};
    points.pose = Pose{Quaternion{0.5, 0.5, 0.5, 0.5}, Translation{1, 2, 3}};
    points.sensorVendor = "vendor";
    points.cartesianBounds = CartesianBounds{-3, 17, -3, 17, -20, 19};
    points.intensityLimits = IntensityLimits{0, 1, LimitType::ScaledInteger, 0.01};
    points.colorLimits = ColorLimits{};
    points.acquisitionStart = DateTime{1e9, 0};

    ScanSpec small;
    // The full int64 range needs all 64 bits.
    small.fields = {Field::real("intensity", {0.25, 0.5}),
                    Field::integer("i64", INT64_MIN, INT64_MAX, {-1, 1})};
    ScanSpec empty;
    empty.fields = {Field::real("cartesianX")};

    FileSpec all;
    all.scans = {points, small, empty};
    writeE57File(folder + "/scans.e57", all);
    FileSpec one;
    one.scans = {small};
    writeE57File(folder + "/small.e57", one);
    FileSpec none;
    writeE57File(folder + "/no-scan.e57", none);
    return 0;
}
