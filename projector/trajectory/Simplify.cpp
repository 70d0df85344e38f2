#include "projector/trajectory/Simplify.h"

#include "projector/trajectory/PointRecord.h"
#include "projector/trajectory/SimplifyRule.h"

#include <cstdint>
#include <cstring>

namespace Quorix::Device::Projector {

namespace {

using PointRecord::Same;

using PointRecord::EightBytes;
using PointRecord::kPlaceBytes;
using PointRecord::kSameBytes;

// Every record of a run of equal untouched records but its last is decided alike: the same record
// with the same neighbours, the kept ones behind changed only by its own copies. So the pass
// decides once per run, and keeps or drops the run's records before its last together; a record
// that differs from its successor is never removed.
class Compaction {
public:
    Compaction(BYTE* records, unsigned count) : m_records(records), m_count(count) {
        m_lastRunStart = count - 1;
        while (m_lastRunStart > 0 && Same(At(m_lastRunStart - 1), At(count - 1))) {
            --m_lastRunStart;
        }
    }

    unsigned Run() {
        // Kept records go to slots at or before the one examined, so the untouched ones stay.
        const unsigned last = m_count - 1;
        unsigned r = KeptInPlace();
        SetKept(r);
        while ((r = BetweenTheEnds(r)) < last) {
            const unsigned runStart = NextRun(r);
            KeepDistinct(r, runStart);
            if (runStart == last) {
                break;
            }
            const unsigned runEnd = RunEnd(runStart + 1);
            const bool removed = RemovesRun(runStart, runEnd);
            if (runEnd == last) {
                if (!removed) {
                    KeepRun(runStart, runEnd - runStart);
                }
                break;
            }
            // The run's last record differs from its successor and stays.
            const unsigned from = removed ? runEnd : runStart;
            KeepRun(from, runEnd + 1 - from);
            r = runEnd + 1;
        }
        if (!Removes(last, At(last))) {
            KeepRun(last, 1);
        }
        return m_kept;
    }

private:
    BYTE* At(unsigned index) const { return m_records + index * PointRecord::kSize; }

    // The first index at which a record may be removed; every record before it is kept. Until
    // then nothing has moved, so the nearest distinct records are the neighbours of a run. Where a
    // search would wrap around or reach the last record, the general pass takes over.
    unsigned KeptInPlace() const {
        if (m_count < 4) {
            return 0;
        }
        // Records before stop have a successor whose eight bytes may be read.
        const BYTE* const stop = At(m_count - 2);
        const BYTE* record = m_records;
        std::uint64_t current = EightBytes(record) & kSameBytes;
        std::uint64_t previous = 0;
        while (record < stop) {
            const std::uint64_t next = EightBytes(record + PointRecord::kSize) & kSameBytes;
            if (next != current) {
                previous = current;
                current = next;
                record += PointRecord::kSize;
                continue;
            }
            const BYTE* beyond = record + PointRecord::kSize;
            std::uint64_t after = 0;
            do {
                if (beyond >= stop) {
                    return Index(record);
                }
                after = EightBytes(beyond + PointRecord::kSize) & kSameBytes;
                beyond += PointRecord::kSize;
            } while (after == current);
            if (PointRecord::Flags(record) != 0 && !KeptRun(record, beyond, previous, current, after)) {
                return Index(record);
            }
            previous = current;
            current = after;
            record = beyond;
        }
        return Index(record);
    }

    // The pass from record r on while both searches end at once: the kept record before each run
    // differs from it and the record after the run is untouched and before the last. Each run is
    // decided from the bytes of both. Returns the first record left to the general pass.
    unsigned BetweenTheEnds(unsigned r) {
        using PointRecord::kSize;
        const BYTE* record = At(r);
        // Eight bytes are read from a record only before the last.
        const BYTE* const last = At(m_count - 1);
        if (m_kept == 0 || record + kSize >= last) {
            return r;
        }
        BYTE* kept = At(m_kept);
        BYTE* keptRun = nullptr;
        std::uint64_t previous = EightBytes(kept - kSize) & kSameBytes;
        std::uint64_t current = EightBytes(record) & kSameBytes;
        while (record + kSize < last && current != previous) {
            std::uint64_t after = EightBytes(record + kSize) & kSameBytes;
            const BYTE* end = record;
            const BYTE* from = record;
            if (after == current) {
                for (end += kSize; end + kSize < last; end += kSize) {
                    after = EightBytes(end + kSize) & kSameBytes;
                    if (after != current) {
                        break;
                    }
                }
                if (end + kSize >= last) {
                    break;
                }
                if (RunCollapses(kept - kSize, record, end + kSize, previous, current, after)) {
                    from = end;
                }
            }
            const auto bytes = static_cast<std::size_t>(end + kSize - from);
            if (kept != from) {
                if (bytes == kSize) {
                    std::memcpy(kept, from, kSize); // a slot before from
                } else {
                    std::memmove(kept, from, bytes);
                }
            }
            keptRun = kept;
            kept += bytes;
            previous = current;
            current = after;
            record = end + kSize;
        }
        m_kept = Index(kept);
        if (keptRun != nullptr) {
            m_lastKeptRunStart = Index(keptRun);
        }
        return Index(record);
    }

