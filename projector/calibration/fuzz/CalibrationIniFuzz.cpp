// A calibration file loaded into a calibration of four points, whose transforms then run.
#include "projector/calibration/CCalibration.h"
#include "projector/calibration/fuzz/FuzzFile.h"

#include <vector>

// Every run builds and releases its own calibration, so no loaded state carries over to the next
// input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Quorix::Device::Projector;
    const FuzzFile file(data, size);
    std::vector<Calibration::CTarget> points(4);
    const char16_t* names[] = {u"A", u"B", u"C", u"D"};
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].name[0] = names[i][0];
        // The points lie on one line, at x = 0, 500, 1000 and 1500 with y = 100.
        points[i].position = Geometry::CVector3D(500.0 * static_cast<double>(i), 100.0, 0.0);
    }
    auto* calibration = new CCalibration(std::move(points), nullptr, 42.0f, 20000.0);
    // The result is ignored on purpose of coverage: the transforms below run whether or not the
    // file was accepted.
    calibration->Load(file.path());
    Geometry::CVector3D a(-5000, 0, 0), b(5000, 100, 0);
    CDevicePoint da, db;
    calibration->ClipSegment(a, b, da, db);
    Tracking::IPoint* predicted = calibration->GetPredictedPoint(u"A");
    if (predicted != nullptr) {
        predicted->Release();
    }
    // The destructor is not open to callers, so Release ends the object's life.
    calibration->Release();
    return 0;
}
