// tvxe57-sample OUT: writes a small converted point-cloud file (two scans of a coloured helix), a
// fixture for trying the dump tool and for people who want to see the format.
#include "CException.h"
#include "ScanRecordWriter.h"

#include <cmath>
#include <iostream>
#include <numbers>

namespace {

// Writes one scan as a record of its own: the header is complete before it moves into the writer,
// then come the points, then Finish.
void WriteHelix(tvx::ConvertedFileWriter& file, LONG scanIndex, int points) {
    auto header = std::make_unique<tvxE57DataHeader>();
    header->m_strings[tvxE57DataHeader::kSensorVendor] = "TVX sample";
    header->m_colorMode = tvxE57DataHeader::kColor;
    header->m_scanIndex = scanIndex;
    // The upper z bound lies one step above the last point: 1200 points give a bound of 1.2 and a
    // last z of 1.199.
    header->m_cartesianBounds = {-1, 1, -1, 1, 0, points / 1000.0};
    tvx::ScanRecordWriter scan(file, std::move(header));
    for (int i = 0; i < points; ++i) {
        // One turn takes 500 points, so 1200 points make 2.4 turns.
        const double angle = i * 2 * std::numbers::pi / 500;
        tvxE57Point* p = scan.NewPoint();
        p->x = std::cos(angle);
        p->y = std::sin(angle);
        p->z = i / 1000.0;
        // Red climbs while green falls, and both start again every 256 points: point 300 gets 44
        // and 211.
        p->red = static_cast<BYTE>(i % 256);
        p->green = static_cast<BYTE>(255 - i % 256);
        // Tells the scans apart: 0 for scan 0, 128 for scan 1.
        p->blue = static_cast<BYTE>(scanIndex * 128);
        scan.PointsRead(1);
    }
    scan.Finish();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tvxe57-sample OUT\n";
        return 2;
    }
    try {
        tvx::ConvertedFileWriter file;
        if (!file.Create(argv[1])) {
            return 1;
        }
        tvxE57FileSchema schema;
        schema.m_sourceFormat = "TVX sample";
        // The schema goes ahead of the scans because a reader expects it first.
        file.WriteSchema(schema);
        WriteHelix(file, 0, 1200);
        WriteHelix(file, 1, 50001);
        file.Close();
    } catch (const CException& e) {
        std::cerr << "tvxe57-sample: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
