// The arctangent of the calibration fit's model: atan(y / x) in [-pi/2, pi/2], the angle of atan2(y, x)
// folded into that range. The fit evaluates it some thousand times per solve; the library's atan2 took
// the larger part of that time.
//
// Method: r = min(|y|, |x|) / max(|y|, |x|) picks a bucket (0 below 2^-27, then 16 per binade) whose
// centre c has six significant bits; t = (num - c den) / (den + c num) = tan(atan(r) - atan(c)) with
// its numerator rounded once and |t| <= 2^-6; atan(r) = atan(c) + atan(t) with atan(c) from a table in
// two parts and atan(t) from its series to t^9; pi/2 - atan(r) when |y| > |x|. The error stays below
// 0.7 units in the last place (a test measures it against the long double arctangent). Zeros,
// infinities, numbers that are not numbers and magnitudes beyond 2^+-500 go to the library's atan2.
// Two or four lanes at once; each lane's result depends on its own inputs only.
#pragma once

#include "projector/calibration/pose/ArcTangentTable.h"
#include "projector/calibration/pose/PoseMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace Quorix::Device::Projector {

// Doubles that the processor works on at once: both rows of a measured point, or of two.
using DoublePair = double __attribute__((vector_size(16)));
using DoubleQuad = double __attribute__((vector_size(32)));

namespace ArcTangentDetail {

using BitsPair = std::uint64_t __attribute__((vector_size(16)));
using BitsQuad = std::uint64_t __attribute__((vector_size(32)));

// The table's method on every lane of V (with B its lanes as bits), without a branch. served is
// nonzero in the lanes it serves: both values finite, not both 0, neither beyond 2^+-500 (0 aside);
// the others' values are meaningless. Vectors go by reference and casts are the compiler's own (wide
// vectors by value would change the calling convention with the instruction set).
template <class V, class B> void Table(const V& y, const V& x, V& angles, B& served) {
    namespace T = ArcTangentTable;
    constexpr int kLanes = sizeof(V) / sizeof(double);
    constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
    const V ax = __builtin_bit_cast(V, __builtin_bit_cast(B, x) & ~kSignBit);
    const V ay = __builtin_bit_cast(V, __builtin_bit_cast(B, y) & ~kSignBit);
    const auto swapped = ay > ax;
    const V num = swapped ? ax : ay;
    const V den = swapped ? ay : ax;
    served = __builtin_bit_cast(B, (den >= 0x1p-500) & (den <= 0x1p500) & ((num >= 0x1p-500) | (num == 0.0)));

    // The bucket of r = num / den: 0 below 2^-27 (centre 0), else by r's exponent and the first four
    // bits of its fraction, centred at the fifth bit: 1 + (exponent + 27) * 16 + those bits, which is
    // r's top sixteen bits (sign 0) less 15935; below 2^-27 that is negative, and wraps around. The
    // division's result serves only this choice.
    constexpr std::uint64_t kLastEntry = std::size(T::kEntries) - 1;
    const B bucket = (__builtin_bit_cast(B, num / den) >> 48) - 15935;
    const B first = {};
    // A lane the method does not serve may give any bucket.
    const B inRange = bucket > kLastEntry ? first : bucket;
    const B centre = inRange * std::size(T::kEntries[0]);
    const B high = centre + T::kHigh + (__builtin_bit_cast(B, swapped) & T::kComplement);
    const double* const entries = T::kEntries[0];
    V c;
    V baseHigh;
    V baseLow;
    for (int lane = 0; lane < kLanes; ++lane) {
        c[lane] = entries[centre[lane]];
        baseHigh[lane] = entries[high[lane]];
        baseLow[lane] = entries[high[lane] + (T::kLow - T::kHigh)];
    }

    // t = tan(atan(r) - atan(c)) = (num - c den) / (den + c num). c has six significant bits, den's
    // first 47 bits times c are exact and num - c denHigh is too (c / 2 <= r <= 2 c): the numerator is
    // rounded once.
    const V denHigh = __builtin_bit_cast(V, __builtin_bit_cast(B, den) & ~std::uint64_t{63});
    const V denLow = den - denHigh;
    const V t = ((num - c * denHigh) - c * denLow) / (den + c * num);
    // atan(t) = t (1 + z (-1/3 + z / 5 - z^2 / 7 + z^3 / 9)) for |t| <= 2^-6.
    const V z = t * t;
    const V series = z * ((-1.0 / 3.0 + z * (1.0 / 5.0)) + (z * z) * (-1.0 / 7.0 + z * (1.0 / 9.0)));
    // atan(c) + atan(t), or pi/2 - atan(c) - atan(t).
    const B flip = __builtin_bit_cast(B, swapped) & kSignBit;
    const V angle =
        baseHigh + (__builtin_bit_cast(V, __builtin_bit_cast(B, t + t * series) ^ flip) + baseLow);
    // The sign of y / x.
    const B negative = (__builtin_bit_cast(B, y) ^ __builtin_bit_cast(B, x < 0.0)) & kSignBit;
    angles = __builtin_bit_cast(V, __builtin_bit_cast(B, angle) ^ negative);
}

// The folded arctangents of every lane: the table's, the library's where the table does not serve.
template <class V, class B> void FoldedArcTangents(const V& y, const V& x, V& angles) {
    B served;
    Table(y, x, angles, served);
    constexpr int kLanes = sizeof(V) / sizeof(double);
    bool all = true;
    for (int lane = 0; lane < kLanes; ++lane) {
        all = all && served[lane] != 0;
    }
    if (!all) [[unlikely]] {
        for (int lane = 0; lane < kLanes; ++lane) {
            if (served[lane] == 0) {
                angles[lane] = FoldedAngle(std::atan2(y[lane], x[lane]));
            }
        }
    }
}

} // namespace ArcTangentDetail

// The folded arctangents of both lanes.
inline DoublePair FoldedArcTangents(DoublePair y, DoublePair x) {
    DoublePair angles;
    ArcTangentDetail::FoldedArcTangents<DoublePair, ArcTangentDetail::BitsPair>(y, x, angles);
    return angles;
}

// The same on four lanes.
inline void FoldedArcTangents(const DoubleQuad& y, const DoubleQuad& x, DoubleQuad& angles) {
    ArcTangentDetail::FoldedArcTangents<DoubleQuad, ArcTangentDetail::BitsQuad>(y, x, angles);
}

inline double FoldedArcTangent(double y, double x) {
    return FoldedArcTangents(DoublePair{y, 0.0}, DoublePair{x, 1.0})[0];
}

} // namespace Quorix::Device::Projector
