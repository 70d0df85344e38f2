// read() decodes into the caller's buffers without allocating: counted through the global operator
// new of this test program.
#include "platform/e57/tests/E57TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Counting is per thread and off by default, so building the file and opening the reader cost
// nothing here, and allocations made on other threads are not seen.
thread_local bool g_counting = false;
thread_local long g_allocations = 0;
} // namespace

// The default array form of new forwards here, so it is counted too. A zero size becomes one byte
// because malloc(0) may return null, which would be mistaken for exhausted memory.
void* operator new(std::size_t size) {
    if (g_counting) {
        ++g_allocations;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
// g++ takes the replaced operator delete's free() for a mismatch with a new-expression.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Memory from the replaced operator new comes from malloc, so both forms of delete must hand it to
// free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace e57::test {
namespace {

TEST(NoAllocation, ReadAllocatesNothing) {
    ScanSpec scan;
    std::vector<double> x;
    std::vector<int64_t> state, red;
    for (int i = 0; i < 50000; ++i) {
        x.push_back(i * 0.25);
        state.push_back(i % 3);
        red.push_back(i % 256);
    }
    scan.fields = {Field::real("cartesianX", x), Field::integer("cartesianInvalidState", 0, 2, state),
                   Field::integer("colorRed", 0, 255, red), Field::real("intensity", x, FieldType::Float)};
    scan.packets = {0, true, 3, true};
    FileSpec spec;
    spec.scans = {scan};
    ImageFile f = openBytes(testing::writeE57(spec).bytes);
    std::vector<double> bx(5000), bred(5000), bi(5000);
    std::vector<int64_t> bstate(5000);
    CompressedVectorReader reader = pointsOf(f, 0).reader({
        SourceDestBuffer(f, "cartesianX", bx.data(), 5000, true, false, 8),
        SourceDestBuffer(f, "cartesianInvalidState", bstate.data(), 5000, true, false, 8),
        SourceDestBuffer(f, "colorRed", bred.data(), 5000, true, false, 8),
        SourceDestBuffer(f, "intensity", bi.data(), 5000, true, false, 8),
    });
    uint64_t total = 0;
    // Switched on only after the reader and its buffers exist, so that the count covers nothing
    // but read().
    g_counting = true;
    for (unsigned n; (n = reader.read()) != 0;) {
        total += n;
    }
    g_counting = false;
    EXPECT_EQ(total, 50000u);
    EXPECT_EQ(g_allocations, 0);
    // 50000 records in batches of 5000 leave record 49999 in the last slot, and the final read
    // returning 0 must not disturb it.
    EXPECT_EQ(bx[4999], 49999 * 0.25);
}

} // namespace
} // namespace e57::test
