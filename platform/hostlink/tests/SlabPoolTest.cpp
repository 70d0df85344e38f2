/*
 * Checks that memory handed out by a slab pool comes back in full, whichever thread frees it. Each
 * test notes the global slab count, lets a thread allocate thousands of objects, frees them in
 * another order or on other threads, and expects the old count again. The count is compared with
 * the earlier one and not with zero, so slabs held before the test do not matter. Every thread is
 * joined before the final count is read, since a running thread may still hold a partly carved
 * slab.
 */
#include "platform/hostlink/SlabPool.h"
#include "platform/hostlink/ProjectorPackets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

using tvx::hostlink::slabs::SlabsHeld;
using Pool = tvx::hostlink::SlabPool<40, 8>;

constexpr int kObjects = 5000; // many slabs

// Carves objects on a thread of its own, which gives up its partly carved slab when it ends.
std::vector<void*> carveOnThread() {
    std::vector<void*> objects;
    std::thread([&] {
        for (int i = 0; i < kObjects; ++i) {
            objects.push_back(Pool::Allocate());
        }
    }).join();
    return objects;
}

TEST(SlabPool, CarvesDistinctAlignedObjectsAndGivesEverySlabBackWithItsLastObject) {
    const std::size_t before = SlabsHeld();
    std::vector<void*> objects = carveOnThread();
    EXPECT_GT(SlabsHeld(), before + 1);
    std::set<std::uintptr_t> addresses;
    for (int i = 0; i < kObjects; ++i) {
        const auto address = reinterpret_cast<std::uintptr_t>(objects[i]);
        EXPECT_EQ(address % 8, 0u);
        // The first and last byte of a slot both go into the set, so equal slots, or slots that
        // meet in an end byte, fail the test.
        for (const std::uintptr_t other : {address, address + Pool::kSlotBytes - 1}) {
            ASSERT_TRUE(addresses.insert(other).second) << "object " << i << " overlaps another";
        }
        std::memset(objects[i], i & 0xFF, 40);
    }
    // Freed out of order: every other object first, then the rest.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = pass; i < kObjects; i += 2) {
            Pool::Free(objects[i]);
        }
    }
    EXPECT_EQ(SlabsHeld(), before);
}

TEST(SlabPool, ObjectsFreedOnOtherThreadsWhileTheirThreadStillCarves) {
    const std::size_t before = SlabsHeld();
    std::vector<void*> objects = carveOnThread();
    std::vector<std::thread> freeing;
    for (int t = 0; t < 4; ++t) {
        freeing.emplace_back([&objects, t] {
            // Thread t takes the indices t, t + 4, t + 8 and so on, 1250 each, so no object is
            // freed twice.
            for (int i = t; i < kObjects; i += 4) {
                Pool::Free(objects[i]);
            }
        });
    }
    std::thread carving([] {
        for (int i = 0; i < kObjects; ++i) {
            Pool::Free(Pool::Allocate());
        }
    });
    for (std::thread& thread : freeing) {
        thread.join();
    }
    carving.join();
    EXPECT_EQ(SlabsHeld(), before);
}

// A derived class of its own size takes the global heap; both kinds are deleted through the base.
class NamedPointWithId : public ProjectorPointAndNormal {
public:
    long long id = 7;
};

TEST(SlabPool, PointsDecodedOnOneThreadAndDeletedOnAnotherGiveTheirMemoryBack) {
    const std::size_t before = SlabsHeld();
    auto ply = std::make_unique<ProjectorPoints>();
    std::thread([&ply] {
        for (int i = 0; i < kObjects; ++i) {
            auto point = std::make_unique<ProjectorPointAndNormal>();
            point->name = "P";
            point->position = {1.0 * i, 2, 3};
            // release() hands the point to the list; the final count holds only if destroying ply
            // deletes it.
            ply->points.Add(point.release());
        }
        auto derived = std::make_unique<NamedPointWithId>();
        ply->points.Add(derived.release());
    }).join();
    // Index 4999 holds the last plain point, with x = 4999, and index 5000 the derived one.
    EXPECT_EQ(ply->points[kObjects - 1]->position.x, kObjects - 1);
    EXPECT_EQ(static_cast<NamedPointWithId*>(ply->points[kObjects])->id, 7);
    std::thread([&ply] { ply.reset(); }).join();
    EXPECT_EQ(SlabsHeld(), before);
}

} // namespace
