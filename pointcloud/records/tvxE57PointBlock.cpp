#include "pointcloud/records/tvxE57PointBlock.h"

#include "pointcloud/records/Exchange.h"

#include <algorithm>
#include <string>

void tvxE57PointBlock::grow() {
    constexpr std::size_t kFirstCapacity = 4096;
    m_points.reserve(std::min<std::size_t>(kCapacity, std::max(kFirstCapacity, 2 * m_points.capacity())));
}

void tvxE57PointBlock::Serialize(CArchive& ar) {
    tvx::ExchangeVersion(ar, 0);
    LONG count = Count();
    tvx::Exchange(ar, count);
    if (count < 0 || count > kCapacity) {
        throw CArchiveException(CArchiveException::genericException,
                                "point block count " + std::to_string(count) + " outside 0..50000");
    }
    if (ar.IsLoading()) {
        m_points.clear();
    }
    // Points go through the archive in pieces of many points, large enough to pass the archive's
    // buffer: they are the bulk of every file. A loading block grows one piece at a time, so a
    // declared count costs memory only as its points arrive.
    constexpr LONG kPiecePoints = 65536 / tvxE57Point::kArchiveSize;
    std::byte piece[kPiecePoints * tvxE57Point::kArchiveSize];
    for (LONG first = 0; first < count; first += kPiecePoints) {
        const LONG n = std::min(kPiecePoints, count - first);
        const std::size_t bytes = static_cast<std::size_t>(n) * tvxE57Point::kArchiveSize;
        if (ar.IsStoring()) {
            for (LONG i = 0; i < n; ++i) {
                m_points[first + i].Pack(piece + i * tvxE57Point::kArchiveSize);
            }
            ar.Write(piece, static_cast<UINT>(bytes));
        } else {
            ar.ReadExact(piece, bytes);
            m_points.resize(static_cast<std::size_t>(first + n));
            for (LONG i = 0; i < n; ++i) {
                m_points[first + i].Unpack(piece + i * tvxE57Point::kArchiveSize);
            }
        }
    }
}
