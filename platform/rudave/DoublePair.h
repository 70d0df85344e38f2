// Two doubles in one SSE register (a GCC and Clang vector extension): the transform arithmetic
// runs two columns at a time. Each lane does exactly the scalar operations in the scalar order,
// so the results are the same bits.
#pragma once

#include <cstring>

namespace rudave {

using DoublePair = double __attribute__((vector_size(16)));

inline DoublePair LoadPair(const double* values) {
    DoublePair pair;
    std::memcpy(&pair, values, sizeof pair);
    return pair;
}

inline void StorePair(double* values, DoublePair pair) {
    std::memcpy(values, &pair, sizeof pair);
}

inline DoublePair SplatPair(double value) {
    return DoublePair{value, value};
}

} // namespace rudave
