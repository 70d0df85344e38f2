/*
 * Tests the rules behind the dialogs as plain functions and small objects, without opening a
 * window. Most tests run a table of inputs and expected results, with the row's key, value or name
 * in the failure message where it helps. The key decoder and the calibration run keep state
 * between calls, so their tests feed whole sequences and depend on the order. The results file is
 * read from a scripted calibration whose targets each leave out or bend one thing.
 */
#include "projector/dialogs/calibration/AreaMapping.h"
#include "projector/dialogs/calibration/CalibrationRun.h"
#include "projector/dialogs/calibration/DialogNumbers.h"
#include "projector/dialogs/calibration/DialogRules.h"
#include "projector/dialogs/calibration/FigureAim.h"
#include "projector/dialogs/calibration/RemoteKeyDecoder.h"
#include "projector/dialogs/calibration/ResultsFile.h"
#include "projector/dialogs/calibration/tests/FakeCalibration.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace Quorix::Device::Projector::Calibration {
namespace {

// The two addresses differ, so a row's focus alone picks the path: 6 is the own remote, 5 the
// steering address and 7 neither of them.
constexpr DWORD kOwnAddress = 6;
constexpr DWORD kSteering = 5;

// The keys go to one decoder in order. Since whole vectors are compared, codes needs one entry for
// each key, while local and home are checked after the last key alone.
struct KeyCase {
    const char* name;
    DWORD focus;
    std::vector<BYTE> keys;
    std::vector<BYTE> codes;
    LocalRemote local = LocalRemote::None; // of the last report
    bool home = false;                     // of the last report
};

// A held key is remembered between reports. In "held aiming key" the 100 repeats the 6 before it,
// but in "held key released" the 254 has ended the 11, so the same 100 gives 0. Keys 35 and 42
// wait for the release: 35, 35, 35 give 0, the first 254 gives 35 and the second 0 again.
TEST(RemoteKeyDecoderTest, ReportsBecomeCodes) {
    const std::vector<KeyCase> cases{
        {"own remote, laser key", kOwnAddress, {18}, {0}, LocalRemote::LaserOff},
        {"own remote, power key", kOwnAddress, {39}, {0}, LocalRemote::LaserOff},
        {"own remote, aiming", kOwnAddress, {3}, {0}, LocalRemote::LaserOn},
        {"own remote, zero key", kOwnAddress, {20}, {0}, LocalRemote::LaserOn},
        {"own remote, tracking", kOwnAddress, {34}, {0}, LocalRemote::LaserOnTracking},
        {"own remote, other", kOwnAddress, {10}, {0}, LocalRemote::None},
        {"other focus", 7, {6, 6, 254}, {0, 0, 0}},
        {"held aiming key", kSteering, {6, 6, 100, 6, 0}, {6, 6, 6, 6, 0}},
        {"held key released", kSteering, {11, 254, 100}, {11, 0, 0}},
        {"release key acts once", kSteering, {35, 35, 35, 254, 254}, {0, 0, 0, 35, 0}},
        {"F10 on release", kSteering, {42, 254}, {0, 42}},
        {"other codes never act", kSteering, {34, 34, 254}, {0, 0, 0}},
        {"254 alone", kSteering, {254}, {0}},
        {"above 42 without a key", kSteering, {200}, {0}},
        {"home", kSteering, {5, 5}, {5, 5}, LocalRemote::None, true},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new decoder for each row, because a key still held at the end of one row would change
        // the first code of the next.
        RemoteKeyDecoder decoder(kOwnAddress, true);
        std::vector<BYTE> codes;
        RemoteKey last;
        for (const BYTE key : c.keys) {
            last = decoder.Decode(c.focus, key, kSteering);
            codes.push_back(last.code);
        }
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(last.local, c.local);
        EXPECT_EQ(last.home, c.home);
    }
    // The own address is only the projector's while its local flag is set.
    RemoteKeyDecoder notLocal(kOwnAddress, false);
    // The own address serves as focus and as steering address here, so key 2 comes through as code
    // 2 instead of being kept for the own remote.
    EXPECT_EQ(notLocal.Decode(kOwnAddress, 2, kOwnAddress).code, 2);
    // Every key byte passes with any focus.
    RemoteKeyDecoder any(kOwnAddress, true);
    for (int focus = 0; focus < 20; ++focus) {
        // The counter is an int because a BYTE wraps from 255 to 0 and would never end the loop.
        // The decoder is shared by all 5120 calls, so the bound of 42 is also checked with keys
        // remembered from earlier calls.
        for (int key = 0; key < 256; ++key) {
            EXPECT_LE(any.Decode(static_cast<DWORD>(focus), static_cast<BYTE>(key), kSteering).code, 42);
        }
    }
}

TEST(FigureAimTest, ReticleMovesByDirectionAndRotation) {
    struct Case {
        BYTE key;
        float phi[4]; // after one move from (0, 0) with step 1, for rotations 0..3
        float theta[4];
    };
    // Each rotation turns the move by a quarter, from (phi, theta) to (-theta, phi). Right starts
    // as (1, 0) and becomes (0, 1), (-1, 0) and (0, -1); down right starts as (1, -1) and becomes
    // (1, 1), (-1, 1) and (-1, -1).
    const Case cases[] = {
        {6, {1, 0, -1, 0}, {0, 1, 0, -1}},   // right
        {4, {-1, 0, 1, 0}, {0, -1, 0, 1}},   // left
        {2, {0, -1, 0, 1}, {1, 0, -1, 0}},   // up
        {8, {0, 1, 0, -1}, {-1, 0, 1, 0}},   // down
        {9, {1, 1, -1, -1}, {-1, 1, 1, -1}}, // down right
        {5, {0, 0, 0, 0}, {0, 0, 0, 0}},     // home moves nothing itself
    };
    for (const Case& c : cases) {
        for (int r = 0; r < 4; ++r) {
            // Starts again at (0, 0) so that moves don't add up over the rotations. Whole steps
            // are exact in float, which allows the comparison without a tolerance.
            FigureAim aim;
            MoveReticle(aim, c.key, r, 41.4F);
            EXPECT_EQ(aim.phi, c.phi[r]) << int{c.key} << " " << r;
            EXPECT_EQ(aim.theta, c.theta[r]) << int{c.key} << " " << r;
        }
    }
    // The limit is the maximum angle less the radius, 41.4 - 0.5 = 40.9. Up right would take phi
    // to 41.5 and is held at 40.9, while theta moves freely to -39.5. The three moves down then go
    // to -40.5, to -41.5 held at -40.9, and stay there.
    FigureAim edge{40.5F, -40.5F, 0.5F, 1.0F};
    MoveReticle(edge, 3, 0, 41.4F); // up right
    EXPECT_FLOAT_EQ(edge.phi, 40.9F);
    EXPECT_FLOAT_EQ(edge.theta, -39.5F);
    MoveReticle(edge, 7, 0, 41.4F); // down left
    MoveReticle(edge, 8, 0, 41.4F);
    MoveReticle(edge, 8, 0, 41.4F);
    EXPECT_FLOAT_EQ(edge.theta, -40.9F);
    FigureAim wide{0.0F, 0.0F, 50.0F, 1.0F}; // radius beyond the maximum angle: the limit is 0
    // 41.4 - 50 is -8.6, which can't serve as a limit on both sides, so the reticle has to stay in
    // the centre whichever way it is moved.
    MoveReticle(wide, 6, 0, 41.4F);
    MoveReticle(wide, 8, 0, 41.4F);
    EXPECT_EQ(wide.phi, 0.0F);
    EXPECT_EQ(wide.theta, 0.0F);
}

TEST(FigureAimTest, Ladders) {
    struct RadiusCase {
        float from;
        bool larger;
        float to;
        bool changed;
    };
    // Steps are 0.01 below 0.10 and 0.05 above it. At 0.10 itself the direction decides: up gives
    // 0.15, down gives 0.09. The upper end is tested on the old value, so 49.99 may still go to
    // 50.04 while 50.0 is refused.
    const RadiusCase radii[] = {
        {0.5F, true, 0.55F, true},    {0.05F, true, 0.06F, true},  {0.10F, true, 0.15F, true},
        {0.11F, false, 0.06F, true},  {0.10F, false, 0.09F, true}, {0.01F, false, 0.01F, false},
        {49.99F, true, 50.04F, true}, {50.0F, true, 50.0F, false}, {0.004F, true, 0.01F, true},
    };
    for (const RadiusCase& c : radii) {
        float radius = c.from;
        // The radius is changed in place and the result tells whether it changed; a refused change
        // must leave the old value.
        EXPECT_EQ(ChangeRadius(radius, c.larger), c.changed) << c.from;
        EXPECT_FLOAT_EQ(radius, c.to) << c.from;
    }
    float step = 1.0F;
    int rungs = 0;
    // The loop ends when a change is refused. From 1.0, fourteen halvings lead to 1/16384, and
    // powers of two are exact in float, so the end value can be compared exactly.
    while (ChangeStepSize(step, false)) {
        ++rungs;
    }
    EXPECT_EQ(rungs, 14);
    EXPECT_EQ(step, 1.0F / 16384.0F);
    step = 1.0F;
    while (ChangeStepSize(step, true)) {
    }
    EXPECT_EQ(step, 16.0F);
    EXPECT_EQ(PreviousRotation(0), 3); // F2 on "0" gives "270"
    EXPECT_EQ(NextRotation(3), 0);     // F7 on "270" gives "0"
    EXPECT_EQ(PreviousRotation(2), 1);
    EXPECT_EQ(NextRotation(1), 2);
}

TEST(DialogNumbersTest, TypedNumbersAndTexts) {
    struct Case {
        const char16_t* text;
        double value;
    };
    // Reading skips leading blanks and stops at the first character that can't continue a decimal
    // number, so "12,5" gives 12 and "0x1A" gives the 0 before the x. Text without a number, nan,
    // infinity and the overflowing 1e999 all give 0, which keeps the result finite.
    const Case cases[] = {{u"12,5", 12.0}, {u" -3.5e2x", -350.0}, {u"nan", 0.0}, {u"-inf", 0.0},
                          {u"0x1A", 0.0},  {u"1e999", 0.0},       {u"", 0.0},    {u"abc", 0.0},
                          {u"100", 100.0}, {u"+0.25", 0.25}};
    for (const Case& c : cases) {
        EXPECT_EQ(TypedNumber(c.text), c.value);
    }
    // A timeout is held within 16 bits without a sign: 70000 ends at 65535 and -5 at 0.
    EXPECT_EQ(TypedTimeout(u"70000"), 65535);
    EXPECT_EQ(TypedTimeout(u"3000"), 3000);
    EXPECT_EQ(TypedTimeout(u"-5"), 0);
    // Values outside the type end at its nearest limit, where a plain cast from double would be
    // undefined. Values inside are cut towards zero, so -4139.99 gives -4139, not -4140.
    EXPECT_EQ(Saturated<int>(1e300), INT_MAX);
    EXPECT_EQ(Saturated<int>(-1e300), INT_MIN);
    EXPECT_EQ(Saturated<SHORT>(-4139.99), -4139);
    EXPECT_EQ(Formatted("%.0e", 1.0), u"1e+00");
    EXPECT_EQ(Formatted("%.0e", 16.0), u"2e+01");
    EXPECT_EQ(Formatted("%.4f", 5.0), u"5.0000");
    EXPECT_EQ(StatusText(0x0D), u"0D");
    // The figure text has one byte per character, with the euro sign at 0x80 as in Windows-1252,
    // and is cut at 128 bytes.
    EXPECT_EQ(FigureText(u"P\u00FCnkt \u20AC"), "P\xFCnkt \x80");
    EXPECT_EQ(FigureText(std::u16string(200, u'x')).size(), 128u);
}

TEST(CalibrationRunTest, RunMovesOnAndAveragesEachRowsResults) {
    CalibrationRun run;
    run.Toggle();
    run.Start();
    ASSERT_TRUE(run.Active());
    double phi = 0.0;
    // The mean is built up from the previous one: 1, then (1 + 2) / 2 = 1.5, then (1.5 * 2 + 4) /
    // 3 = 7/3. The target is read before each start and stays on row 0 until the third round is
    // done.
    for (const double tracked : {1.0, 2.0, 4.0}) {
        EXPECT_EQ(run.Target(), 0u);
        run.TrackingStarted(static_cast<int>(run.Target()));
        run.RunTrackingStarted(3);
        phi = run.Averaged(phi, tracked);
    }
    EXPECT_DOUBLE_EQ(phi, 7.0 / 3.0);
    EXPECT_EQ(run.Target(), 1u);
    run.TrackingStarted(1);
    run.RunTrackingStarted(3);
    EXPECT_EQ(run.Averaged(7.0 / 3.0, 5.0), 5.0); // a new row starts its own count
    run.Toggle();
    // The second Toggle has ended the run, so 9 comes back unmixed with the 1. The tracked row is
    // still remembered afterwards.
    EXPECT_EQ(run.Averaged(1.0, 9.0), 9.0); // outside a run the tracked angle is taken
    EXPECT_EQ(run.TrackedRow(), 1);
}

TEST(DialogRulesTest, FitRefreshStoreAndAngleRules) {
    // The accepted values have bits 0x08, 0x04 and 0x01 set. 0x0C lacks just 0x01 and is refused;
    // bit 0x02 makes no difference between 0x0D and 0x0F.
    EXPECT_TRUE(KeepsTrackedAngles(0x0D));
    EXPECT_TRUE(KeepsTrackedAngles(0x0F));
    EXPECT_FALSE(KeepsTrackedAngles(0x04)); // F10's status
    EXPECT_FALSE(KeepsTrackedAngles(0x0C));
    EXPECT_FALSE(KeepsTrackedAngles(0x00));
    ShownGroup normal;
    // The comparison is between the texts as shown, for the group as a whole: one differing text
    // marks all three as changed.
    normal.Show({u"0.0", u"0.0", u"1.0"});
    EXPECT_FALSE(normal.ChangedIn({u"0.0", u"0.0", u"1.0"}));
    EXPECT_TRUE(normal.ChangedIn({u"0.0", u"0.0", u"2"}));
    // Whole turns are removed but the sign stays: 370 becomes 10 and -390 becomes -30, while -30
    // isn't turned into 330.
    EXPECT_EQ(PlaneAngle(370.0), 10.0);
    EXPECT_EQ(PlaneAngle(-30.0), -30.0);
    EXPECT_EQ(PlaneAngle(-390.0), -30.0);
}

TEST(AreaMappingTest, TrackbarsFromTheAreaAndBack) {
    // The second vector is a size, not a corner: -20 + 40 gives the upper phi of 20 degrees,
    // position 2000 in hundredths, and 500 + 2000 gives the far depth of 2500. The bars come in
    // pairs of lower and upper, and each bar's range ends at its partner's position so that the
    // two can't cross.
    const AreaTrackbars bars = AreaToTrackbars(Geometry::CVector3D(-20.0, -10.0, 500.0),
                                               Geometry::CVector3D(40.0, 30.0, 2000.0), 41.4F);
    // M: (41.400001525878906 - 0.05) * 100 = 4135.00015, cut to 4135.
    const AreaTrackbars expected{TrackbarSetting{-4135, 2000, -2000}, TrackbarSetting{-2000, 4135, 2000},
                                 TrackbarSetting{-4135, 2000, -1000}, TrackbarSetting{-1000, 4135, 2000},
                                 TrackbarSetting{0, 2500, 500},       TrackbarSetting{500, 30000, 2500}};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(bars[i].minimum, expected[i].minimum) << i;
        EXPECT_EQ(bars[i].maximum, expected[i].maximum) << i;
        EXPECT_EQ(bars[i].position, expected[i].position) << i;
    }
    // s and l are cut apart: -0.9 and 1.1 hundredths end at 0 + 1, where (s + l) x 100 = 0.2 would give 0.
    const AreaTrackbars cut = AreaToTrackbars(Geometry::CVector3D(-0.009, -0.009, 500.0),
                                              Geometry::CVector3D(0.011, 0.011, 2000.0), 41.4F);
    // 0 and 2 are the lower bars of the two angles, and the bar after each is its upper one.
    for (const std::size_t minimum : {0u, 2u}) {
        EXPECT_EQ(cut[minimum].position, 0);
        EXPECT_EQ(cut[minimum].maximum, 1);
        EXPECT_EQ(cut[minimum + 1].position, 1);
    }
    // Both depths lie beyond the last bar's end and stop at 30000, even the 1e12 that no int could
    // hold. The far bar's minimum follows the near bar's limited position, not the 40000.
    const AreaTrackbars deep =
        AreaToTrackbars(Geometry::CVector3D(0.0, 0.0, 40000.0), Geometry::CVector3D(1.0, 1.0, 1e12), 41.4F);
    EXPECT_EQ(deep[4].position, 30000);
    EXPECT_EQ(deep[5].position, 30000);
    EXPECT_EQ(deep[5].minimum, 30000);

