// WorldToDevice over 10,000 points (a trajectory's worth) against the same arithmetic as a bare
// Eigen loop (an Isometry3d, two atan2, the word) in the same run (goal: a ratio of at most 1.1),
// and ClipSegment over 10,000 segments that each leave the area, reported per segment. Neither loop
// allocates per point. Before timing, both transforms are checked to give the same words.
#include "projector/calibration/CCalibration.h"

#include <Eigen/Geometry>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using Quorix::Device::Projector::CCalibration;
using Quorix::Device::Projector::CDevicePoint;

constexpr std::size_t kPoints = 10'000;
constexpr double kDegree = std::numbers::pi / 180.0;

// Sums the passes timed by hand inside a benchmark. A mean of 0 stands for a benchmark that did
// not run, and main relies on that to leave out its summary line.
struct Timings {
    double seconds = 0.0;
    long runs = 0;
    void Add(double s) {
        seconds += s;
        ++runs;
    }
    double Mean() const { return runs > 0 ? seconds / static_cast<double>(runs) : 0.0; }
};

// Kept outside the benchmark functions because the library may call each function several times
// while it settles the iteration count. The means therefore cover the passes of all those calls.
Timings g_calibration;
Timings g_eigen;
Timings g_clip;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The calibration is given up through its Release method, not by a plain delete.
struct Releaser {
    void operator()(CCalibration* calibration) const { calibration->Release(); }
};
using CalibrationPtr = std::unique_ptr<CCalibration, Releaser>;

// A projector 3 m above a 4 m by 3 m plate, turned a little about every axis.
CalibrationPtr MakeCalibration() {
    CalibrationPtr calibration(new CCalibration({}, nullptr, 42.0f, 20000.0));
    const Geometry::CRotation3D rotation(10 * kDegree, -5 * kDegree, 3 * kDegree);
    const Geometry::CVector3D translation(-1000, -500, -3000);
    calibration->SetRotationTranslation(&rotation, &translation);
    return calibration;
}

// The points lie in the plane z = 0. The fixed seed makes every call return the same list, so the
// agreement check covers the very points that are timed later.
std::vector<Geometry::CVector3D> Points() {
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> x(-1000, 3000), y(-1000, 2000);
    std::vector<Geometry::CVector3D> points;
    points.reserve(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
        points.emplace_back(x(random), y(random), 0.0);
    }
    return points;
}

// Copies the calibration's rotation row by row and its translation, so that pose * p computes R *
// p + t with the same numbers.
Eigen::Isometry3d EigenPose(const CCalibration& calibration) {
    Eigen::Matrix3d r;
    for (int i = 0; i < 3; ++i) {
        const Geometry::CVector3D& row = calibration.Rotation().row(i);
        r.row(i) << row.x, row.y, row.z;
    }
    Eigen::Isometry3d pose = Eigen::Isometry3d::Identity();
    pose.linear() = r;
    const Geometry::CVector3D& t = calibration.Translation();
    pose.translation() << t.x, t.y, t.z;
    return pose;
}

// The transform's arithmetic without the calibration: pose, distance, two atan2, the word.
inline SHORT EigenWord(double degrees) {
    // A full word range of 65536 steps spans 90 degrees, and the fraction is cut toward zero: 10
    // degrees give 7281.78, hence 7281.
    const double product = std::trunc(degrees * (65536.0 / 90.0));
    // The range is tested before the cast, because converting a double that does not fit is
    // undefined. 45 degrees would be 32768 and becomes 32767; values below the range and NaN also
    // end at 32767.
    return product >= -32768.0 && product <= 32767.0 ? static_cast<SHORT>(product) : SHORT{32767};
}

inline void EigenToDevice(const Eigen::Isometry3d& pose, double scale, const Eigen::Vector3d& p, SHORT& phi,
                          SHORT& theta) {
    const Eigen::Vector3d q = pose * p;
    // Points in front of the device have a negative z in its frame, so the sign is turned to get a
    // positive distance. With the pose used here z is near -3000 for points of the plate.
    const double distance = -q.z();
    // Dividing by scale turns the radians of atan2 into the degrees EigenWord expects. The same
    // scale serves both angles.
    phi = EigenWord(std::atan2(q.x(), distance) / scale);
    theta = EigenWord(std::atan2(q.y(), distance) / scale);
}

