/*
 * Removes records one at a time from a path treated as a ring, looking up the nearest differing
 * neighbours and leaving the verdict to CollapsesByAngles.
 */
#include "projector/trajectory/testing/LiteralSimplify.h"

#include "projector/trajectory/PointRecord.h"
#include "projector/trajectory/SimplifyRule.h"

#include <cstring>

namespace Quorix::Device::Projector::Testing {

WORD LiteralSimplify(BYTE* records, WORD count) {
    const auto at = [records](unsigned index) { return records + index * PointRecord::kSize; };
    unsigned i = 0;
    while (i < count) {
        const unsigned j = i + 1 < count ? i + 1 : 0;
        unsigned p = i == 0 ? count - 1u : i - 1;
        while (p != i && PointRecord::Same(at(p), at(i))) {
            p = p == 0 ? count - 1u : p - 1;
        }
        unsigned k = j + 1 < count ? j + 1 : 0;
        while (k != j && PointRecord::Same(at(k), at(j))) {
            k = k + 1 < count ? k + 1 : 0;
        }
        // p == i or k == j means a search went all the way round without finding a different
        // record, so nothing is removed.
        if (p == i || k == j || !CollapsesByAngles(at(p), at(i), at(j), at(k))) {
            ++i;
            continue;
        }
        // The next record slides into index i, so i stays and is examined again.
        std::memmove(at(i), at(i + 1), (count - i - 1u) * PointRecord::kSize);
        --count;
    }
    return count;
}

} // namespace Quorix::Device::Projector::Testing
