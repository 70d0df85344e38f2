// Memory follows the bytes that arrived: records that declare many blocks or points cost memory
// only for what the stream really holds. Counted through the global operator new of this program.
#include "pointcloud/convertedfile/ConvertedFileReader.h"
#include "pointcloud/records/tvxE57PointCloud.h"
#include "pointcloud/transport/LoadPacket.h"
#include "pointcloud/transport/tvxE57QuickSock.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <new>

namespace {
bool g_counting = false;
std::size_t g_inUse = 0;
std::size_t g_peak = 0;
} // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    if (g_counting) {
        g_inUse += malloc_usable_size(p);
        g_peak = std::max(g_peak, g_inUse);
    }
    return p;
}
// g++ takes the replaced operator delete's free() for a mismatch with a new-expression.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept {
    if (g_counting && p != nullptr) {
        g_inUse -= std::min(g_inUse, malloc_usable_size(p));
    }
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace tvx::test {
namespace {

// The most heap that reading the bytes held at any one time.
std::size_t PeakHeap(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
    Load(bytes, [&](CArchive& ar) {
        g_inUse = g_peak = 0;
        g_counting = true;
        try {
            read(ar);
        } catch (const CException&) {
            // a stream that ends early is refused; what it cost until then is what counts
        }
        g_counting = false;
    });
    return g_peak;
}

// A point cloud with no header and `blocks` empty blocks.
Bytes EmptyBlocksCloud(int blocks) {
    Bytes cloud = B({0}) + I32(0) + I32(blocks);
    for (int i = 0; i < blocks; ++i) {
        cloud = cloud + B({0}) + I32(0);
    }
    return cloud;
}

const Bytes kQuickHeader = NewClass("tvxE57QuickHeader") + B({0, 0}) + WideString("127.0.0.1") + I32(12345);

TEST(AllocationBound, DeclaredBlocksAndPointsCostOnlyWhatArrived) {
    (void)RUNTIME_CLASS(tvxE57PointCloud); // registers the record classes
    struct Case {
        const char* name;
        Bytes bytes;
        std::function<void(CArchive&)> read;
        std::size_t bound;
    };
    const auto loadPacket = [](CArchive& ar) {
        CObArray packet;
        LoadPacket(ar, packet, tvxE57QuickSock::kMaxPacketObjects);
        for (std::size_t i = 0; i < packet.GetSize(); ++i) {
            delete packet[i];
        }
    };
    const auto loadRecord = [](CArchive& ar) {
        tvxE57PointCloud cloud;
        cloud.Serialize(ar);
    };
    const Case cases[] = {
        // 2,000 empty blocks in a 10 KB packet: a few dozen bytes each, not a block of points each.
        {"packet of empty blocks",
         B({2, 0}) + kQuickHeader + NewClass("tvxE57PointCloud") + EmptyBlocksCloud(2000), loadPacket,
         2000 * 100},
        {"record of empty blocks", EmptyBlocksCloud(2000), loadRecord, 2000 * 100},
        // A block that declares 50,000 points and holds one: the piece read so far, not 1.4 MB.
        {"block cut short", B({0}) + I32(0) + I32(1) + B({0}) + I32(50000) + Bytes(28), loadRecord, 4096},
        // A cloud that declares 2^31 - 1 blocks and holds none.
        {"declared blocks missing", B({0}) + I32(0) + I32(0x7FFFFFFF), loadRecord, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(PeakHeap(c.bytes, c.read), c.bound);
    }
}

} // namespace
} // namespace tvx::test
