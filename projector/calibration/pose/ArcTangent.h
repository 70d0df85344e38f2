// The arctangent of the calibration fit's model: atan(y / x) in [-pi/2, pi/2], the angle of atan2(y, x)
// folded into that range. The fit evaluates it some thousand times per solve; the library's atan2 takes
// the larger part of that time.
//
// Method: r = min(|y|, |x|) / max(|y|, |x|) carried with its rounding error (the exact remainder of the
// division, by Dekker's product), reduced by the centre c of r's bucket, t = (r - c) / (1 + r c) with
// |t| <= 2^-5, then atan(r) = atan(c) + atan(t) with atan(c) from a table in two parts and atan(t) from
// its series to t^11; pi/2 - atan(r) when |y| > |x|. The error stays below one unit in the last place
// (0.67 by the bounds of each step; a test measures it against the long double atan2).
// Zeros, infinities, numbers that are not numbers and magnitudes beyond 2^+-500 go to the library.
#pragma once

#include "projector/calibration/pose/ArcTangentTable.h"
#include "projector/calibration/pose/PoseMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace Quorix::Device::Projector {

// Two doubles that the processor works on at once (both rows of a measured point).
using DoublePair = double __attribute__((vector_size(16)));

namespace ArcTangentDetail {

using BitsPair = std::uint64_t __attribute__((vector_size(16)));

inline BitsPair bitsOf(DoublePair v) {
    return std::bit_cast<BitsPair>(v);
}

inline DoublePair doublesOf(BitsPair v) {
    return std::bit_cast<DoublePair>(v);
}

// The table's method on both lanes, without a branch. served is nonzero in the lanes it serves: both
// values finite, not both 0, neither beyond 2^+-500 (0 aside); the others' values are meaningless.
inline DoublePair Table(DoublePair y, DoublePair x, BitsPair& served) {
    namespace T = ArcTangentTable;
    constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
    const DoublePair ax = doublesOf(bitsOf(x) & ~kSignBit);
    const DoublePair ay = doublesOf(bitsOf(y) & ~kSignBit);
    const auto swapped = ay > ax;
    const DoublePair num = swapped ? ax : ay;
    const DoublePair den = swapped ? ay : ax;
    served =
        std::bit_cast<BitsPair>((den >= 0x1p-500) & (den <= 0x1p500) & ((num >= 0x1p-500) | (num == 0.0)));

    // The bucket of r = num / den: 0 below 2^-27 (centre 0), else by r's exponent and the first four
    // bits of its fraction, centred at the fifth bit. The division's result serves only this choice.
    const BitsPair bits = bitsOf(num / den);
    constexpr int kLastEntry = static_cast<int>(std::size(T::kEntries)) - 1;
    const double* entries[2];
    for (int lane = 0; lane < 2; ++lane) {
        const int exponent = static_cast<int>(bits[lane] >> 52) - 1023;
        const int index = 1 + (exponent + 27) * 16 + static_cast<int>((bits[lane] >> 48) & 15);
        // A lane the method does not serve may give any index.
        entries[lane] = T::kEntries[std::clamp(index, 0, kLastEntry)];
    }
    const DoublePair c = {entries[0][T::kCentre], entries[1][T::kCentre]};
    const BitsPair column = std::bit_cast<BitsPair>(swapped) & T::kComplement;
    const DoublePair baseHigh = {entries[0][T::kHigh + column[0]], entries[1][T::kHigh + column[1]]};
    const DoublePair baseLow = {entries[0][T::kLow + column[0]], entries[1][T::kLow + column[1]]};

    // t = tan(atan(r) - atan(c)) = (num - c den) / (den + c num). c has six significant bits, den's
    // first 47 bits times c are exact and num - c denHigh is too (c / 2 <= r <= 2 c): the numerator is
    // rounded once.
    const DoublePair denHigh = doublesOf(bitsOf(den) & ~std::uint64_t{63});
    const DoublePair denLow = den - denHigh;
    const DoublePair t = ((num - c * denHigh) - c * denLow) / (den + c * num);
    // atan(t) = t (1 + z (-1/3 + z / 5 - z^2 / 7 + z^3 / 9)) for |t| <= 2^-6.
    const DoublePair z = t * t;
    const DoublePair series = z * ((-1.0 / 3.0 + z * (1.0 / 5.0)) + (z * z) * (-1.0 / 7.0 + z * (1.0 / 9.0)));
    // atan(c) + atan(t), or pi/2 - atan(c) - atan(t).
    const BitsPair flip = std::bit_cast<BitsPair>(swapped) & kSignBit;
    const DoublePair angle = baseHigh + (doublesOf(bitsOf(t + t * series) ^ flip) + baseLow);
    // The sign of y / x.
    const BitsPair negative = (bitsOf(y) ^ std::bit_cast<BitsPair>(x < 0.0)) & kSignBit;
    return doublesOf(bitsOf(angle) ^ negative);
}

} // namespace ArcTangentDetail

// The folded arctangents of both lanes.
inline DoublePair FoldedArcTangents(DoublePair y, DoublePair x) {
    ArcTangentDetail::BitsPair served;
    DoublePair angles = ArcTangentDetail::Table(y, x, served);
    if ((served[0] & served[1]) == 0) [[unlikely]] {
        for (int lane = 0; lane < 2; ++lane) {
            if (served[lane] == 0) {
                angles[lane] = FoldedAngle(std::atan2(y[lane], x[lane]));
            }
        }
    }
    return angles;
}

inline double FoldedArcTangent(double y, double x) {
    return FoldedArcTangents(DoublePair{y, 0.0}, DoublePair{x, 1.0})[0];
}

} // namespace Quorix::Device::Projector
