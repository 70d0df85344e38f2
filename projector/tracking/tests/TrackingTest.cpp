/*
 * Checks the tracking data from the bottom up: the conversion between degrees and angle words, the
 * 7-byte state a projector reports, the point that adds search parameters to it, and the
 * calibration target that contains such a point. Replies are copied as raw bytes into the point's
 * data and read back through the getters, which ties byte order, signs and status bits to fixed
 * values. Expected angles are written as word counts times the size of one word, so truncation
 * shows up exactly.
 */
#include "projector/records/tests/RecordBytes.h"
#include "projector/tracking/AngleWord.h"
#include "projector/tracking/CDevicePoint.h"
#include "projector/tracking/CPoint.h"
#include "projector/tracking/CTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace Quorix::Device::Projector::Tracking {
namespace {

// One word is 45 / 32768, about 0.00137 degrees.
constexpr float kDegreesPerWord = 90.0f / 65536.0f;

// 10 degrees is 10 / 45 x 32768 = 7281.8 words, cut to 7281, and -10 gives -7281, so the cut goes
// toward zero and not downward. The limit lies between 44.97 and 44.98 degrees: 44.98 would be
// word 32753 but already gives 32767. The negative, infinite and NaN cases past the limit give the
// same positive word.
TEST(AngleWordTest, DegreesTruncateToWordsAndOutOfRangeGives32767) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        float degrees;
        SHORT word;
    };
    const Case cases[] = {
        {10.0f, 7281},   {-10.0f, -7281},   {0.0013f, 0},    {-0.0013f, 0},
        {44.97f, 32746}, {-44.97f, -32746}, {44.98f, 32767}, {-45.0f, 32767},
        {45.0f, 32767},  {1000.0f, 32767},  {nan, 32767},    {-infinity, 32767},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AngleWordFromDegrees(c.degrees), c.word) << c.degrees;
    }
}

TEST(AngleWordTest, AFractionByteAddsSignedSteps) {
    // A fraction step is 1/256 word and its sign is independent of the word's: -128 takes half a
    // word off 256, while 64 moves -1 up to -0.75.
    EXPECT_FLOAT_EQ(DegreesFromAngleWord(0x0100, -128), (256.0f - 0.5f) * kDegreesPerWord);
    EXPECT_FLOAT_EQ(DegreesFromAngleWord(-1, 64), -0.75f * kDegreesPerWord);
    EXPECT_FLOAT_EQ(DegreesFromAngleWord(32767, 0), 32767 * kDegreesPerWord);
}

TEST(TrackingStatusTest, AReceivedStateReadsItsBitsAndAngles) {
    CPoint point;
    // PHI is word 0x0100 = 256 with fraction 0x80 = -128; THETA is word 0xFF00 = -256 with
    // fraction 0x7F = 127. The fractions follow both words, so exchanged offsets would change both
    // results.
    const BYTE reply[] = {0x3F, 0x01, 0x00, 0xFF, 0x00, 0x80, 0x7F};
    std::copy(std::begin(reply), std::end(reply), point.GetData());
    EXPECT_FLOAT_EQ(point.GetPhi(), (256.0f - 0.5f) * kDegreesPerWord);
    EXPECT_FLOAT_EQ(point.GetTheta(), (-256.0f + 127.0f / 256.0f) * kDegreesPerWord);
    EXPECT_EQ(point.GetStatus(), 0x3F);

    using Getter = BOOL (CStatus::*)() const;
    const std::pair<Getter, BYTE> bits[] = {
        {&CStatus::IsOnTarget, 0x01}, {&CStatus::IsKey, 0x02},     {&CStatus::IsValid, 0x04},
        {&CStatus::IsFinished, 0x08}, {&CStatus::IsTimeout, 0x10}, {&CStatus::IsContinuous, 0x20},
    };
    for (const auto& [getter, mask] : bits) {
        // No bit, only this bit, all bits but this one, and all bits: together they show that a
        // getter depends on its own bit alone. The result must be exactly TRUE, not the masked
        // value.
        for (const BYTE status : {BYTE{0}, mask, static_cast<BYTE>(0xFF & ~mask), BYTE{0xFF}}) {
            point.SetStatus(status);
            const CStatus& state = point;
            EXPECT_EQ((state.*getter)(), (status & mask) != 0 ? TRUE : FALSE)
                << int(mask) << " " << int(status);
        }
    }
}

