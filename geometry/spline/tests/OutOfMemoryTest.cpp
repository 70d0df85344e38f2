// Allocation failures of the core come back as kOutOfMemory. This program replaces the global
// operator new so that a test can make the next allocation fail; it runs apart from the others.
#include "geometry/spline/BSplineError.h"
#include "geometry/spline/CBSpline.h"
#include "geometry/spline/DeBoorNet.h"
#include "geometry/spline/SplineCore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {
thread_local bool t_failNextAllocation = false;
} // namespace

void* operator new(std::size_t size) {
    if (t_failNextAllocation) {
        t_failNextAllocation = false;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace Geometry::Spline {
namespace {

TEST(OutOfMemory, CreateSpline) {
    SplineRecord spline;
    t_failNextAllocation = true;
    const BSplineStatus status = createSpline(4, 3, spline);
    t_failNextAllocation = false;
    EXPECT_EQ(status.code, kOutOfMemory);
    EXPECT_EQ(status.message, "out of memory");
    EXPECT_TRUE(spline.knots.empty());
}

TEST(OutOfMemory, Evaluate) {
    SplineRecord spline;
    ASSERT_TRUE(createSpline(4, 3, spline).ok());
    DeBoorNet net;
    t_failNextAllocation = true;
    const BSplineStatus status = evaluate(spline, 0.5, net);
    t_failNextAllocation = false;
    EXPECT_EQ(status.code, kOutOfMemory);
    EXPECT_EQ(status.message, "out of memory");
}

TEST(OutOfMemory, ObjectLayerRaisesIt) {
    try {
        t_failNextAllocation = true;
        CBSpline spline(4, 3);
        t_failNextAllocation = false;
        ADD_FAILURE() << "no exception";
    } catch (const BSplineError& e) {
        t_failNextAllocation = false;
        EXPECT_EQ(e.code(), kOutOfMemory);
        EXPECT_STREQ(e.what(), "out of memory");
    }
}

} // namespace
} // namespace Geometry::Spline
