/*
 * Supplies the rules for comparing labels, ints and matrices. No function keeps state, but label
 * equality follows the global locale in force at the call.
 */
#include "photogrammetry/detail/CompareHelpers.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <locale>

namespace Kelvo::Detail {

bool LabelsEqual(const std::string& a, const std::string& b) {
    // Equal sizes let one index serve both strings; "Target" and "Target " already part here.
    if (a.size() != b.size()) {
        return false;
    }
    const auto& ctype = std::use_facet<std::ctype<char>>(std::locale());
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ctype.toupper(a[i]) != ctype.toupper(b[i])) {
            return false;
        }
    }
    return true;
}

int SaturatedDifference(int a, int b) {
    // Widening comes before the subtraction: INT_MAX - (-1) is 2147483648 here and is clamped back
    // to INT_MAX.
    const std::int64_t d = std::int64_t{a} - b;
    return static_cast<int>(
        std::clamp<std::int64_t>(d, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void MatrixDifferences(const ZMatrix& a, const ZMatrix& b, int n, std::span<double> out) {
    const auto holds = [](const ZMatrix& m, int r, int c) { return r < m.rows() && c < m.cols(); };
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            // The index uses n, not the matrix's own column count, so (2, 0) with n = 3 is at 6
            // whatever the sizes.
            out[static_cast<std::size_t>(r * n + c)] = holds(a, r, c) && holds(b, r, c)
                                                           ? a.at(r, c) - b.at(r, c)
                                                           : std::numeric_limits<double>::quiet_NaN();
        }
    }
}

} // namespace Kelvo::Detail
