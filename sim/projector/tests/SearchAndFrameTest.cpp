/*
 * Drives the search and frame commands of the simulated device and checks the states it reports. A
 * search starts with 0x22 or 0x23, is followed by polling with 0x03 and ends with 0x00 or a reset;
 * a frame goes out in one command and shows in the 0x05 reply until it is stopped. OlderSearch and
 * Frame build the command bytes, and ReportedPhi and ReportedTheta turn a polled state back into
 * degrees. Inspect looks at what the device kept, and two tests call SearchModel directly without
 * the bus.
 */
#include "sim/projector/SearchModel.h"
#include "sim/projector/tests/PortFixture.h"

#include <cmath>
#include <numbers>

namespace Sim::Projector {
namespace {

using SearchTest = PortFixture;
using FrameTest = PortFixture;

// A start frame of the older search (firmware below 215): angles in words of 90/65536 degree.
Bytes OlderSearch(double phi, double theta, double radius, unsigned timeoutMs) {
    // One degree is 728.18 words and becomes 728, as the cast cuts toward zero. Angles must stay
    // below 45 degrees, where the word would reach 32768 and no longer fit 16 bits.
    const auto word = [](double degrees) { return static_cast<std::int16_t>(degrees * 65536.0 / 90.0); };
    const std::int16_t p = word(phi), t = word(theta), r = word(radius);
    return {0x22,
            static_cast<BYTE>(p >> 8),
            static_cast<BYTE>(p),
            static_cast<BYTE>(t >> 8),
            static_cast<BYTE>(t),
            static_cast<BYTE>(r >> 8),
            static_cast<BYTE>(r),
            static_cast<BYTE>(timeoutMs / 100),
            0};
}

// Bytes 1 and 2 are the angle word with the high byte first, and byte 5 is a signed finer part.
// The cast to 16 bits brings back the sign; without it a negative angle would come out large and
// positive.
double ReportedPhi(const Bytes& state) {
    return FromAngleWord(static_cast<std::int16_t>(state[1] << 8 | state[2]),
                         static_cast<std::int8_t>(state[5]));
}
// As for phi, with the word in bytes 3 and 4 and the finer part in byte 6.
double ReportedTheta(const Bytes& state) {
    return FromAngleWord(static_cast<std::int16_t>(state[3] << 8 | state[4]),
                         static_cast<std::int8_t>(state[6]));
}

// Sets firmware 214, which takes the older search command, and places two targets that the tests
// tell apart by the start angles and the radius.
class OlderSearchTest : public PortFixture {
protected:
    OlderSearchTest() {
        port.Set(3, "firmware", 214);
        port.Target(3, 10.3, -5.2);
        port.Target(3, 12.0, -5.0);
    }
};

// The first target is about 0.36 degrees from the start angles. The second is 2 degrees away,
// outside the radius of 1.
TEST_F(OlderSearchTest, TheNearestTargetIsFoundAfterTheSettlingPolls) {
    EXPECT_EQ(Exchange(3, OlderSearch(10.0, -5.0, 1.0, 2000), 1), Bytes{0x06});
    // Two polls show the search still running before the third gives the result. Other tests set
    // searchPolls to 0 to skip this.
    EXPECT_EQ((*Exchange(3, {0x03}, 7))[0], 0x00);
    EXPECT_EQ((*Exchange(3, {0x03}, 7))[0], 0x00);
    const Bytes found = *Exchange(3, {0x03}, 7);
    EXPECT_EQ(found[0], 0x0D);
    // The tolerance is a 256th of an angle word, about 0.000005 degrees, so the result passes only
    // if the finer part is reported and used.
    EXPECT_NEAR(ReportedPhi(found), 10.3, 90.0 / 65536 / 256);
    EXPECT_NEAR(ReportedTheta(found), -5.2, 90.0 / 65536 / 256);
    EXPECT_EQ((*Exchange(3, {0x03}, 7))[0], 0x0D); // the result stays until stopped
    EXPECT_EQ(Exchange(3, {0x00}, 0), Bytes{});
    EXPECT_EQ((*Exchange(3, {0x03}, 7))[0], 0x08);
    port.Inspect(3, [](const SimulatedDevice& d) {
        // Guards the reads below from an empty result. It leaves only the lambda, not the test.
        ASSERT_TRUE(d.LastSearch());
        EXPECT_EQ(d.LastSearch()->timeoutMs, 2000u);
        // The radius went out as 728 whole words, which is 0.9998 degrees.
        EXPECT_NEAR(d.LastSearch()->radius, 1.0, 0.01);
    });
}

TEST_F(OlderSearchTest, ColourAndFilterShareByteEight) {
    Bytes start = OlderSearch(10.0, -5.0, 1.0, 2000);
    start[8] = 0x45; // colour 2, filter 0x25
    EXPECT_EQ(Exchange(3, start, 1), Bytes{0x06});
    port.Inspect(3, [](const SimulatedDevice& d) {
        // 0x45 is 010 00101 in binary, which splits into the 2 and the 5 expected here.
        EXPECT_EQ(d.LastSearch()->colour, 2);
        EXPECT_EQ(d.LastSearch()->filter, 5);
    });
    EXPECT_TRUE(Violations().empty());
}

// With no settling polls the first poll already gives the time-out state, though the test does not
// move the clock. The angles reported are then those the search started from.
TEST_F(OlderSearchTest, NoTargetWithinTheRadiusTimesOut) {
    port.Set(3, "searchPolls", 0);
    Exchange(3, OlderSearch(-20.0, 0.0, 1.0, 2000), 1);
    const Bytes state = *Exchange(3, {0x03}, 7);
    EXPECT_EQ(state[0], 0x18);
    EXPECT_NEAR(ReportedPhi(state), -20.0, 0.01);
}

TEST_F(OlderSearchTest, TimeOutZeroTracksOnUntilStopped) {
    port.Set(3, "searchPolls", 0);
    Exchange(3, OlderSearch(12.2, -5.0, 1.0, 0), 1);
    // A search with a time-out keeps 0x0D as its result; this one must stay at 0x25 however often
    // it is polled.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ((*Exchange(3, {0x03}, 7))[0], 0x25);
    }
    port.Key(3, 5, 6);
    EXPECT_EQ((*Exchange(3, {0x03}, 7))[0], 0x27); // a remote report waits
    // Fetching the key clears its bit, 0x02, which would otherwise show in the next state too.
    Exchange(3, {0x02}, 3);
    // This start replaces the running search without a stop. No target is near, so the state is
    // 0x20, without the 0x05 of a target found.
    Exchange(3, OlderSearch(30.0, 30.0, 1.0, 0), 1);
    EXPECT_EQ((*Exchange(3, {0x03}, 7))[0], 0x20);
    Exchange(3, {0xFF}, 0);
    EXPECT_EQ((*Exchange(3, {0x03}, 7))[0], 0x08);
}

// A key can start a search without any start command. The device has not searched before, and the
// target at 0.2 and 0.1 is close enough to its initial angles to be found.
TEST_F(SearchTest, KeyFromTheOwnRemoteStartsASearchFromTheLastAngles) {
    port.Set(3, "searchPolls", 0);
    port.Target(3, 0.2, 0.1);
    port.Key(3, 34, 6); // another remote: no search
    Exchange(3, {0x02}, 3);
    EXPECT_EQ((*Exchange(3, {0x03}, 7))[0], 0x08);
    port.Key(3, 34, 0); // focus 0: the device's local address
    // 0x0A is the idle 0x08 with the 0x02 of a waiting key. The result shows only after the key
    // has been fetched.
    EXPECT_EQ((*Exchange(3, {0x03}, 7))[0], 0x0A);
    EXPECT_EQ(Exchange(3, {0x02}, 3), (Bytes{34, 0, static_cast<BYTE>(0u - 34)}));
    EXPECT_EQ((*Exchange(3, {0x03}, 7))[0], 0x0D);
    // Command 0 marks a search that a key started, where a start command would leave its own code.
    port.Inspect(3, [](const SimulatedDevice& d) { EXPECT_EQ(d.LastSearch()->command, 0); });
}

TEST_F(SearchTest, WorldTargetsAreSeenThroughThePose) {
    port.Set(3, "searchPolls", 0);
    port.WorldTarget(3, {100.0, 0.0, 0.0});  // default pose: 2000 mm in front
    port.WorldTarget(3, {0.0, 0.0, 3000.0}); // behind the projector
    Bytes start(21, 0);
    start[0] = 0x23;
    start[6] = 0xFF; // radius 0x00FF words, about 0.35°
    start[7] = 20;
    // 100 mm to the side at 2000 mm is about 2.86 degrees. The search starts at that angle, as
    // word 2084, so the small radius is enough.
    const double expected = std::atan2(100.0, 2000.0) * 180.0 / std::numbers::pi;
    const std::int16_t phi = static_cast<std::int16_t>(expected * 65536.0 / 90.0);
    start[1] = static_cast<BYTE>(phi >> 8);
    start[2] = static_cast<BYTE>(phi);
    EXPECT_EQ(Exchange(3, start, 1), Bytes{0x06});
    const Bytes found = *Exchange(3, {0x03}, 7);
    EXPECT_EQ(found[0], 0x0D);
    EXPECT_NEAR(ReportedPhi(found), expected, 1e-5);
    EXPECT_NEAR(ReportedTheta(found), 0.0, 1e-5);

    Pose turned;
    turned.rotation = {-1, 0, 0, 0, 1, 0, 0, 0, -1}; // the target now lies behind
    turned.translation = {0, 0, 2000};
    port.SetPose(3, turned);
    // The same start bytes now end in a time-out, so only the pose decides whether the target is
    // seen.
    Exchange(3, start, 1);
    EXPECT_EQ((*Exchange(3, {0x03}, 7))[0], 0x18);
}

// The limit applies to the target and excludes 44 itself: a target at exactly 44.0 is missed even
// by a search centred on it, while one at 43.9 is found from the same start.
TEST_F(SearchTest, TargetsOutsideFortyFourDegreesAreNotFound) {
    SearchModel model;
    model.AddTarget({44.0, 0.0});
    EXPECT_FALSE(model.Find({44.0, 0.0}, 1.0));
    model.AddTarget({43.9, 0.0});
    EXPECT_TRUE(model.Find({44.0, 0.0}, 1.0));
}

// Two models with the same seed must give the same first result, which needs a random state of its
// own in each. The result must also differ from the true 1.0, or the noise would not have been
// applied.
TEST_F(SearchTest, SeededNoiseRepeats) {
    SearchModel first, second;
    for (SearchModel* model : {&first, &second}) {
        model->AddTarget({1.0, 1.0});
        model->SetNoise(0.01, 42);
    }
    const auto a = first.Find({1.0, 1.0}, 1.0), b = second.Find({1.0, 1.0}, 1.0);
    EXPECT_EQ(a->phi, b->phi);
    EXPECT_NE(a->phi, 1.0);
    EXPECT_NEAR(a->phi, 1.0, 0.1);
}

// A newer-encoding frame of n points with a checksum that holds.
Bytes Frame(BYTE command, std::size_t n) {
    // Counts a header of six bytes and six for each point, but not the three bytes in front: 10000
    // points give 60006. The field has 16 bits, so n can be 10921 at most.
    const std::size_t length = 6 * (n + 1);
    Bytes frame(3 + length, 0);
    frame[0] = command;
    frame[1] = static_cast<BYTE>(length >> 8);
    frame[2] = static_cast<BYTE>(length);
    frame[5] = 0x44;
    for (std::size_t i = 0; i < n; ++i) {
        // A point is phi in two bytes, flags in one, theta in two and duration in one. Phi is the
        // point's index, so a lost or shifted point shows.
        BYTE* point = &frame[9 + 6 * i];
        point[0] = static_cast<BYTE>(i >> 8);
        point[1] = static_cast<BYTE>(i);
        point[2] = 0x2F;
        point[4] = 7;
        point[5] = 50;
    }
    // The sum runs from byte 3 to the end while byte 7 is still zero. Storing its negative there
    // makes these bytes add up to 0 in the low 8 bits, so it has to be the last change to the
    // frame.
    unsigned sum = 0;
    for (std::size_t i = 3; i < frame.size(); ++i) {
        sum += frame[i];
    }
    frame[7] = static_cast<BYTE>(0u - sum);
    return frame;
}

TEST_F(FrameTest, AFrameThatSuitsIsAcknowledgedAndKeptDecoded) {
    const Bytes frame = Frame(0x31, 10000); // 60,009 bytes
    ASSERT_EQ(frame.size(), 60009u);
    EXPECT_EQ(Exchange(3, frame, 1, 1000), Bytes{0x06});
    // 0xC0 is the usual 0x40 with 0x80 added while the frame is being projected; the stop command
    // below takes it away again.
    EXPECT_EQ(Exchange(3, {0x05}, 3), (Bytes{0xC0, 0x00, 0x00}));
    port.Inspect(3, [&](const SimulatedDevice& d) {
        ASSERT_TRUE(d.LastFrame());
        EXPECT_EQ(d.LastFrame()->command, 0x31);
        EXPECT_EQ(d.LastFrame()->timeWord, 0x44u);
        ASSERT_EQ(d.LastFrame()->points.size(), 10000u);
        const FramePoint& last = d.LastFrame()->points.back();
        EXPECT_EQ(last.phi, 9999);
        EXPECT_EQ(last.flags, 0x2F);
        EXPECT_EQ(last.theta, 7);
        EXPECT_EQ(last.duration, 50);
    });
    const auto checksums = Exchange(3, {0x12}, 54);
    EXPECT_EQ((*checksums)[36], frame[7]); // the projection checksum is the frame's
    EXPECT_EQ(Exchange(3, {0x00}, 0), Bytes{});
    EXPECT_EQ(Exchange(3, {0x05}, 3), (Bytes{0x40, 0x00, 0x00}));
    EXPECT_TRUE(Violations().empty());
}

TEST_F(FrameTest, DamagedOrOversizedFramesAreRefused) {
    Bytes frame = Frame(0x30, 3);
    // Byte 10 is the low byte of the first point's phi. Flipping one bit breaks the checksum,
    // which is answered with 0x15 but is no violation. The frame of 10001 points has a checksum
    // that holds and is refused for its size, and that is noted.
    frame[10] ^= 1;
    EXPECT_EQ(Exchange(3, frame, 1), Bytes{0x15});
    EXPECT_TRUE(Violations().empty());
    EXPECT_EQ(Exchange(3, Frame(0x31, 10001), 1), Bytes{0x15});
    EXPECT_EQ(Violations(), std::vector<std::string>{"frame of 10001 points"});
}

} // namespace
} // namespace Sim::Projector
