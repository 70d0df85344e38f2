/*
 * Builds a photogrammetry project of a given shape from seeded random numbers. GenerateProject
 * makes the cameras with their stations and image points, then the object points, then the clouds,
 * and passes one RandomNumbers by reference through all of them. Since the numbers come from a
 * single sequence, adding, removing or moving a draw, or changing a count, changes the numbers
 * drawn after it.
 */
#include "tools/kelvo-dump/ProjectGenerator.h"

#include <random>
#include <string>

namespace KelvoDump {

namespace {

// "P<n>" (written by appending: g++ 12 warns falsely on a literal plus a temporary string).
std::string PointLabel(std::uint32_t n) {
    return std::string("P").append(std::to_string(n));
}

class RandomNumbers {
public:
    explicit RandomNumbers(std::uint64_t seed) : m_engine(seed) {}
    // Uniform in [low, high), from the engine's raw 53 bits so that every library gives the same values.
    double between(double low, double high) {
        // The shift leaves the top 53 of 64 bits, as many as a double holds exactly, and 0x1p-53
        // scales them to below 1. For between(-1, 1) a raw value of 2^63 becomes 2^52, then half
        // the range, and gives 0.
        return low + (high - low) * static_cast<double>(m_engine() >> 11) * 0x1p-53;
    }
    // Gives 0 to limit - 1, so below(12) gives 0 to 11. limit must be above 0, as a remainder by
    // zero is undefined.
    int below(int limit) { return static_cast<int>(m_engine() % static_cast<std::uint64_t>(limit)); }

private:
    std::mt19937_64 m_engine;
};

GObjectPoint ObjectPoint(RandomNumbers& numbers, std::uint32_t n) {
    GObjectPoint p(numbers.between(-1000, 1000), numbers.between(-1000, 1000), numbers.between(-1000, 1000));
    p.label = PointLabel(n);
    p.i = numbers.between(-1, 1);
    p.j = numbers.between(-1, 1);
    p.k = numbers.between(-1, 1);
    p.nRays = numbers.below(12);
    p.offset = numbers.between(0, 5);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            p.matrix.at(r, c) = numbers.between(-0.01, 0.01);
        }
    }
    return p;
}

GStationParameters Station(RandomNumbers& numbers, const ProjectShape& shape, std::uint32_t camera,
                           std::uint32_t s) {
    GStationParameters station;
    station.imageFile = "cam" + std::to_string(camera) + "_st" + std::to_string(s) + ".tif";
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            station.matrix.at(r, c) = numbers.between(-1, 1);
        }
    }
    // Only the top three rows are drawn. The corner is set to 1 and the rest of the last row stays
    // as the constructor left it.
    station.matrix.at(3, 3) = 1;
    station.imagePoints.reserve(shape.imagePoints);
    for (std::uint32_t n = 0; n < shape.imagePoints; ++n) {
        // Labels start again at P0 in each station and match those of the object points, so P5
        // names an image point and an object point alike.
        GImagePoint point(PointLabel(n), numbers.between(-18, 18), numbers.between(-12, 12));
        point.vx = numbers.between(-0.001, 0.001);
        point.vy = numbers.between(-0.001, 0.001);
        station.imagePoints.push_back(std::move(point));
    }
    return station;
}

} // namespace

// Does not limit the size itself; the command line does that before it hands over a shape. Counts
// of 0 skip their loops and leave the lists empty.
GPhotogrammetryProject GenerateProject(const ProjectShape& shape, std::uint64_t seed) {
    RandomNumbers numbers(seed);
    GPhotogrammetryProject project;
    project.cameras.reserve(shape.cameras);
    for (std::uint32_t c = 0; c < shape.cameras; ++c) {
        GCameraParameters camera;
        camera.label = "Cam " + std::to_string(c);
        camera.c = numbers.between(20, 60);
        // Pointers to members let one loop fill the nine terms. The order of the list is the order
        // of the draws.
        for (double GCameraParameters::*term :
             {&GCameraParameters::xp, &GCameraParameters::yp, &GCameraParameters::K1, &GCameraParameters::K2,
              &GCameraParameters::K3, &GCameraParameters::P1, &GCameraParameters::P2, &GCameraParameters::B1,
              &GCameraParameters::B2}) {
            camera.*term = numbers.between(-1e-3, 1e-3);
        }
        // Whole pixels: widths from 4000 to 7999 and heights from 3000 to 5999.
        camera.imageWidth = 4000 + numbers.below(4000);
        camera.imageHeight = 3000 + numbers.below(3000);
        camera.pixelSize = numbers.between(0.002, 0.01);
        camera.stations.reserve(shape.stations);
        for (std::uint32_t s = 0; s < shape.stations; ++s) {
            camera.stations.push_back(Station(numbers, shape, c, s));
        }
        project.cameras.push_back(std::move(camera));
    }
    project.objectPoints.reserve(shape.objectPoints);
    for (std::uint32_t n = 0; n < shape.objectPoints; ++n) {
        project.objectPoints.push_back(ObjectPoint(numbers, n));
    }
    project.pointClouds.reserve(shape.clouds);
    for (std::uint32_t k = 0; k < shape.clouds; ++k) {
        ZSerializableVectorT<GObjectPoint> cloud;
        cloud.reserve(shape.cloudPoints);
        for (std::uint32_t n = 0; n < shape.cloudPoints; ++n) {
            // Each cloud counts its labels from P0 again, so a label is unique only within its
            // cloud.
            cloud.push_back(ObjectPoint(numbers, n));
        }
        project.pointClouds.push_back(std::move(cloud));
    }
    return project;
}

} // namespace KelvoDump
