/*
 * Exercises the calibration in memory: defaults, lookup by name, tracking records, area limits,
 * predicted angles and creation from an object. Most tests build a small calibration in the
 * default pose, identity with t = (0, 0, -2000), change it through one setter and read the effect
 * through the getters. Vectors, points and clones that a call hands out are wrapped in Own, which
 * releases them, while names from GetPoint are only read. Refused calls must leave the state as it
 * was, and several also set the last error.
 */
#include "platform/win32/LastError.h"
#include "platform/win32/WinError.h"
#include "projector/calibration/CalibrationPoints.h"
#include "projector/calibration/tests/CalibrationTestSupport.h"

#include <cmath>
#include <numbers>

namespace Quorix::Device::Projector {
namespace {

using Calibration::MakeTarget;
using Calibration::NewCalibration;
using Calibration::NewObject;
using Calibration::Own;
using Geometry::CVector3D;

std::vector<Calibration::CTarget> ThreeTargets() {
    // The name A occurs twice, at different positions, so a test can tell which of the two a
    // lookup by name picks.
    return {MakeTarget(u"A", {0, 0, 0}), MakeTarget(u"B", {100, 0, 0}), MakeTarget(u"A", {0, 100, 0})};
}

// The angles are cut to whole angle words by the setters, so they can read back slightly smaller
// in size than given. Status 4 is what makes the point count as measured.
Tracking::CPoint Measured(float phi, float theta) {
    Tracking::CPoint point;
    point.SetPhi(phi);
    point.SetTheta(theta);
    point.SetStatus(4);
    return point;
}

TEST(Calibration, DefaultsAndNames) {
    auto calibration = NewCalibration(ThreeTargets());
    EXPECT_EQ(calibration->GetPointCount(), 3u);
    EXPECT_EQ(std::u16string(calibration->GetPoint(1)), u"B");
    // An index equal to the count is already past the end and gives null.
    EXPECT_EQ(calibration->GetPoint(3), nullptr);
    // The projector's position is the pose turned round: with an identity rotation it is the
    // translation negated, so -2000 becomes 2000.
    EXPECT_EQ(*Own(calibration->GetProjectorPosition()), CVector3D(0, 0, 2000));
    EXPECT_EQ(*Own(calibration->GetAreaStart()), CVector3D(-42, -42, 0));
    // The length is twice the maximum angle, 2 * 42 = 84, measured from a start of -42.
    EXPECT_EQ(*Own(calibration->GetAreaLength()), CVector3D(84, 84, 20000));
    EXPECT_EQ(calibration->GetMaxAngle(), 42.0f);
    EXPECT_EQ(calibration->GetMeanError(), 0.0);
    EXPECT_EQ(*Own(calibration->GetPointPosition(u"A")), CVector3D(0, 0, 0)); // the first of the name
    // Names are compared with case.
    EXPECT_EQ(calibration->GetPointPosition(u"a"), nullptr);
    EXPECT_FALSE(calibration->SetRotationTranslation(nullptr, nullptr));
}

TEST(Calibration, TrackingRecordsByName) {
    auto calibration = NewCalibration(ThreeTargets());
    const Tracking::CPoint found = Measured(10, -5);
    ASSERT_TRUE(calibration->SetPointTracking(u"A", &found));
    EXPECT_FALSE(calibration->SetPointTracking(u"C", &found));
    EXPECT_EQ(calibration->GetMeasuredPointCount(), 1u);
    EXPECT_EQ(Own(calibration->GetPointTracking(u"A"))->GetStatus(), 4);
    // Only the first A took the record; the second one, at index 2, stays unmeasured.
    EXPECT_EQ(calibration->Points()[2].tracking.GetStatus(), 0);
    const Tracking::CPoint edge = Measured(44.5f, 0); // not strictly within 44 degrees
    // Storing succeeds for an angle out of range; the limit applies when measured points are
    // counted, so the count stays at 1.
    ASSERT_TRUE(calibration->SetPointTracking(u"B", &edge));
    EXPECT_EQ(calibration->GetMeasuredPointCount(), 1u);
    ASSERT_TRUE(calibration->ResetPoint(u"A"));
    EXPECT_FALSE(calibration->ResetPoint(u"C"));
    EXPECT_EQ(calibration->GetMeasuredPointCount(), 0u);
    // B still holds its out-of-range record although the count is 0, so its status shows that
    // ResetPoints clears uncounted records as well.
    calibration->ResetPoints();
    EXPECT_EQ(calibration->Points()[1].tracking.GetStatus(), 0);
    auto clone = Own(calibration->Clone());
    EXPECT_EQ(std::u16string(clone->GetPoint(2)), u"A");
}

// A tracking point that is not the library's record.
class ForeignPoint final : public Tracking::IPoint {
public:
    BYTE GetFilter() const override { return 0; }
    BYTE GetColor() const override { return 0; }
    BYTE GetMode() const override { return 0; }
    BYTE GetFactor() const override { return 0; }
    WORD GetSamples() const override { return 0; }
    float GetPhi() const override { return 0; }
    float GetSearchRadius() const override { return 0; }
    BYTE GetIntensity() const override { return 0; }
    // Reports itself as found, and as valid and in range below, so that a refusal can only be due
    // to its type and not to its values.
    BYTE GetStatus() const override { return 4; }
    float GetTheta() const override { return 0; }
    WORD GetTimeout() const override { return 0; }
    BOOL IsKey() const override { return FALSE; }
    BOOL IsFinished() const override { return FALSE; }
    BOOL IsOnTarget() const override { return FALSE; }
    BOOL IsTimeout() const override { return FALSE; }
    BOOL IsContinuous() const override { return FALSE; }
    BOOL IsValid() const override { return TRUE; }
    BOOL IsInRange() const override { return TRUE; }
    // The test keeps the object on the stack, so there is nothing to free.
    void Release() override {}
    void SetFilter(BYTE) override {}
    void SetColor(BYTE) override {}
    void SetMode(BYTE) override {}
    void SetFactor(BYTE) override {}
    void SetSamples(WORD) override {}
    void SetPhi(float) override {}
    void SetSearchRadius(float) override {}
    void SetIntensity(BYTE) override {}
    void SetStatus(BYTE) override {}
    void SetTheta(float) override {}
    void SetTimeout(WORD) override {}
};

TEST(Calibration, NullNamesAndForeignPointsAreInvalidParameters) {
    auto calibration = NewCalibration(ThreeTargets());
    const Tracking::CPoint point;
    const ForeignPoint foreign;
    // The calls run while this table is being filled, on one shared calibration, and only their
    // outcome is kept. The loop then names each call that didn't refuse.
    const struct {
        const char* what;
        bool result;
    } cases[] = {
        {"GetPointPosition", calibration->GetPointPosition(nullptr) != nullptr},
        {"ResetPoint", calibration->ResetPoint(nullptr) != FALSE},
        {"SetPointTracking name", calibration->SetPointTracking(nullptr, &point) != FALSE},
        {"SetPointTracking point", calibration->SetPointTracking(u"A", nullptr) != FALSE},
        {"SetPointTracking foreign", calibration->SetPointTracking(u"A", &foreign) != FALSE},
        {"Load", calibration->Load(nullptr) != FALSE},
        {"Save", calibration->Save(nullptr) != FALSE},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.result) << c.what;
    }
    SetLastError(0);
    EXPECT_EQ(calibration->GetPointPosition(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Cleared again, or the code left by the call above would make the next check pass on its own.
    SetLastError(0);
    EXPECT_FALSE(calibration->SetPointTracking(u"A", &foreign));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(calibration->GetPointTracking(nullptr), nullptr);
    EXPECT_EQ(calibration->GetPredictedPoint(nullptr), nullptr);
}

// Start plus length may reach at most 2a = 84 on each angle axis. From -42 a length of 200 is
// therefore cut to 126, and moving the theta start to 5 cuts the length from 84 to 79, while phi
// from -10 keeps 84. A refused length sets an error code, a refused start leaves the last error at
// 0, and neither changes the area.
TEST(Calibration, AreaSetters) {
    const struct {
        const char* what;
        bool start;
        CVector3D vector;
        BOOL result;
        DWORD error;
        CVector3D areaStart;
        CVector3D areaLength;
    } cases[] = {
        {"length", false, {10, 20, 30}, TRUE, 0, {-42, -42, 0}, {10, 20, 30}},
        {"length bounded at 2a", false, {200, 200, 1}, TRUE, 0, {-42, -42, 0}, {126, 126, 1}},
        {"length 0", false, {0, 1, 1}, FALSE, ERROR_INVALID_DATA, {-42, -42, 0}, {84, 84, 20000}},
        {"length not finite", false, {1, NAN, 1}, FALSE, ERROR_INVALID_DATA, {-42, -42, 0}, {84, 84, 20000}},
        {"start", true, {-10, 5, 100}, TRUE, 0, {-10, 5, 100}, {84, 79, 20000}},
        {"start beyond a", true, {-42.5, 0, 0}, FALSE, 0, {-42, -42, 0}, {84, 84, 20000}},
        {"negative offset", true, {0, 0, -1}, FALSE, 0, {-42, -42, 0}, {84, 84, 20000}},
        {"start not finite", true, {0, 0, INFINITY}, FALSE, 0, {-42, -42, 0}, {84, 84, 20000}},
    };
    for (const auto& c : cases) {
        // A new calibration for each row, since an accepted setter would alter the starting values
        // of the next.
        auto calibration = NewCalibration();
        SetLastError(0);
        EXPECT_EQ(c.start ? calibration->SetAreaStart(&c.vector) : calibration->SetAreaLength(&c.vector),
                  c.result)
            << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        EXPECT_EQ(*Own(calibration->GetAreaStart()), c.areaStart) << c.what;
        EXPECT_EQ(*Own(calibration->GetAreaLength()), c.areaLength) << c.what;
    }
    auto calibration = NewCalibration();
    SetLastError(0);
    EXPECT_FALSE(calibration->SetAreaLength(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(calibration->SetAreaStart(nullptr));
}

TEST(Calibration, PredictedPointHasTheAnglesOfThePose) {
    // The default pose puts the plane z = 0 at a distance of 2000, so x = 2000 * tan(10 degrees)
    // must be seen at phi = 10 and theta = 0. Far is at atan(1e6 / 2000), about 89.9 degrees,
    // outside the range.
    auto calibration = NewCalibration({MakeTarget(u"P", {0, 0, 0}),
                                       MakeTarget(u"P", {2000 * std::tan(10 * std::numbers::pi / 180), 0, 0}),
                                       MakeTarget(u"Far", {1e6, 0, 0}), MakeTarget(u"Nan", {NAN, 0, 0})});
    const Tracking::CPoint found = Measured(1, 1);
    // Goes to the first P, whereas the prediction comes from the last one. Neither these angles of
    // 1 nor the first P's own direction of 0 may show up in the result.
    ASSERT_TRUE(calibration->SetPointTracking(u"P", &found));
    auto predicted = Own(calibration->GetPredictedPoint(u"P")); // the last of the name
    ASSERT_NE(predicted, nullptr);
    Tracking::CPoint expected;
    // Sent through the same setter so that both sides lose the same fraction of a word. 10 degrees
    // lie at 7281.78 words, far enough from a whole word for tiny errors in the computed angle not
    // to matter.
    expected.SetPhi(10.0f);
    EXPECT_EQ(predicted->GetPhi(), expected.GetPhi());
    EXPECT_EQ(predicted->GetTheta(), 0.0f);
    EXPECT_EQ(calibration->GetPredictedPoint(u"Far"), nullptr);
    EXPECT_EQ(calibration->GetPredictedPoint(u"Nan"), nullptr);
    EXPECT_EQ(calibration->GetPredictedPoint(u"None"), nullptr);
}

TEST(Calibration, FitNeedsFourMeasuredPoints) {
    // None of the three is measured, so the fit stops at its count check.
    auto calibration = NewCalibration(ThreeTargets());
    SetLastError(0);
    EXPECT_FALSE(calibration->CalculateRotationTranslation());
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(CreateCalibration, MakesWorldPointsFromTheObjectPose) {
    auto object = NewObject();
    EXPECT_EQ(Calibration::CreateCalibration(nullptr, nullptr, 42.0f), nullptr);
    const std::u16string longest(255, u'n');
    for (int i = 0; i < 3; ++i) {
        // Names of 255 characters that differ only in the last one: cutting even a single
        // character would make all three the same.
        ASSERT_TRUE(object->AddTarget((longest.substr(0, 254) + char16_t(u'0' + i)).c_str(), i, 2 * i, 0));
    }
    SetLastError(0);
    // Three targets are too few; adding D below brings the object to the four that creation needs.
    EXPECT_EQ(Calibration::CreateCalibration(object.get(), nullptr, 42.0f), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    ASSERT_TRUE(object->AddTarget(u"D", 1, 0, 0));
    const Geometry::CRotation3D quarter(CVector3D(0, 0, 1), std::numbers::pi / 2);
    const CVector3D shift(10, 20, 30);
    object->SetRotation(&quarter);
    object->SetTranslation(&shift);
    auto calibration = Own(Calibration::CreateCalibration(object.get(), nullptr, 40.0f));
    ASSERT_NE(calibration, nullptr);
    EXPECT_EQ(calibration->GetPointCount(), 4u);
    EXPECT_EQ(std::u16string(calibration->GetPoint(2)), longest.substr(0, 254) + u"2");
    // Rotation comes first, then the shift: (1, 0, 0) turns to (0, 1, 0) and ends at (10, 21, 30).
    // The expected value uses the same expression, so the exact comparison holds despite rounding.
    EXPECT_EQ(*Own(calibration->GetPointPosition(u"D")), quarter * CVector3D(1, 0, 0) + shift);
    EXPECT_EQ(calibration->GetMaxAngle(), 40.0f);
    EXPECT_EQ(*Own(calibration->GetAreaLength()), CVector3D(80, 80, 20000));
}

} // namespace
} // namespace Quorix::Device::Projector