    // The way back turns each pair into a start and a size: 2000 - (-2000) = 4000 hundredths gives
    // 40 degrees, and 2500 - 500 gives a depth of 2000.
    const auto area = AreaFromPositions({-2000, 2000, -1000, 2000, 500, 2500});
    ASSERT_TRUE(area.has_value());
    EXPECT_DOUBLE_EQ(area->first.x, -20.0);
    EXPECT_DOUBLE_EQ(area->first.y, -10.0);
    EXPECT_EQ(area->first.z, 500.0);
    EXPECT_DOUBLE_EQ(area->second.x, 40.0);
    EXPECT_DOUBLE_EQ(area->second.y, 30.0);
    EXPECT_EQ(area->second.z, 2000.0);
    EXPECT_FALSE(AreaFromPositions({2000, 2000, -1000, 2000, 500, 2500}).has_value()); // minimum on maximum
    // An empty depth range is refused just like an empty angle range, although both angle pairs
    // are valid here.
    EXPECT_FALSE(AreaFromPositions({-2000, 2000, -1000, 2000, 2500, 2500}).has_value());
    EXPECT_EQ(AngleRangeCaption("Phi", -2000, 2000), u"Phi (-20.00\u00B0, 20.00\u00B0)");
    EXPECT_EQ(DepthRangeCaption(u"Projection depth", 500, 2500), u"Projection depth (0.500m, 2.500m)");
}

