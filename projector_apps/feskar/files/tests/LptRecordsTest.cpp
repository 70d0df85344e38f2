/*
 * Checks the archive bytes of points, targets, tools and parts, and what loading and copying must
 * keep. Layout tests compare stored bytes with a sequence built by hand, while round trips store,
 * load and store again so that altered fields show up as different bytes. Failure tests load
 * shortened or too deeply nested records and look at the cause LoadFailure gives.
 */
#include "projector_apps/feskar/files/LPTPart.h"
#include "projector_apps/feskar/files/Tool.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

namespace {

using namespace tvx::test;

TEST(LptRecords, PointIsTheHostRecordThenNumberAndName) {
    LPTProjPoint point;
    point.name = "P";
    point.position = Vector(1, 2, 3);
    point.m_number = 7;
    const Bytes stored = Store([&](CArchive& ar) { point.Serialize(ar); });
    // The name appears twice, once in the host record and once after the number, so both places
    // must keep writing it.
    const Bytes expected = B({0}) + WideString("P") + F64(1) + F64(2) + F64(3) + B({0}) + F64(0) + F64(0) +
                           F64(0) + B({0}) + I32(7) + WideString("P");
    EXPECT_EQ(stored, expected);
}

TEST(LptRecords, NestedPartRoundTrips) {
    LPTPart part;
    part.m_name = "wing";
    part.m_highestPly = 3;
    part.m_topLayers = 1;
    // The plies and points made here are handed over to the arrays they are added to, so the test
    // deletes none of them.
    auto* top = new LPTPly;
    top->m_name = "top";
    auto* child = new LPTPly;
    child->m_name = "child";
    auto* point = new LPTProjPoint;
    point->m_number = 4;
    point->name = "P4";
    point->SetNormal(Vector(0, 0, 1));
    child->m_points.Add(point);
    auto* grandchild = new LPTPly;
    grandchild->m_name = "grandchild";
    child->m_plies.Add(grandchild);
    top->m_plies.Add(child);
    part.m_plies.Add(top);

    const Bytes stored = Store([&](CArchive& ar) { part.Serialize(ar); });
    LPTPart loaded;
    Load(stored, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_name, "wing");
    EXPECT_EQ(loaded.m_highestPly, 3);
    ASSERT_EQ(loaded.m_plies.GetSize(), 1u);
    const LPTPly& loadedChild = *loaded.m_plies[0]->m_plies[0];
    EXPECT_EQ(loadedChild.m_name, "child");
    EXPECT_EQ(loadedChild.m_points[0]->m_number, 4);
    EXPECT_EQ(loadedChild.m_points[0]->GetNormal(), Vector(0, 0, 1));
    EXPECT_EQ(loadedChild.m_plies[0]->m_name, "grandchild");
    // Storing the loaded part again also covers stored values that the checks above don't name.
    EXPECT_EQ(Store([&](CArchive& ar) { loaded.Serialize(ar); }), stored);

    // Every shorter record fails and leaves the part as it was.
    for (std::size_t length = 0; length < stored.size(); ++length) {
        SCOPED_TRACE(length);
        // A fresh part for each length, so that nothing left by one failed load can affect the
        // next.
        LPTPart kept;
        kept.m_name = "kept";
        EXPECT_NE(LoadFailure(Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length)),
                              [&](CArchive& ar) { kept.Serialize(ar); }),
                  CArchiveException::none);
        EXPECT_EQ(kept.m_name, "kept");
        // Longer cuts come after whole plies have been read, and those must not stay behind
        // either.
        EXPECT_TRUE(kept.m_plies.IsEmpty());
    }
}