    // Whether the run of equal records from i, followed by k, is removed but its last record,
    // given the five bytes of the kept record p before it (not the same as i), of i and of k.
    static bool RunCollapses(const BYTE* p, const BYTE* i, const BYTE* k, std::uint64_t previous,
                             std::uint64_t current, std::uint64_t after) {
        using namespace PointRecord;
        if (Flags(i) == 0 || ((previous ^ current) & kPlaceBytes) == 0 ||
            ((after ^ current) & kPlaceBytes) == 0) {
            return false;
        }
        const int x2 = Phi(k) - Phi(i);
        const int y2 = Theta(k) - Theta(i);
        return Apart(x2, y2) && DirectionsAgree(Phi(i) - Phi(p), Theta(i) - Theta(p), x2, y2);
    }

    // Whether the run of equal lit records from i, followed by k, is kept, given the five bytes of
    // the record before it (unless i is the first), of i and of k; false also where the search
    // backwards would wrap onto a record equal to i.
    bool KeptRun(const BYTE* i, const BYTE* k, std::uint64_t previous, std::uint64_t current,
                 std::uint64_t after) const {
        const bool first = i == m_records;
        const BYTE* const p = first ? At(m_count - 1) : i - PointRecord::kSize;
        if (first && Same(p, i)) {
            return false;
        }
        const bool pHere = first ? PointRecord::SamePlace(p, i) : ((previous ^ current) & kPlaceBytes) == 0;
        return pHere || ((after ^ current) & kPlaceBytes) == 0 || !Collapses(p, i, i + PointRecord::kSize, k);
    }

    // The state after keeping the first kept records in place.
    void SetKept(unsigned kept) {
        m_kept = kept;
        if (kept == 0) {
            return;
        }
        m_lastKeptRunStart = kept - 1;
        while (m_lastKeptRunStart > 0 && Same(At(m_lastKeptRunStart - 1), At(kept - 1))) {
            --m_lastKeptRunStart;
        }
        m_firstKeptRun = 1;
        while (m_firstKeptRun < kept && Same(At(m_firstKeptRun), At(0))) {
            ++m_firstKeptRun;
        }
    }

    // The first index from r on (before the last) whose record equals its successor, else the
    // last index. Eight bytes are read from a record only where two more records follow.
    unsigned NextRun(unsigned r) const {
        const BYTE* record = At(r);
        const BYTE* const stop = At(m_count - 2);
        std::uint64_t current = EightBytes(record);
        while (record < stop) {
            const std::uint64_t next = EightBytes(record + PointRecord::kSize);
            if (((current ^ next) & kSameBytes) == 0) {
                return Index(record);
            }
            current = next;
            record += PointRecord::kSize;
        }
        r = Index(record);
        return r + 1 < m_count && Same(record, record + PointRecord::kSize) ? r : m_count - 1;
    }

    unsigned Index(const BYTE* record) const {
        return static_cast<unsigned>(record - m_records) / PointRecord::kSize;
    }

    // Whether the records of the run from r to end (equal, r before the last) but its last are
    // removed. Mostly the searches end at the last kept record and at the record after the run.
    bool RemovesRun(unsigned r, unsigned end) {
        const BYTE* i = At(r);
        if (PointRecord::Flags(i) == 0) {
            return false;
        }
        if (end + 1 < m_count && m_kept > 0 && !Same(At(m_kept - 1), i)) {
            return Collapses(At(m_kept - 1), i, At(r + 1), At(end + 1));
        }
        return Removes(r, i);
    }

