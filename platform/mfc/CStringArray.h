// The framework's growable arrays of strings and of 32-bit unsigned words.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

#include <cstddef>
#include <vector>

// Gives a std::vector the framework's array interface. Indexed access goes through at(), so an
// index outside the array throws std::out_of_range, and SetAt does not grow the array.
template <class T> class CValueArray : public CObject {
public:
    std::size_t GetSize() const { return m_elements.size(); }
    std::size_t GetCount() const { return m_elements.size(); }
    bool IsEmpty() const { return m_elements.empty(); }
    const T& GetAt(std::size_t i) const { return m_elements.at(i); }
    T& operator[](std::size_t i) { return m_elements.at(i); }
    const T& operator[](std::size_t i) const { return m_elements.at(i); }
    void SetAt(std::size_t i, const T& value) { m_elements.at(i) = value; }
    // Returns the index of the new element, 0 for the first one.
    std::size_t Add(const T& value) {
        m_elements.push_back(value);
        return m_elements.size() - 1;
    }
    // Growing adds empty strings or zeros; shrinking drops elements from the end.
    void SetSize(std::size_t size) { m_elements.resize(size); }
    void RemoveAll() { m_elements.clear(); }

    // Iteration is read-only, and Add or SetSize may invalidate the iterators.
    auto begin() const { return m_elements.begin(); }
    auto end() const { return m_elements.end(); }

private:
    std::vector<T> m_elements;
};

class CStringArray : public CValueArray<CString> {};
class CDWordArray : public CValueArray<DWORD> {};
