#include "projector/trajectory/Simplify.h"

#include "projector/trajectory/PointRecord.h"
#include "projector/trajectory/SimplifyRule.h"

#include <cstring>

namespace Quorix::Device::Projector {

namespace {

using PointRecord::Same;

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
        for (unsigned r = 0; r < m_count; ++r) {
            if (!Removes(r, At(r))) {
                Keep(At(r));
            }
        }
        return m_kept;
    }

private:
    BYTE* At(unsigned index) const { return m_records + index * PointRecord::kSize; }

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
            m_runEnd = index;
            while (m_runEnd + 1 < m_count && Same(At(m_runEnd + 1), At(index))) {
                ++m_runEnd;
            }
        }
        return m_runEnd;
    }

    void Keep(const BYTE* record) {
        const bool extendsLast = m_kept > 0 && Same(At(m_kept - 1), record);
        if (!extendsLast) {
            m_lastKeptRunStart = m_kept;
        }
        if (m_firstKeptRun == m_kept && (m_kept == 0 || extendsLast)) {
            ++m_firstKeptRun;
        }
        if (At(m_kept) != record) {
            std::memcpy(At(m_kept), record, PointRecord::kSize);
        }
        ++m_kept;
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