TEST(LptRecords, ToolRoundTripsWithAndWithoutTransform) {
    for (const BYTE valid : {BYTE{0}, BYTE{1}}) {
        SCOPED_TRACE(static_cast<int>(valid));
        Tool tool;
        tool.m_transformValid = valid;
        tool.m_transform = Transform(10, 20, 30, 1, 2, 3);
        tool.m_name = "tool";
        auto* target = new CalTarget;
        target->m_name = "T1";
        target->m_x = 1.5;
        tool.m_targets.Add(target);
        const Bytes stored = Store([&](CArchive& ar) { tool.Serialize(ar); });
        // The first byte is the version and the second the flag. The transform follows for either
        // value of the flag.
        EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 2), B({0, valid}));
        Tool loaded;
        // Starts as the opposite of the stored flag, so the load has to change it both ways; code
        // that only ever set it would fail for 0.
        loaded.m_transformValid = 1 - valid;
        Load(stored, [&](CArchive& ar) { loaded.Serialize(ar); });
        EXPECT_EQ(loaded.m_transformValid, valid);
        EXPECT_EQ(loaded.m_name, "tool");
        EXPECT_EQ(loaded.m_targets[0]->m_x, 1.5);
        // The test never sets m_further, so this is its default, the same 1 that ends the bytes in
        // CalTargetFieldsInOrder.
        EXPECT_EQ(loaded.m_targets[0]->m_further[4], 1.0);
        EXPECT_EQ(Store([&](CArchive& ar) { loaded.Serialize(ar); }), stored);
    }
}

TEST(LptRecords, CalTargetFieldsInOrder) {
    CalTarget target;
    target.m_name = "A";
    target.m_z = 2.0;
    // Only the name and z are set. The two integers and the last three doubles are 1 by default,
    // and the 2 in third place shows that z follows x and y.
    const Bytes expected = B({0}) + I32(1) + I32(1) + WideString("A") + F64(0) + F64(0) + F64(2) + F64(0) +
                           F64(0) + F64(1) + F64(1) + F64(1);
    EXPECT_EQ(Store([&](CArchive& ar) { target.Serialize(ar); }), expected);
}

TEST(LptCopies, PartCopiesPliesDeeplyButNotTheModificationTime) {
    LPTPart part;
    part.m_name = "wing";
    part.m_fileDate = "2024/05/06 07:08:09";
    part.m_modified = "2024/05/06 07:08:10";
    part.m_highestPly = 2;
    auto* ply = new LPTPly;
    ply->m_name = "top";
    auto* point = new LPTProjPoint;
    point->m_number = 9;
    point->name = "P9";
    point->position = Vector(1, 2, 3);
    ply->m_points.Add(point);
    ply->m_plies.Add(new LPTPly);
    part.m_plies.Add(ply);
    // The pointer leads into part's own plies. Taken over by a copy, it would refer to a ply the
    // copy doesn't own and dangle once part is gone, hence the null expected below.
    part.m_currentPly = ply;

    LPTPart copy;
    // A value set beforehand tells "left alone" apart from "cleared" when the assignment skips
    // m_modified.
    copy.m_modified = "kept";
    copy = part;
    EXPECT_EQ(copy.m_name, "wing");
    EXPECT_EQ(copy.m_fileDate, part.m_fileDate);
    EXPECT_EQ(copy.m_modified, "kept");
    EXPECT_EQ(copy.m_highestPly, 2);
    EXPECT_EQ(copy.m_currentPly, nullptr);
    ASSERT_EQ(copy.m_plies.GetSize(), 1u);
    // Different addresses with equal contents show that plies and points were duplicated, not
    // shared; shared ones would have two owners.
    EXPECT_NE(copy.m_plies[0], ply);
    EXPECT_EQ(copy.m_plies[0]->m_plies.GetSize(), 1u);
    const LPTProjPoint& copied = *copy.m_plies[0]->m_points[0];
    EXPECT_NE(&copied, point);
    EXPECT_EQ(copied.m_number, 9);
    EXPECT_EQ(copied.name, "P9");
    EXPECT_EQ(copied.position, Vector(1, 2, 3));
}

TEST(LptCopies, PliesNestedBeyondTheLimitAreRefused) {
    LPTPly outer;
    LPTPly* level = &outer;
    // With outer, the chain holds kMaxArchiveDepth + 1 plies, one inside the other.
    for (int i = 0; i < LPTPly::kMaxArchiveDepth; ++i) {
        auto* inner = new LPTPly;
        level->m_plies.Add(inner);
        level = inner;
    }
    // Storing such a chain works; the limit is applied on loading and reported as badSchema.
    const Bytes stored = Store([&](CArchive& ar) { outer.Serialize(ar); });
    LPTPly loaded;
    EXPECT_EQ(LoadFailure(stored, [&](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException::badSchema);
}

} // namespace