TEST(TrackingStatusTest, SettingAnAngleClearsItsFraction) {
    CPoint point;
    // The filler makes untouched bytes visible: the status must keep 0x55 while both fractions
    // drop to 0. 10 degrees becomes 7281 = 0x1C71, and -0.0013 degrees is less than one word, so
    // it becomes 0.
    std::fill(point.GetData(), point.GetData() + 7, BYTE{0x55});
    point.SetPhi(10.0f);
    point.SetTheta(-0.0013f);
    const BYTE expected[] = {0x55, 0x1C, 0x71, 0x00, 0x00, 0x00, 0x00};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), point.GetData()));
    EXPECT_FLOAT_EQ(point.GetPhi(), 7281 * kDegreesPerWord);
    // Truncation makes the angle read back slightly smaller than the one set, about 9.9989
    // degrees.
    EXPECT_LT(point.GetPhi(), 10.0f);
}

TEST(TrackingPointTest, ANewPointIsUnmeasuredWithTheSearchDefaults) {
    const CPoint point;
    // Both words start at 0x7FFF = 32767, about 44.9986 degrees. That is below 45 but beyond the
    // 44 degree limit, so an unmeasured point is neither valid nor in range.
    const BYTE expected[] = {0x00, 0x7F, 0xFF, 0x7F, 0xFF, 0x00, 0x00};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), const_cast<CPoint&>(point).GetData()));
    EXPECT_FLOAT_EQ(point.GetPhi(), 32767 * kDegreesPerWord);
    EXPECT_LT(point.GetPhi(), 45.0f);
    EXPECT_FALSE(point.IsValid());
    EXPECT_FALSE(point.IsInRange());
    EXPECT_EQ(point.GetSearchRadius(), 1.0f);
    EXPECT_EQ(point.GetTimeout(), 2000);
    EXPECT_EQ(point.GetColor(), 0);
    EXPECT_EQ(point.GetFilter(), 2);
    EXPECT_EQ(point.GetIntensity(), 0);
    EXPECT_EQ(point.GetFactor(), 0);
    EXPECT_EQ(point.GetSamples(), 0);
    EXPECT_EQ(point.GetMode(), 0);
    EXPECT_EQ(point.GetDataLength(), 7u);
}