long CalibrationLoop(const CCalibration& calibration, const std::vector<Geometry::CVector3D>& points) {
    long sum = 0;
    CDevicePoint device;
    for (const Geometry::CVector3D& p : points) {
        calibration.WorldToDevice(p, device);
        // Adding up the words makes every result count, so the compiler cannot drop the transform.
        // The sum stays below 10,000 * 2 * 32768 = 655,360,000 and fits even a 32-bit long.
        sum += device.GetPhi() + device.GetTheta();
    }
    return sum;
}

long EigenLoop(const Eigen::Isometry3d& pose, double scale, const std::vector<Eigen::Vector3d>& points) {
    long sum = 0;
    for (const Eigen::Vector3d& p : points) {
        SHORT phi = 0, theta = 0;
        EigenToDevice(pose, scale, p, phi, theta);
        sum += phi + theta;
    }
    return sum;
}

// Both loops in turn within each iteration, so that the machine's load falls on both alike.
void BM_WorldToDeviceAndEigen(benchmark::State& state) {
    const CalibrationPtr calibration = MakeCalibration();
    const std::vector<Geometry::CVector3D> points = Points();
    const Eigen::Isometry3d pose = EigenPose(*calibration);
    // The points are converted to Eigen's type before the timed loop, so the peer is not charged
    // for the conversion.
    std::vector<Eigen::Vector3d> eigenPoints;
    eigenPoints.reserve(points.size());
    for (const Geometry::CVector3D& p : points) {
        eigenPoints.emplace_back(p.x, p.y, p.z);
    }
    const double scale = calibration->ScalePhi();
    // The library's own time covers both loops together. The split needed for the ratio comes only
    // from the two clocks read here.
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CalibrationLoop(*calibration, points));
        g_calibration.Add(SecondsSince(start));
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(EigenLoop(pose, scale, eigenPoints));
        g_eigen.Add(SecondsSince(start));
    }
    // Each iteration transforms the points twice, once per loop.
    state.SetItemsProcessed(state.iterations() * static_cast<long>(2 * kPoints));
}

void BM_ClipSegment(benchmark::State& state) {
    const CalibrationPtr calibration = MakeCalibration();
    const std::vector<Geometry::CVector3D> points = Points();
    const Geometry::CVector3D far(20000, 0, 0); // beyond the PHI bound
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        long inside = 0;
        for (const Geometry::CVector3D& p : points) {
            // Fresh copies for each call, so that every segment starts from its own point and the
            // same far end whatever the call does to its arguments. Their cost is part of the
            // reported time.
            Geometry::CVector3D a = p, b = far;
            CDevicePoint da, db;
            inside += calibration->ClipSegment(a, b, da, db);
        }
        g_clip.Add(SecondsSince(start));
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(kPoints));
}

// Both transforms give the same words on every point of the area.
void CheckAgreement() {
    const CalibrationPtr calibration = MakeCalibration();
    const Eigen::Isometry3d pose = EigenPose(*calibration);
    for (const Geometry::CVector3D& p : Points()) {
        CDevicePoint device;
        // Points for which WorldToDevice returns false are left out of the comparison.
        if (!calibration->WorldToDevice(p, device)) {
            continue;
        }
        SHORT phi = 0, theta = 0;
        EigenToDevice(pose, calibration->ScalePhi(), Eigen::Vector3d(p.x, p.y, p.z), phi, theta);
        // The words are integers, so they are compared exactly: a difference of one step already
        // counts as disagreement.
        if (phi != device.GetPhi() || theta != device.GetTheta()) {
            throw std::runtime_error("the Eigen loop and WorldToDevice disagree");
        }
    }
}

BENCHMARK(BM_WorldToDeviceAndEigen)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ClipSegment)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Runs before any timing. A disagreement throws, and as nothing here catches it the program
    // ends without printing a ratio.
    CheckAgreement();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Both means are 0 when a command-line filter excluded the benchmark; the test also keeps the
    // ratio from dividing by zero.
    if (g_eigen.Mean() > 0.0 && g_calibration.Mean() > 0.0) {
        std::printf(
            "WorldToDevice over %zu points %.1f us, bare Eigen loop %.1f us: ratio %.3f (goal at most 1.1)\n",
            kPoints, g_calibration.Mean() * 1e6, g_eigen.Mean() * 1e6, g_calibration.Mean() / g_eigen.Mean());
    }
    // The mean is the time of one pass over all segments: 0.002 s, for example, prints as 200 ns
    // per segment.
    if (g_clip.Mean() > 0.0) {
        std::printf("ClipSegment over %zu segments: %.1f ns per segment\n", kPoints,
                    g_clip.Mean() / static_cast<double>(kPoints) * 1e9);
    }
    benchmark::Shutdown();
    return 0;
}
