/*
 * Checks how a trajectory works with a calibration object: which ones it accepts, how the pose
 * turns millimetres into angle words, and what Load sets up for itself. Build with a path writes a
 * text file and Load rebuilds the points from it, so one test sends a projection through both and
 * compares. The tests zero the last error before a call whose code they check, so that a stale
 * code cannot pass for a new one.
 */
#include "platform/win32/LastError.h"
#include "projector/calibration/CCalibration.h"
#include "projector/calibration/testing/NullCalibration.h"
#include "projector/projection/CProjection.h"
#include "projector/projection/CProjectionLine.h"
#include "projector/trajectory/tests/TrajectoryTestSupport.h"
#include "testing/TempFolder.h"

#include <fstream>

namespace Quorix::Device::Projector {
namespace {

using tvx::test::TempFolder;

using Geometry::CRotation3D;
using Geometry::CVector3D;

// A calibration of another implementation.
class ForeignCalibration final : public Testing::NullCalibration {
public:
    float GetMaxAngle() const override { return 42; }
};

// The projection and the line are valid, so in the loop the calibration is the sole reason for a
// refusal; after it the roles are swapped. The final count of 0 shows that no refused call left
// points behind.
TEST(CalibrationSlotsTest, ForeignAndMissingCalibrationsAreRefused) {
    CProjection projection;
    projection.AddLine(0, 0, 0, 10, 0, 0, kGreen);
    const CProjectionLine line(CVector3D(0, 0, 0), CVector3D(10, 0, 0), kGreen);
    ForeignCalibration foreign;
    const TrajectoryPtr trajectory = NewTrajectory();
    // The casts give both list elements one type; without them the loop's initializer list could
    // not be deduced.
    for (ICalibration* calibration :
         {static_cast<ICalibration*>(&foreign), static_cast<ICalibration*>(nullptr)}) {
        SetLastError(0);
        EXPECT_FALSE(trajectory->Build(&projection, calibration, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        SetLastError(0);
        EXPECT_FALSE(trajectory->AddLinePath(&line, calibration));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    const CalibrationPtr calibration = NewCalibration();
    SetLastError(0);
    EXPECT_FALSE(trajectory->Build(nullptr, calibration.get(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(trajectory->AddLinePath(nullptr, calibration.get()));
    EXPECT_FALSE(trajectory->AddEllipsePath(nullptr, calibration.get()));
    EXPECT_EQ(trajectory->GetCount(), 0);
}

// 50 mm aside at 2000 mm: atan(1 / 40) = 1.4321 device degrees, word 1042.
TEST(CalibrationSlotsTest, TheLibrarysCalibrationTracesThroughItsPose) {
    const CalibrationPtr calibration = NewCalibration();
    CProjection projection;
    projection.AddLine(-50, 0, 0, 50, 0, 0, kGreen);
    const TrajectoryPtr newer = NewTrajectory();
    EXPECT_TRUE(newer->Build(&projection, calibration.get(), nullptr));
    // Both ends have the same theta, so the newer encoding needs no points between them and just
    // doubles each end.
    EXPECT_EQ(Points(*newer), (std::vector<Point>{{-1042, 0, kGreenFlags},
                                                  {-1042, 0, kGreenFlags},
                                                  {1042, 0, kGreenFlags},
                                                  {1042, 0, kGreenFlags}}));
    const TrajectoryPtr older = NewTrajectory(true, 0);
    EXPECT_TRUE(older->Build(&projection, calibration.get(), nullptr));
    // The open part is the lit line itself, indexes 0 to 6. The other 20 points bring the path
    // back, dark, to where it started.
    EXPECT_EQ(older->GetOpenCount(), 7);
    EXPECT_EQ(older->GetCount(), 27);
    const std::vector<Point> points = Points(*older);
    EXPECT_EQ(points.front(), (Point{-1042, 0, kGreenFlags, 0xFF}));
    EXPECT_EQ(points[6], (Point{1042, 0, kGreenFlags, 0xFF}));
    EXPECT_EQ(points.back(), (Point{-1042, 0, 0, 0}));
}

// The pose differs from zero in each component, so the replay can match only if the file carries
// the rotation as well as the translation.
TEST(CalibrationSlotsTest, LoadReplaysTheFileWithItsPoses) {
    TempFolder folder;
    const std::string path = folder.path("t.txt");
    const CalibrationPtr calibration = NewCalibration();
    const CRotation3D rotation(0.1, -0.05, 0.02);
    const CVector3D translation(100, -50, -2500);
    calibration->SetRotationTranslation(&rotation, &translation);
    CProjection projection;
    projection.AddLine(-300, 20, 10, 250, 400, -5, kGreen);
    projection.AddCircle(0, 0, 0, 120, 0, 0, kRed, nullptr);
    const TrajectoryPtr built = NewTrajectory();
    ASSERT_TRUE(built->Build(&projection, calibration.get(), Wide(path).c_str()));
    const TrajectoryPtr loaded = NewTrajectory();
    EXPECT_TRUE(loaded->Load(Wide(path).c_str()));
    // Six significant digits of the pose move a word or so.
    const std::vector<Point> expected = Points(*built);
    const std::vector<Point> actual = Points(*loaded);
    // Stops here on a length mismatch, as the loop indexes both vectors by the same i.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].phi, expected[i].phi, 2) << i;
        EXPECT_NEAR(actual[i].theta, expected[i].theta, 2) << i;
        // Flags do not depend on the pose, so they get no tolerance.
        EXPECT_EQ(actual[i].flags, expected[i].flags) << i;
    }
    EXPECT_FALSE(loaded->Load(nullptr));
    EXPECT_FALSE(loaded->Load(Wide(folder.path("missing.txt")).c_str()));
}

// Load's working calibration has the maximum angle 40: a line beyond 40 degrees fails the older
// build there (the limit), while the area of a 42-degree calibration takes it.
TEST(CalibrationSlotsTest, LoadsWorkingCalibrationHasTheMaximumAngleForty) {
    TempFolder folder;
    const std::string path = folder.path("wide.txt");
    // tan(41 degrees) * 2000 = 1738.6 mm
    std::ofstream(path, std::ios::binary) << "C:0,0,0,0,0,-2000\r\nL:0,0,0,1738.6,0,0,0F00FF00\r\n";
    const TrajectoryPtr older = NewTrajectory(true, 0);
    SetLastError(0);
    EXPECT_FALSE(older->Load(Wide(path).c_str()));
    EXPECT_EQ(GetLastError(), 592u);
    const CalibrationPtr calibration = NewCalibration();
    CProjection projection;
    // The same line is built from memory on the same object, so the calibration is what makes the
    // difference, and the failed Load does not stop a later build.
    projection.AddLine(0, 0, 0, 1738.6, 0, 0, kGreen);
    EXPECT_TRUE(older->Build(&projection, calibration.get(), nullptr));
}

} // namespace
} // namespace Quorix::Device::Projector
