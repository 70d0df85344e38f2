/*
 * Finds named vectors and archives their list, both in the order of adding.
 */
#include "platform/rudave/VectorArrays.h"

#include "platform/mfc/CArchive.h"
#include "platform/rudave/StringHelper.h"

// Names may repeat, as Add does not check them; later duplicates are not found here.
int VectorNamedArray::FindIndex(const CString& name) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (StringHelper::NameCompare(m_entries[i].name, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void VectorNamedArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_entries.size());
        for (Entry& entry : m_entries) {
            ar << entry.name;
            entry.value.Serialize(ar);
        }
        return;
    }
    LONG count = 0;
    ar >> count;
    // Without this test a negative count would skip the loop and load as an empty list.
    if (count < 0) {
        throw CArchiveException(CArchiveException::genericException, "negative entry count");
    }
    // Entries gather in a local list that replaces m_entries only at the end, so an exception
    // part-way leaves the old ones in place.
    std::vector<Entry> entries;
    for (LONG i = 0; i < count; ++i) {
        Entry entry;
        ar >> entry.name;
        entry.value.Serialize(ar);
        entries.push_back(entry);
    }
    m_entries = std::move(entries);
}
