/*
 * Stores the element count and then the elements, and loads them in the same order, appending one
 * at a time so that a failure can delete what has arrived.
 */
#include "platform/mfc/CObArray.h"

#include "platform/mfc/CArchive.h"

#include <unordered_set>

IMPLEMENT_DYNAMIC(CObArray, CObject)

void CObArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(m_elements.size());
        for (const CObject* element : m_elements) {
            ar.WriteObject(element);
        }
        return;
    }
    // The former pointers are dropped without deleting their objects, which remain the caller's
    // concern.
    RemoveAll();
    const DWORD count = ar.ReadCount();
    try {
        for (DWORD i = 0; i < count; ++i) {
            m_elements.push_back(ar.ReadObject());
        }
    } catch (...) {
        DeleteElements();
        throw;
    }
}

void CObArray::DeleteElements() {
    std::unordered_set<CObject*> deleted;
    for (CObject* element : m_elements) {
        if (element != nullptr && deleted.insert(element).second) {
            delete element;
        }
    }
    m_elements.clear();
}