TEST(TrackingPointTest, ValidIsTheStatusBitAndInRangeTheOpen44DegreeTest) {
    // 32040 - 46/256 steps lie just inside 44 degrees, 32040 - 45/256 just outside.
    struct Case {
        const char* reply;
        BOOL inRange;
    };
    // 44 degrees is about 32039.822 words. 0x7D28 is 32040 and 0xD2 is -46, giving 32039.820,
    // inside; 0xD3 is -45, giving 32039.824, outside. 0x82D8 is -32040, so the THETA cases mirror
    // this with positive fractions.
    const Case cases[] = {
        {"00 0000 0000 00 00", TRUE}, {"00 7D28 0000 D2 00", TRUE},  {"00 7D28 0000 D3 00", FALSE},
        {"00 0000 82D8 00 2E", TRUE}, {"00 0000 82D8 00 2D", FALSE}, {"00 7FFF 0000 00 00", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        CPoint point;
        const std::vector<BYTE> reply = RecordBytes::FromHex(c.reply);
        std::copy(reply.begin(), reply.end(), point.GetData());
        EXPECT_EQ(point.IsInRange(), c.inRange);
        // The status byte is still 0 here, so angles in range do not make a point valid; setting
        // the bit below must in turn leave the range result unchanged.
        EXPECT_FALSE(point.IsValid());
        point.SetStatus(0x04);
        // The same object is read through both of its bases, which must agree.
        const IPoint& asInterface = point;
        const CStatus& asState = point;
        EXPECT_TRUE(asInterface.IsValid());
        EXPECT_TRUE(asState.IsValid());
        EXPECT_EQ(asInterface.IsInRange(), c.inRange);
    }
    // Setting 44 degrees truncates to a word just inside.
    CPoint set;
    // 44 degrees is cut to word 32039, about 43.9989 degrees.
    set.SetPhi(44.0f);
    // NaN becomes word 32767, so THETA alone puts the point out of range until it is set again.
    set.SetTheta(std::numeric_limits<float>::quiet_NaN());
    EXPECT_LT(set.GetPhi(), 44.0f);
    EXPECT_FALSE(set.IsInRange());
    set.SetTheta(-44.0f);
    EXPECT_TRUE(set.IsInRange());
}

TEST(TrackingPointTest, SettersStoreAndCopiesKeepEveryField) {
    CPoint point;
    // Values are set through the interface and read from the class, so both must reach the same
    // fields. They differ from the defaults, so a field missed by a copy would show.
    IPoint& search = point;
    search.SetFilter(24);
    search.SetColor(3);
    search.SetMode(1);
    search.SetFactor(9);
    search.SetSamples(0xABCD);
    search.SetSearchRadius(0.25f);
    search.SetIntensity(255);
    search.SetTimeout(65535);
    search.SetStatus(0x0C);
    search.SetPhi(1.0f);
    search.SetTheta(-2.0f);
    // Default construction followed by assignment tests the assignment operator; the next object
    // tests the copy constructor.
    CPoint copy;
    copy = point;
    const CPoint constructed(point);
    for (const CPoint* p : {static_cast<const CPoint*>(&copy), &constructed}) {
        EXPECT_EQ(p->GetFilter(), 24);
        EXPECT_EQ(p->GetColor(), 3);
        EXPECT_EQ(p->GetMode(), 1);
        EXPECT_EQ(p->GetFactor(), 9);
        EXPECT_EQ(p->GetSamples(), 0xABCD);
        EXPECT_EQ(p->GetSearchRadius(), 0.25f);
        EXPECT_EQ(p->GetIntensity(), 255);
        EXPECT_EQ(p->GetTimeout(), 65535);
        EXPECT_EQ(p->GetStatus(), 0x0C);
        // 1 degree is 728.18 words and -2 degrees is -1456.36, both cut toward zero.
        EXPECT_FLOAT_EQ(p->GetPhi(), 728 * kDegreesPerWord);
        EXPECT_FLOAT_EQ(p->GetTheta(), -1456 * kDegreesPerWord);
    }
    IPoint* released = new CPoint(point);
    // The interface's destructor is protected, so a holder of an IPoint pointer ends the object
    // with Release and not with delete.
    released->Release();
}

TEST(CalibrationTargetTest, AFreshTargetIsUnmeasuredAtTheOriginAndCopiesAreWhole) {
    const Calibration::CTarget fresh;
    EXPECT_EQ(fresh.position, Geometry::CVector3D(0, 0, 0));
    EXPECT_EQ(fresh.tracking.GetStatus(), 0);
    EXPECT_FLOAT_EQ(fresh.tracking.GetPhi(), 32767 * kDegreesPerWord);
    EXPECT_EQ(fresh.name[0], u'\0');

    Calibration::CTarget target;
    target.position = Geometry::CVector3D(1, 2, 3);
    target.tracking.SetFilter(7);
    // All 256 characters are filled and no terminator is left, so a copy that treated the name as
    // zero-terminated text would not pass.
    std::fill(target.name.begin(), target.name.end(), u'T');
    Calibration::CTarget copy;
    copy = target;
    EXPECT_EQ(copy.position, Geometry::CVector3D(1, 2, 3));
    EXPECT_EQ(copy.tracking.GetFilter(), 7);
    EXPECT_EQ(copy.name, target.name);
}

TEST(DevicePointTest, AnglesStartUnsetAndFlagsZero) {
    CDevicePoint point;
    EXPECT_EQ(point.GetPhi(), -32768);
    EXPECT_EQ(point.GetTheta(), -32768);
    EXPECT_EQ(point.GetFlags(), 0);
    point.SetPhi(100);
    point.SetTheta(-100);
    // Uses the highest and the lowest of 16 bits, so a narrower field would lose one.
    point.SetFlags(0x8001);
    EXPECT_EQ(point.GetPhi(), 100);
    EXPECT_EQ(point.GetTheta(), -100);
    EXPECT_EQ(point.GetFlags(), 0x8001);
}

} // namespace
} // namespace Quorix::Device::Projector::Tracking
