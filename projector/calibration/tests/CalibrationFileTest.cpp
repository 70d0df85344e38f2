/*
 * Checks how a calibration is written to an INI file and read back, byte for byte on the way out
 * and by value on the way in. A calibration is built over a few targets, given tracking records by
 * name, saved into a scratch folder and loaded into a second calibration over targets of the same
 * names. Targets are matched to sections by name, so the loading side must already hold them. The
 * other tests cover refused saves, and the defaults that stand in for absent or unusable keys.
 */
#include "projector/calibration/CalibrationPoints.h"
#include "projector/calibration/tests/CalibrationTestSupport.h"
#include "testing/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <numbers>

namespace Quorix::Device::Projector {
namespace {

using Calibration::MakeTarget;
using Calibration::NewCalibration;
using Calibration::NewObject;
using Calibration::Own;
using Calibration::ReadBytes;
using Calibration::Wide;
using Calibration::WriteBytes;
using Geometry::CVector3D;
using tvx::test::TempFolder;

const std::string kObjectFile = "[P1]\r\nX=1.00\r\nY=2.00\r\nZ=3.00\r\n\r\n"
                                "[Q]\r\nX=-4.50\r\nY=1000.00\r\nZ=0.25\r\n\r\n"
                                "[ReferencePlane]\r\nOriginX=-500.0\r\nOriginY=-500.0\r\nOriginZ=0.0\r\n"
                                "NormalX=0\r\nNormalY=0\r\nNormalZ=1\r\nWidth=1000.0\r\nLength=1000.0\r\n"
                                "RotationAngle=0.0\r\n";

// The object writes its sections first, then the calibration writes into the same file. The
// measured P1 gets its section updated, with coordinates in short form (1.00 becomes 1) and the
// tracking keys added before the blank line. Q is unmeasured and keeps its text, as does the
// plane; the calibration section goes at the end.
TEST(CalibrationFile, SaveMergesIntoTheObjectFile) {
    TempFolder folder;
    const std::string path = folder.path("jorrin.ini");
    auto object = NewObject();
    ASSERT_TRUE(object->AddTarget(u"P1", 1, 2, 3));
    ASSERT_TRUE(object->AddTarget(u"Q", -4.5, 1000, 0.25));
    ASSERT_TRUE(object->Save(Wide(path).c_str(), 0));
    ASSERT_EQ(ReadBytes(path), kObjectFile);

    auto calibration =
        Own(new CCalibration(Calibration::MakeCalibrationPoints(*object), nullptr, 42.0f, 20000.0));
    Tracking::CPoint found;
    // The setter keeps whole angle words of 90/65536 degree and drops the rest: 10 degrees are
    // 7281.78 words, kept as 7281, which is the 9.99893 expected in the file.
    found.SetPhi(10.0f);
    found.SetTheta(-5.0f);
    found.SetStatus(4);
    ASSERT_TRUE(calibration->SetPointTracking(u"P1", &found));
    ASSERT_TRUE(calibration->Save(Wide(path).c_str()));
    EXPECT_EQ(
        ReadBytes(path),
        "[P1]\r\nX=1\r\nY=2\r\nZ=3\r\nPhi=9.99893\r\nTheta=-4.99878\r\nSearchRadius=1\r\n"
        "DetectionThreshold=2\r\n\r\n"
        "[Q]\r\nX=-4.50\r\nY=1000.00\r\nZ=0.25\r\n\r\n"
        "[ReferencePlane]\r\nOriginX=-500.0\r\nOriginY=-500.0\r\nOriginZ=0.0\r\n"
        "NormalX=0\r\nNormalY=0\r\nNormalZ=1\r\nWidth=1000.0\r\nLength=1000.0\r\n"
        "RotationAngle=0.0\r\n"
        "[Calibration]\r\nR00=1\r\nR01=0\r\nR02=0\r\nR10=0\r\nR11=1\r\nR12=0\r\nR20=0\r\nR21=0\r\nR22=1\r\n"
        "T0=0\r\nT1=0\r\nT2=-2000\r\nP0=0\r\nP1=0\r\nP2=2000\r\nErrorMean=0\r\nErrorMax=0\r\n"
        "PhiStart=-42\r\nPhiLength=84\r\nThetaStart=-42\r\nThetaLength=84\r\n"
        "ProjectionOffset=0\r\nProjectionLength=20000\r\n");

    auto reloadedObject = NewObject();
    // The merged file still loads as an object: the calibration section has no X, Y and Z, so it
    // doesn't count as a third target.
    ASSERT_TRUE(reloadedObject->Load(Wide(path).c_str(), 0));
    EXPECT_EQ(reloadedObject->GetTargetCount(), 2u);
    auto reloaded =
        Own(new CCalibration(Calibration::MakeCalibrationPoints(*object), nullptr, 42.0f, 20000.0));
    ASSERT_TRUE(reloaded->Load(Wide(path).c_str()));
    auto point = Own(reloaded->GetPointTracking(u"P1"));
    EXPECT_EQ(point->GetStatus(), 4);
    // The text 9.99893 is slightly less than 7281 words, so reading it back drops to 7280, one
    // word below the saved angle. Theta's text -4.99878 is slightly beyond 3640 words in size and
    // comes back unchanged.
    EXPECT_EQ(point->GetPhi(), found.GetPhi() - 90.0f / 65536.0f); // "%g" keeps 6 digits
    EXPECT_EQ(point->GetTheta(), found.GetTheta());
    EXPECT_EQ(reloaded->GetMeasuredPointCount(), 1u);
}

TEST(CalibrationFile, NothingMeasuredWritesNothing) {
    TempFolder folder;
    const std::string path = folder.path("none.ini");
    auto calibration = NewCalibration({MakeTarget(u"A", {0, 0, 0})});
    // With no measured point Save fails before it makes a file, which is why the Load after it
    // fails too.
    EXPECT_FALSE(calibration->Save(Wide(path).c_str()));
    EXPECT_FALSE(std::ifstream(path).good());
    EXPECT_FALSE(calibration->Load(Wide(path).c_str()));
}

TEST(CalibrationFile, SaveFailsWhereItCannotWrite) {
    TempFolder folder;
    auto calibration = NewCalibration({MakeTarget(u"A", {0, 0, 0}), MakeTarget(u"B\nC", {0, 0, 0})});
    Tracking::CPoint found;
    found.SetStatus(4);
    found.SetPhi(1);
    found.SetTheta(1);
    ASSERT_TRUE(calibration->SetPointTracking(u"A", &found));
    // Save makes no folders: a path in one that doesn't exist fails.
    EXPECT_FALSE(calibration->Save(Wide(folder.path("missing/c.ini")).c_str()));
    const std::string readOnly = folder.path("read-only.ini");
    WriteBytes(readOnly, "[X]\r\n");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    if (access(readOnly.c_str(), W_OK) != 0) { // the superuser writes anyway
        EXPECT_FALSE(calibration->Save(Wide(readOnly).c_str()));
    }
    // A name with a line break gets no section; the rest is written.
    ASSERT_TRUE(calibration->SetPointTracking(u"B\nC", &found));
    const std::string path = folder.path("c.ini");
    // FALSE here means incomplete, not untouched: the file holds A and the calibration section,
    // and just the point whose name would break the section line is left out.
    EXPECT_FALSE(calibration->Save(Wide(path).c_str()));
    const std::string saved = ReadBytes(path);
    EXPECT_EQ(saved.find("[B"), std::string::npos);
    EXPECT_NE(saved.find("[A]"), std::string::npos);
    EXPECT_NE(saved.find("ProjectionLength=20000"), std::string::npos);
}

// Each row is a whole file loaded into a fresh calibration with a = 42, so whatever a row doesn't
// set shows the default. The scale is pi / (4 * ScalingPhi) and needs Scaling=1: 44 gives pi/176,
// 45 gives the default pi/180, and 50 is not taken. Area values that are out of range or not
// finite give way to a usable value, as PhiStart=-360 does to -42, without failing the load.
TEST(CalibrationFile, LoadRules) {
    const double degree = std::numbers::pi / 180.0;
    const struct {
        const char* text;
        double scalePhi;
        CVector3D start;
        CVector3D length;
        BYTE status;
    } cases[] = {
        {"[Calibration]\r\n", degree, {-42, -42, 0}, {84, 84, 20000}, 0},
        {"[Calibration]\r\nScaling=1\r\nScalingPhi=45\r\n", degree, {-42, -42, 0}, {84, 84, 20000}, 0},
        {"[Calibration]\r\nScaling=1\r\nScalingPhi=50\r\n", degree, {-42, -42, 0}, {84, 84, 20000}, 0},
        {"[Calibration]\r\nScaling=1\r\nScalingPhi=44\r\n",
         std::numbers::pi / 176,
         {-42, -42, 0},
         {84, 84, 20000},
         0},
        {"[Calibration]\r\nScaling=0\r\nScalingPhi=44\r\n", degree, {-42, -42, 0}, {84, 84, 20000}, 0},
        {"[Calibration]\r\nPhiStart=-360\r\nPhiLength=100\r\nThetaStart=-10\r\nThetaLength=20\r\n",
         degree,
         {-42, -10, 0},
         {84, 20, 20000},
         0},
        {"[Calibration]\r\nPhiStart=40\r\nPhiLength=-1\r\nProjectionOffset=-5\r\nProjectionLength=100\r\n",
         degree,
         {40, -42, 0},
         {84, 84, 100},
         0},
        {"[Calibration]\r\nPhiStart=nan\r\nThetaLength=inf\r\nProjectionOffset=7\r\n",
         degree,
         {-42, -42, 7},
         {84, 84, 20000},
         0},
        {"[A]\r\nPhi=10\r\n", degree, {-42, -42, 0}, {84, 84, 20000}, 0},
        {"[A]\r\nPhi=10\r\nTheta=-5\r\n", degree, {-42, -42, 0}, {84, 84, 20000}, 4},
        {"[a]\r\nPhi=10\r\nTheta=1e999\r\n", degree, {-42, -42, 0}, {84, 84, 20000}, 0},
    };
    TempFolder folder;
    const std::string path = folder.path("c.ini");
    for (const auto& c : cases) {
        WriteBytes(path, c.text);
        auto calibration = NewCalibration({MakeTarget(u"A", {0, 0, 0})});
        ASSERT_TRUE(calibration->Load(Wide(path).c_str())) << c.text;
        EXPECT_EQ(calibration->ScalePhi(), c.scalePhi) << c.text;
        EXPECT_EQ(*Own(calibration->GetAreaStart()), c.start) << c.text;
        EXPECT_EQ(*Own(calibration->GetAreaLength()), c.length) << c.text;
        // A point counts as measured, status 4, when both angles are present and finite. Phi
        // alone, or a Theta of 1e999 that overflows, leaves it at 0.
        const Tracking::CPoint& tracking = calibration->Points()[0].tracking;
        EXPECT_EQ(tracking.GetStatus(), c.status) << c.text;
        EXPECT_EQ(*Own(calibration->GetTranslation()), CVector3D(0, 0, -2000)) << c.text;
    }
}

TEST(CalibrationFile, LoadReadsPoseAndPointSettings) {
    TempFolder folder;
    const std::string path = folder.path("c.ini");
    // Only four of the nine matrix keys are given, a quarter turn about z. The missing ones keep
    // their identity values, so row 2 must still read (0, 0, 1).
    WriteBytes(path, "[A]\r\nPhi=1\r\nTheta=2\r\nSearchRadius=0.25\r\nDetectionThreshold=7\r\n"
                     "[Calibration]\r\nR00=0\r\nR01=-1\r\nR10=1\r\nR11=0\r\nT0=5\r\nT1=6\r\nT2=-7\r\n");
    auto calibration = NewCalibration({MakeTarget(u"A", {0, 0, 0})});
    ASSERT_TRUE(calibration->Load(Wide(path).c_str()));
    EXPECT_EQ(calibration->Rotation().row(0), CVector3D(0, -1, 0));
    EXPECT_EQ(calibration->Rotation().row(2), CVector3D(0, 0, 1));
    EXPECT_EQ(calibration->Translation(), CVector3D(5, 6, -7));
    const Tracking::CPoint& tracking = calibration->Points()[0].tracking;
    EXPECT_EQ(tracking.GetSearchRadius(), 0.25f);
    // The DetectionThreshold key ends up in the record's filter value.
    EXPECT_EQ(tracking.GetFilter(), 7);
    EXPECT_EQ(tracking.GetStatus(), 4);
}

} // namespace
} // namespace Quorix::Device::Projector