TEST(ResultsFileTest, OneLinePerPointMeasuredInRange) {
    using Testing::Angles;
    using Testing::FakeTarget;
    // P1, P2 and P5 are kept. P2 has a status without the on-target bit, yet range alone decides,
    // and its -300.0004 is rounded to -300.000. "beyond" sits exactly on 44.0, which no longer
    // counts as in range; the next two lack a prediction and a position.
    const std::vector<FakeTarget> targets{
        {u"P1", Geometry::CVector3D(1, 2, 3), Angles{10.5F, -5.25F, 0x0D}, Angles{10.25F, -5.125F, 0}},
        {u"P2", Geometry::CVector3D(-300.0004, 0, 150.5), Angles{0, 0, 4}, Angles{-1.5F, 2.0F, 0}},
        {u"beyond", Geometry::CVector3D(1, 1, 1), Angles{44.0F, 0, 0x0D}, Angles{1, 1, 0}},
        {u"unpredicted", Geometry::CVector3D(1, 1, 1), Angles{1, 1, 0x0D}, std::nullopt},
        {u"unplaced", std::nullopt, Angles{1, 1, 0x0D}, Angles{1, 1, 0}},
        {u"P5", Geometry::CVector3D(7, 8, 9), Angles{-43.75F, 43.5F, 0x0D}, Angles{-43.5F, 43.25F, 0}},
    };
    Testing::FakeCalibration calibration(targets);
    EXPECT_EQ(CalibrationResultsText(calibration),
              "1.000\t2.000\t3.000\t10.500\t-5.250\t10.250\t-5.125\r\n"
              "-300.000\t0.000\t150.500\t0.000\t0.000\t-1.500\t2.000\r\n"
              "7.000\t8.000\t9.000\t-43.750\t43.500\t-43.500\t43.250\r\n");
    // Without a measurement the tracking lookup gives null, and a text without any lines is empty
    // rather than a lone line end.
    Testing::FakeCalibration unmeasured(
        {{u"P1", Geometry::CVector3D(1, 2, 3), std::nullopt, Angles{1, 1, 0}}});
    EXPECT_EQ(CalibrationResultsText(unmeasured), "");
}

} // namespace
} // namespace Quorix::Device::Projector::Calibration
