#include "platform/rudave/GenVec.h"

#include "platform/mfc/CArchive.h"

#include <cstdint>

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
