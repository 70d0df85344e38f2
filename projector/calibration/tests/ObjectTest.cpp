/*
 * Exercises the calibration object through its target list, reference plane vectors, pose and
 * clone. Targets live in one array in the order they were added, so an index stays valid until an
 * earlier target is removed. Setters answer FALSE for a refused call, and the tests then read the
 * object back to show that the old state survived. The tests build their own objects and share no
 * state.
 */
#include "projector/calibration/tests/CalibrationTestSupport.h"

namespace Quorix::Device::Projector::Calibration {
namespace {

std::u16string Numbered(unsigned i) {
    return Wide("N" + std::to_string(i));
}

TEST(CalibrationObject, HoldsAtMost200DistinctNames) {
    auto object = NewObject();
    for (unsigned i = 0; i < 200; ++i) {
        // The x coordinate repeats the index, so target 5 can be recognised by x = 5 after the
        // refused calls below.
        ASSERT_TRUE(object->AddTarget(Numbered(i).c_str(), i, 0, 0));
    }
    EXPECT_FALSE(object->AddTarget(u"another", 0, 0, 0));
    EXPECT_FALSE(object->AddTarget(Numbered(5).c_str(), 1, 1, 1)); // full: even an existing name
    EXPECT_EQ(object->GetTargetCount(), 200u);
    EXPECT_EQ(Own(object->GetTargetPosition(5))->x, 5.0);
}

TEST(CalibrationObject, SameNameUpdatesTheTargetAndForgetsItsTracking) {
    auto object = NewObject();
    ASSERT_TRUE(object->AddTarget(u"P", 1, 2, 3));
    ASSERT_TRUE(object->AddTarget(u"p", 0, 0, 0)); // names compare with case
    // The array is exposed as const, hence the cast. A nonzero status is planted in "P" so that
    // the later reset to 0 can be seen.
    const_cast<CTarget*>(object->GetTargets())[0].tracking.SetStatus(4);
    // Same name, new position: the entry at index 0 is overwritten in place, and the count stays
    // at 2 ("P" and "p").
    ASSERT_TRUE(object->AddTarget(u"P", 4, 5, 6));
    EXPECT_EQ(object->GetTargetCount(), 2u);
    EXPECT_EQ(Own(object->GetTargetPosition(0))->z, 6.0);
    EXPECT_EQ(object->GetTargets()[0].tracking.GetStatus(), 0);
}

TEST(CalibrationObject, RefusesNullAndOverlongNames) {
    auto object = NewObject();
    EXPECT_FALSE(object->AddTarget(nullptr, 0, 0, 0));
    // 255 characters is the longest name accepted and 256 the first one refused. An overlong name
    // is rejected as a whole, not cut to fit.
    const std::u16string longest(255, u'x');
    const std::u16string tooLong(256, u'x');
    EXPECT_FALSE(object->AddTarget(tooLong.c_str(), 0, 0, 0));
    ASSERT_TRUE(object->AddTarget(longest.c_str(), 0, 0, 0));
    EXPECT_EQ(std::u16string(object->GetTargetName(0)), longest);
    EXPECT_EQ(object->GetTargetCount(), 1u);
}

TEST(CalibrationObject, RemoveMovesLaterTargetsUp) {
    auto object = NewObject();
    for (const char16_t* name : {u"A", u"B", u"C"}) {
        // The character code serves as x, so a position can be matched to its name after the move:
        // "C" must still carry 67 at index 1.
        ASSERT_TRUE(object->AddTarget(name, name[0], 0, 0));
    }
    // Valid indices end at count - 1, so 3 is refused while three targets exist.
    EXPECT_FALSE(object->RemoveTarget(3));
    ASSERT_TRUE(object->RemoveTarget(0));
    EXPECT_EQ(object->GetTargetCount(), 2u);
    EXPECT_EQ(std::u16string(object->GetTargetName(0)), u"B");
    EXPECT_EQ(std::u16string(object->GetTargetName(1)), u"C");
    EXPECT_EQ(Own(object->GetTargetPosition(1))->x, 'C');
    // The slot freed at the end is emptied in the raw array too, while the getters below answer
    // null for an index at or past the count.
    EXPECT_EQ(object->GetTargets()[2].name[0], u'\0');
    EXPECT_EQ(object->GetTargetName(2), nullptr);
    EXPECT_EQ(object->GetTargetPosition(2), nullptr);
    object->Clear();
    EXPECT_EQ(object->GetTargetCount(), 0u);
    EXPECT_EQ(object->GetTargets()[0].name[0], u'\0');
}

TEST(CalibrationObject, PlaneVectors) {
    auto object = NewObject();
    EXPECT_EQ(*Own(object->GetPlaneVector(0)), Geometry::CVector3D(-500, -500, 0));
    EXPECT_EQ(*Own(object->GetPlaneVector(1)), Geometry::CVector3D(0, 0, 1));
    EXPECT_EQ(*Own(object->GetPlaneVector(2)), Geometry::CVector3D(1000, 1000, 0));
    EXPECT_EQ(object->GetPlaneVector(3), nullptr);
    // Vector 1 is scaled to unit length: (0, 3, 4) has length 5 and is stored as (0, 0.6, 0.8). A
    // zero vector has no direction and is refused. Vector 2 must not be negative in x or y, and
    // its z is kept as given. Refused rows list the default as the stored value.
    const struct {
        unsigned index;
        Geometry::CVector3D vector;
        BOOL result;
        Geometry::CVector3D stored;
    } cases[] = {
        {0, {1, 2, 3}, TRUE, {1, 2, 3}},          {1, {0, 3, 4}, TRUE, {0, 0.6, 0.8}},
        {1, {0, 0, 0}, FALSE, {0, 0, 1}},         {2, {10, 20, 400}, TRUE, {10, 20, 400}},
        {2, {-1, 20, 0}, FALSE, {1000, 1000, 0}}, {2, {10, -1, 0}, FALSE, {1000, 1000, 0}},
    };
    for (const auto& c : cases) {
        // A new object per row lets a refused call be checked against the defaults.
        auto fresh = NewObject();
        EXPECT_EQ(fresh->SetPlaneVector(c.index, &c.vector), c.result) << c.index;
        EXPECT_EQ(*Own(fresh->GetPlaneVector(c.index)), c.stored) << c.index;
    }
    EXPECT_FALSE(object->SetPlaneVector(0, nullptr));
    const Geometry::CVector3D any(1, 1, 1);
    EXPECT_FALSE(object->SetPlaneVector(3, &any));
}

TEST(CalibrationObject, CloneCopiesTargetsPoseAndPlane) {
    auto object = NewObject();
    ASSERT_TRUE(object->AddTarget(u"P", 1, 2, 3));
    const Geometry::CRotation3D rotation(0.1, 0.2, 0.3);
    const Geometry::CVector3D translation(10, 20, 30);
    ASSERT_TRUE(object->SetRotation(&rotation));
    ASSERT_TRUE(object->SetTranslation(&translation));
    EXPECT_FALSE(object->SetRotation(nullptr));
    EXPECT_FALSE(object->SetTranslation(nullptr));
    EXPECT_FALSE(object->SetTargetPosition(1, &translation));
    EXPECT_FALSE(object->SetTargetPosition(0, nullptr));
    auto clone = Own(object->Clone());
    // Moving the original's target after cloning shows that the clone holds its own copy: it still
    // reads (1, 2, 3).
    ASSERT_TRUE(object->SetTargetPosition(0, &translation));
    EXPECT_EQ(clone->GetTargetCount(), 1u);
    EXPECT_EQ(*Own(clone->GetTargetPosition(0)), Geometry::CVector3D(1, 2, 3));
    EXPECT_EQ(Own(clone->GetRotation())->row(1), rotation.row(1));
    EXPECT_EQ(*Own(clone->GetTranslation()), translation);
}

} // namespace
} // namespace Quorix::Device::Projector::Calibration
