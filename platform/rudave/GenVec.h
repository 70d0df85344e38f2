// A resizable vector of doubles. Archive record: the count as a 32-bit int, then the doubles.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

class CArchive;

class GenVec {
public:
    GenVec() = default;
    explicit GenVec(std::size_t size) : m_values(size, 0.0) {}
    GenVec(std::initializer_list<double> values) : m_values(values) {}

    std::size_t GetSize() const { return m_values.size(); }
    // Keeps the leading values; new ones are zero.
    void SetSize(std::size_t size) { m_values.resize(size, 0.0); }
    double& operator[](std::size_t i) { return m_values.at(i); }
    const double& operator[](std::size_t i) const { return m_values.at(i); }
    const std::vector<double>& values() const { return m_values; }

    bool operator==(const GenVec& o) const { return m_values == o.m_values; }

    void Serialize(CArchive& ar);

private:
    std::vector<double> m_values;
};

// The outside array of doubles.
class DoubleArray {
public:
    std::size_t GetSize() const { return m_values.size(); }
    double GetAt(std::size_t i) const { return m_values.at(i); }
    std::size_t Add(double value) {
        m_values.push_back(value);
        return m_values.size() - 1;
    }
    void RemoveAll() { m_values.clear(); }

    // Root mean square, mean absolute value and largest absolute value; 0 when empty.
    double RMS() const;
    double AverageAbs() const;
    double AbsMax() const;

private:
    std::vector<double> m_values;
};
