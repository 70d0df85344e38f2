// Arrays of vectors, plain and named. Archive record of VectorNamedArray: the count as a 32-bit
// int, then (string, Vector) per entry.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/rudave/Vector.h"

#include <cstddef>
#include <vector>

class CArchive;

class VectorArray {
public:
    std::size_t GetSize() const { return m_values.size(); }
    const Vector& GetAt(std::size_t i) const { return m_values.at(i); }
    Vector& operator[](std::size_t i) { return m_values.at(i); }
    std::size_t Add(const Vector& v) {
        m_values.push_back(v);
        return m_values.size() - 1;
    }
    void RemoveAll() { m_values.clear(); }

private:
    std::vector<Vector> m_values;
};

class VectorNamedArray {
public:
    struct Entry {
        CString name;
        Vector value;
    };

    std::size_t GetSize() const { return m_entries.size(); }
    const Entry& GetAt(std::size_t i) const { return m_entries.at(i); }
    std::size_t Add(const CString& name, const Vector& value) {
        m_entries.push_back({name, value});
        return m_entries.size() - 1;
    }
    void RemoveAll() { m_entries.clear(); }
    // The index of the first entry whose name matches (StringHelper::NameCompare), or -1.
    int FindIndex(const CString& name) const;

    // A negative count is an archive error; entries are kept as they arrive.
    void Serialize(CArchive& ar);

private:
    std::vector<Entry> m_entries;
};
