/*
 * Checks how a point cloud spreads its points over blocks and how it is archived. Points go in
 * through NewPointRecord, which opens another block once the current one is full. The archive
 * holds a version byte, the header count, the block count, then the headers and the blocks. The
 * last test feeds the loader counts that the stream cannot satisfy.
 */
#include "pointcloud/records/tvxE57PointCloud.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

namespace tvx::test {
namespace {

TEST(PointCloud, The50001stPointStartsASecondBlock) {
    tvxE57PointCloud cloud;
    EXPECT_EQ(cloud.CurrentBlock(), nullptr);
    // Each x equals the point's index, so the last slot of the first block can be checked later:
    // index 49999 must still hold 49999 after the second block starts.
    for (int i = 0; i < 50000; ++i) {
        cloud.NewPointRecord()->x = i;
    }
    ASSERT_EQ(cloud.Blocks().size(), 1u);
    EXPECT_EQ(cloud.PointCount(), 50000);

    tvxE57Point* next = cloud.NewPointRecord();
    EXPECT_EQ(*next, tvxE57Point{}); // constructed values until the caller fills it
    ASSERT_EQ(cloud.Blocks().size(), 2u);
    EXPECT_EQ(cloud.Blocks()[0]->Count(), 50000);
    EXPECT_EQ(cloud.CurrentBlock()->Count(), 1);
    EXPECT_EQ(cloud.PointCount(), 50001);
    EXPECT_EQ(cloud.Blocks()[0]->m_points[49999].x, 49999);
}

TEST(PointCloud, EmptyCloudLayout) {
    tvxE57PointCloud empty;
    const Bytes bytes = B({0}) + I32(0) + I32(0);
    EXPECT_EQ(Store([&](CArchive& ar) { empty.Serialize(ar); }), bytes);

    tvxE57PointCloud back;
    // The target starts with a point in it, so the test fails if loading adds to the old content
    // instead of replacing it.
    back.NewPointRecord();
    Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.CurrentBlock(), nullptr);
    EXPECT_TRUE(back.Headers().empty());
}

TEST(PointCloud, HeadersThenBlocksWithoutObjectFraming) {
    tvxE57PointCloud cloud;
    auto header = std::make_unique<tvxE57DataHeader>();
    header->m_scanIndex = 3;
    cloud.AddHeader(std::move(header));
    *cloud.NewPointRecord() = {1, 2, 3, 0x11, 4, 5, 6};

    // The header's bytes come from its own Serialize, so this test fixes only what surrounds them;
    // the header's layout is checked with the other records.
    const Bytes headerBytes = Store([&](CArchive& ar) { cloud.Headers()[0]->Serialize(ar); });
    // No class information stands between the records. The point's fourth member, 0x11, is
    // archived last, after the colours 4, 5 and 6.
    const Bytes expected = B({0}) + I32(1) + I32(1) + headerBytes + B({0}) + I32(1) + F64(1) + F64(2) +
                           F64(3) + B({4, 5, 6, 0x11});
    const Bytes bytes = Store([&](CArchive& ar) { cloud.Serialize(ar); });
    EXPECT_EQ(bytes, expected);

    tvxE57PointCloud back;
    Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.Headers().size(), 1u);
    EXPECT_EQ(back.Headers()[0]->m_scanIndex, 3);
    ASSERT_NE(back.CurrentBlock(), nullptr);
    EXPECT_EQ(back.CurrentBlock()->m_points[0], cloud.CurrentBlock()->m_points[0]);
}

TEST(PointCloud, BogusCountsEndAtTheEndOfTheStream) {
    struct Case {
        const char* name;
        Bytes bytes;
        CArchiveException::Cause cause;
    };
    // A huge count is accepted and fails only when the bytes run out: the header case leaves four
    // bytes, too few for one header, and the block case loads one empty block before the second
    // finds nothing. A negative count is refused as such, hence the other cause.
    const Case cases[] = {
        {"huge header count", B({0}) + I32(0x7FFFFFFF) + I32(0), CArchiveException::endOfFile},
        {"huge block count", B({0}) + I32(0) + I32(0x7FFFFFFF) + B({0}) + I32(0),
         CArchiveException::endOfFile},
        {"negative header count", B({0}) + I32(-1) + I32(0), CArchiveException::genericException},
        {"negative block count", B({0}) + I32(0) + I32(-5), CArchiveException::genericException},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tvxE57PointCloud cloud;
        EXPECT_EQ(LoadFailure(c.bytes, [&](CArchive& ar) { cloud.Serialize(ar); }), c.cause);
    }
}

} // namespace
} // namespace tvx::test