    // Whether record r (i), examined with the kept records before it and the untouched ones after,
    // is removed.
    bool Removes(unsigned r, const BYTE* i) {
        const bool last = r + 1 == m_count;
        if (last && m_kept == 0) {
            return false; // the only record: no neighbours
        }
        const BYTE* j = last ? At(0) : At(r + 1);
        if (!Same(j, i) || PointRecord::Flags(i) == 0) {
            return false;
        }
        const BYTE* p = Before(r, i);
        const BYTE* k = After(r, i);
        return p != nullptr && k != nullptr && Collapses(p, i, j, k);
    }

    // The nearest record before i that is not the same as i: the kept ones backwards, then the
    // untouched ones from the end back to the one after i.
    const BYTE* Before(unsigned r, const BYTE* i) const {
        if (m_kept > 0) {
            if (!Same(At(m_kept - 1), i)) {
                return At(m_kept - 1);
            }
            if (m_lastKeptRunStart > 0) {
                return At(m_lastKeptRunStart - 1);
            }
        }
        if (r + 1 < m_count) {
            if (!Same(At(m_count - 1), i)) {
                return At(m_count - 1);
            }
            if (m_lastRunStart >= r + 2) {
                return At(m_lastRunStart - 1);
            }
        }
        return nullptr;
    }

    // The nearest record after the successor j of i that is not the same as j (j is the same as
    // i here): the untouched ones, then the kept ones from the start; i itself is the same.
    const BYTE* After(unsigned r, const BYTE* i) {
        if (r + 1 < m_count) {
            const unsigned end = RunEnd(r + 1);
            if (end + 1 < m_count) {
                return At(end + 1);
            }
            if (m_kept > 0 && !Same(At(0), i)) {
                return At(0);
            }
        }
        // j is the first kept record (or the search went through a first kept run equal to i).
        return m_firstKeptRun < m_kept ? At(m_firstKeptRun) : nullptr;
    }

    // The last index of the run of equal untouched records that holds index.
    unsigned RunEnd(unsigned index) {
        if (index > m_runEnd) {
            // Eight bytes are read from a record only where another one follows.
            const BYTE* end = At(index);
            const BYTE* const stop = At(m_count - 1);
            if (end < stop) {
                const std::uint64_t record = EightBytes(end) & kSameBytes;
                while (end + PointRecord::kSize < stop &&
                       (EightBytes(end + PointRecord::kSize) & kSameBytes) == record) {
                    end += PointRecord::kSize;
                }
                if (end + PointRecord::kSize == stop && Same(stop, At(index))) {
                    end = stop;
                }
            }
            m_runEnd = Index(end);
        }
        return m_runEnd;
    }

    // Keeps the records from first to end, each different from its successor.
    void KeepDistinct(unsigned first, unsigned end) {
        if (first == end) {
            return;
        }
        KeepRun(first, 1);
        const unsigned rest = end - first - 1;
        if (rest > 0) {
            Move(first + 1, rest);
            m_kept += rest;
            m_lastKeptRunStart = m_kept - 1;
        }
    }

    // Keeps length equal records from first on.
    void KeepRun(unsigned first, unsigned length) {
        const bool extendsLast = m_kept > 0 && Same(At(m_kept - 1), At(first));
        if (!extendsLast) {
            m_lastKeptRunStart = m_kept;
        }
        if (m_firstKeptRun == m_kept && (m_kept == 0 || extendsLast)) {
            m_firstKeptRun += length;
        }
        Move(first, length);
        m_kept += length;
    }

    void Move(unsigned first, unsigned length) {
        if (m_kept == first) {
            return;
        }
        if (length == 1) {
            std::memcpy(At(m_kept), At(first), PointRecord::kSize); // a slot before first
        } else {
            std::memmove(At(m_kept), At(first), length * PointRecord::kSize);
        }
    }

    BYTE* m_records;
    unsigned m_count;
    unsigned m_lastRunStart = 0;
    unsigned m_runEnd = 0;
    unsigned m_kept = 0;
    unsigned m_lastKeptRunStart = 0;
    unsigned m_firstKeptRun = 0;
};

} // namespace

WORD SimplifyRecords(BYTE* records, WORD count) {
    if (count == 0) {
        return 0;
    }
    return static_cast<WORD>(Compaction(records, count).Run());
}

} // namespace Quorix::Device::Projector
