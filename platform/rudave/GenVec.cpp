/*
 * Computes summary figures of a DoubleArray in one pass each, and stores or loads a GenVec through
 * an archive. Loading fills a separate vector first, so an exception midway leaves the old values
 * in place.
 */
#include "platform/rudave/GenVec.h"

#include "platform/mfc/CArchive.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

double DoubleArray::RMS() const {
    double sum = 0.0;
    for (const double v : m_values) {
        sum += v * v;
    }
    // 3 and 4 give sqrt(25 / 2), about 3.54; the empty test avoids 0 / 0.
    return m_values.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(m_values.size()));
}

double DoubleArray::AverageAbs() const {
    double sum = 0.0;
    for (const double v : m_values) {
        sum += std::abs(v);
    }
    return m_values.empty() ? 0.0 : sum / static_cast<double>(m_values.size());
}

double DoubleArray::AbsMax() const {
    double largest = 0.0;
    for (const double v : m_values) {
        // A NaN element is passed over, because std::max keeps its first argument when the
        // comparison is false.
        largest = std::max(largest, std::abs(v));
    }
    return largest;
}

void GenVec::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_values.size());
        for (const double value : m_values) {
            ar << value;
        }
        return;
    }
    LONG count = 0;
    ar >> count;
    if (count < 0) {
        throw CArchiveException(CArchiveException::genericException, "negative vector size");
    }
    std::vector<double> values;
    for (LONG i = 0; i < count; ++i) { // grows as the values arrive
        double value = 0.0;
        ar >> value;
        values.push_back(value);
    }
    m_values = std::move(values);
}
