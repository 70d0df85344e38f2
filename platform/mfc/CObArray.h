// The framework's array of object pointers. It does not own its elements; an archive writes it as
// a count followed by one object reference per element.
#pragma once

#include "platform/mfc/CObject.h"

#include <cstddef>
#include <vector>

class CObArray : public CObject {
    DECLARE_DYNAMIC(CObArray)

public:
    CObArray() = default;

    std::size_t GetSize() const { return m_elements.size(); }
    bool IsEmpty() const { return m_elements.empty(); }
    CObject* GetAt(std::size_t i) const { return m_elements.at(i); }
    CObject* operator[](std::size_t i) const { return m_elements.at(i); }
    std::size_t Add(CObject* object) {
        m_elements.push_back(object);
        return m_elements.size() - 1;
    }
    void RemoveAll() { m_elements.clear(); }

    auto begin() const { return m_elements.begin(); }
    auto end() const { return m_elements.end(); }

    // Loading grows the array as elements arrive. When loading fails, the objects already read are
    // deleted and the array is left empty.
    void Serialize(CArchive& ar) override;

    // Deletes every element once (an archive may hold the same object twice) and empties the array.
    void DeleteElements();

private:
    std::vector<CObject*> m_elements;
};
