/*
 * Scales an integer by a fraction through a 64-bit product, rounding to nearest; -1 reports a zero
 * denominator or an overflow.
 */
#include "platform/win32/WinTypes.h"

#include <cstdlib>
#include <limits>

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) {
        return -1;
    }
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const std::uint64_t magnitude = static_cast<std::uint64_t>(std::llabs(product));
    const std::uint64_t divisor =
        static_cast<std::uint64_t>(std::llabs(static_cast<std::int64_t>(denominator)));
    // Halves round away from zero: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 gives -3.
    const std::uint64_t rounded = (magnitude + divisor / 2) / divisor;
    if (rounded > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        return -1;
    }
    return negative ? -static_cast<int>(rounded) : static_cast<int>(rounded);
}
