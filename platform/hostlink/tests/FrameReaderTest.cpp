/*
 * Feeds hand-written headers to a FrameReader to check where it cuts, waits or refuses, and checks
 * that the language support returns a text unchanged.
 */
#include "platform/hostlink/TVXLanguageSupport.h"
#include "platform/hostlink/WireProtocol.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

namespace {

using namespace tvx::test;
using tvx::hostlink::Frame;
using tvx::hostlink::FrameReader;
using Result = FrameReader::Result;

TEST(FrameReader, CutsFramesAsTheBytesArriveByteByByte) {
    // A frame with id 9 and two payload bytes, then one with id 1 and none. They complete at the
    // 10th and 18th byte; the empty one needs nothing beyond its header.
    const Bytes stream = B({2, 0, 0, 0, 9, 0, 0, 0, 0xAA, 0xBB}) + B({0, 0, 0, 0, 1, 0, 0, 0});
    FrameReader reader;
    std::vector<Frame> frames;
    for (const std::byte b : stream) {
        reader.Append(&b, 1);
        Frame frame;
        // Drained until no frame is left, as one Append may complete several.
        while (reader.Next(frame) == Result::frame) {
            frames.push_back(frame);
        }
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].requestId, 9u);
    EXPECT_EQ(frames[0].payload, B({0xAA, 0xBB}));
    EXPECT_EQ(frames[1].requestId, 1u);
    EXPECT_TRUE(frames[1].payload.empty());
    EXPECT_EQ(reader.Buffered(), 0u);
}

TEST(FrameReader, ALengthAbove64MiBIsOversizedAndReservesNothing) {
    struct Case {
        Bytes header;
        Result result;
    };
    // The length is little-endian: 00 00 00 04 is 0x04000000, or 67108864 bytes, which is still
    // allowed.
    const Case cases[] = {{B({0x00, 0x00, 0x00, 0x04, 0, 0, 0, 0}), Result::none}, // exactly 64 MiB: waits
                          {B({0x01, 0x00, 0x00, 0x04, 0, 0, 0, 0}), Result::oversized}, // one byte more
                          {B({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), Result::oversized}};
    for (const Case& c : cases) {
        FrameReader reader;
        reader.Append(c.header.data(), c.header.size());
        Frame frame;
        EXPECT_EQ(reader.Next(frame), c.result);
        // Asking again changes nothing: waiting consumes no bytes, and an oversized header stays
        // refused and buffered.
        EXPECT_EQ(reader.Next(frame), c.result);
        EXPECT_EQ(reader.Buffered(), 8u);
    }
}

TEST(TVXLanguageSupport, TranslatesThroughTheLanguageObject) {
    EXPECT_EQ(TVXLanguageSupport::Translate("Could not connect socket to Orvalis."),
              "Could not connect socket to Orvalis.");
}

} // namespace
