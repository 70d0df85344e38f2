/*
 * Checks that a calibration made from a plate of targets takes its largest angle from the limit in
 * the projector's parameter set, that 42 stands in when that set cannot be read, and that a
 * missing plate or one of three targets gives null.
 */
#include "projector/calibration/CObject3D.h"
#include "projector/calibration/ICalibration.h"
#include "projector/device/tests/ProjectorFixture.h"

namespace Quorix::Device {
namespace {

using CreateCalibrationTest = ProjectorFixture;

// Targets lie on the corners of a 1000 by 1000 square at z 0: bit 0 of i picks x and the rest y,
// so i = 2 gives (0, 1000). There are four names, so targets must not exceed 4. The caller owns
// the object.
Projector::Calibration::CObject3D* Plate(unsigned targets) {
    auto* object = new Projector::Calibration::CObject3D();
    const char16_t* names[] = {u"A", u"B", u"C", u"D"};
    for (unsigned i = 0; i < targets; ++i) {
        object->AddTarget(names[i], 1000.0 * (i & 1), 1000.0 * (i >> 1), 0.0);
    }
    return object;
}

TEST_F(CreateCalibrationTest, TakesTheMaxAngleFromTheParameterSetOr42) {
    port.AddDevice(3, 216, "KS000123");
    const ProjectorPtr projector = Open(3);
    const auto plate = Own(Plate(4));
    const auto calibration = Own(projector->CreateCalibration(plate.get()));
    ASSERT_NE(calibration, nullptr);
    EXPECT_EQ(calibration->GetProjector(), projector.get());
    EXPECT_EQ(calibration->GetPointCount(), 4u);
    const double limit = Own(projector->GetParameter())->GetLimit();
    EXPECT_NE(limit, 42.0);
    EXPECT_EQ(calibration->GetMaxAngle(), static_cast<float>(limit));

    // A parameter block whose header does not hold cannot be read.
    std::vector<BYTE> block;
    port.Inspect(3, [&](const Sim::Projector::SimulatedDevice& device) { block = *device.Block(0x7200); });
    block[0] = 30;
    port.Image(3, 0x7200, block);
    CProjector fresh(port, 3);
    const auto fallback = Own(fresh.CreateCalibration(plate.get()));
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetMaxAngle(), 42.0f);

    // Cleared first, so the code checked below comes from the refused calls.
    SetLastError(0);
    EXPECT_EQ(projector->CreateCalibration(nullptr), nullptr);
    EXPECT_EQ(projector->CreateCalibration(Own(Plate(3)).get()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace
} // namespace Quorix::Device
