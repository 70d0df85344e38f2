/*
 * Turns packed record bits into int64 or double values, written at a stride into the destination.
 * selectDecoder picks one template instance from the field's kind, width, range and destination
 * type, and that function pointer then handles whole runs of records. Each instance pairs a loop,
 * which finds the stored bits, with a conversion struct, whose apply makes the output value and
 * whose return type fixes how many bytes are written per record. The loops keep no state between
 * calls: bitPos arrives by value, so the caller has to advance it.
 */
#include "platform/e57/detail/Decoders.h"

#include "platform/e57/detail/Throw.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace e57::detail {
namespace {

// Values are copied from the little-endian file with memcpy.
static_assert(std::endian::native == std::endian::little, "the decoders assume a little-endian processor");

// Copies through memcpy because p can have any alignment. It reads 8 bytes however few the value
// needs, so the last values of a run depend on the readable slack after the source.
inline std::uint64_t load64(const std::byte* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Kept out of line and cold so that building the message adds no code to the decoding loops.
[[noreturn, gnu::noinline, gnu::cold]] void notRepresentable(double value, const DecodeParams& p) {
    E57_THROW(E57_ERROR_VALUE_NOT_REPRESENTABLE,
              "field " + (p.pathName != nullptr ? *p.pathName : std::string("?")) + ": value " +
                  std::to_string(value) + " does not fit a 64-bit integer");
}

// Truncation toward zero, as the E57 library converts; NaN and values outside int64 are errors.
inline std::int64_t toInt64(double value, const DecodeParams& p) {
    // Written as a negated range test so that NaN, which fails both comparisons, also ends in the
    // error. The upper bound is exclusive: 2^63 is a double but one more than the largest int64,
    // while -2^63 fits.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) {
        notRepresentable(value, p);
    }
    return static_cast<std::int64_t>(value);
}

// Adds in unsigned arithmetic, where wrapping is defined: minimum -5 with bits 7 gives 2, and a
// 64-bit field starting at INT64_MIN can still reach INT64_MAX.
inline std::int64_t raw(const DecodeParams& p, std::uint64_t bits) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(p.minimum) + bits);
}

struct IntegerToInt64 {
    static std::int64_t apply(const DecodeParams& p, std::uint64_t bits) { return raw(p, bits); }
};
struct IntegerToDouble {
    static double apply(const DecodeParams& p, std::uint64_t bits) {
        return static_cast<double>(raw(p, bits));
    }
};
struct ScaledToDouble {
    // Raw 1500 with scale 0.001 and offset 10 gives 11.5. A raw value beyond 2^53 may be rounded
    // when it becomes a double.
    static double apply(const DecodeParams& p, std::uint64_t bits) {
        return static_cast<double>(raw(p, bits)) * p.scale + p.offset;
    }
};
struct ScaledToInt64 {
    static std::int64_t apply(const DecodeParams& p, std::uint64_t bits) {
        // Truncates only after scale and offset are applied: raw 7 with scale 0.5 and offset 0 is
        // 3.5 and gives 3.
        return toInt64(static_cast<double>(raw(p, bits)) * p.scale + p.offset, p);
    }
};
struct RealToDouble {
    static double apply(const DecodeParams&, double v) { return v; }
};
struct RealToInt64 {
    static std::int64_t apply(const DecodeParams& p, double v) { return toInt64(v, p); }
};

// Integers of at most 32 bits between INT32_MIN and INT32_MAX convert to double through int32, which
// the compiler vectorizes (int64 to double has no SSE instruction).
struct SmallIntegerToDouble {
    // Correct only for the ranges selectDecoder admits as small. The 32-bit sum wraps into place:
    // minimum -100 is 0xFFFFFF9C, and adding 150 gives 50.
    static double apply(const DecodeParams& p, std::uint64_t bits) {
        return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(p.minimum) +
                                                             static_cast<std::uint32_t>(bits)));
    }
};

struct SmallScaledToDouble {
    static double apply(const DecodeParams& p, std::uint64_t bits) {
        return SmallIntegerToDouble::apply(p, bits) * p.scale + p.offset;
    }
};

template <class Conv>
void decodeConstant(const DecodeParams& p, const std::byte*, std::uint64_t, std::size_t count, std::byte* dst,
                    std::size_t stride) {
    // Width 0 has no stored bits, so source and bitPos are ignored and one conversion of the
    // minimum serves every record.
    const auto value = Conv::apply(p, 0);
    for (std::size_t i = 0; i < count; ++i, dst += stride) {
        std::memcpy(dst, &value, sizeof value);
    }
}

// Widths of whole words: every value starts on a byte.
template <class Conv, class Word>
void decodeWords(const DecodeParams& p, const std::byte* source, std::uint64_t bitPos, std::size_t count,
                 std::byte* dst, std::size_t stride) {
    // bitPos must be a multiple of 8 here, since the shift drops any remainder.
    const std::byte* at = source + (bitPos >> 3);
    using Out = decltype(Conv::apply(p, 0));
    if (stride == sizeof(Out)) { // a plain array: a loop the compiler vectorizes
        for (std::size_t i = 0; i < count; ++i) {
            Word w;
            std::memcpy(&w, at + i * sizeof(Word), sizeof w);
            // Word is unsigned, so the cast zero-extends: a stored byte 0xFF means minimum + 255,
            // not minimum - 1.
            const Out value = Conv::apply(p, static_cast<std::uint64_t>(w));
            std::memcpy(dst + i * sizeof(Out), &value, sizeof value);
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i, at += sizeof(Word), dst += stride) {
        Word w;
        std::memcpy(&w, at, sizeof w);
        const auto value = Conv::apply(p, static_cast<std::uint64_t>(w));
        std::memcpy(dst, &value, sizeof value);
    }
}

// Any width: one unaligned 64-bit load per value; Wide (w > 57) needs a ninth byte.
template <class Conv, bool Wide>
void decodeBits(const DecodeParams& p, const std::byte* source, std::uint64_t bitPos, std::size_t count,
                std::byte* dst, std::size_t stride) {
    const unsigned w = p.width;
    // Shifting a 64-bit one by 64 would be undefined, hence the separate case. Width 12 gives
    // 0xFFF.
    const std::uint64_t mask = w >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << w) - 1;
    for (std::size_t i = 0; i < count; ++i, bitPos += w, dst += stride) {
        const std::byte* at = source + (bitPos >> 3);
        const unsigned shift = static_cast<unsigned>(bitPos & 7);
        // With width 12 the second value starts at bit 12: byte 1, shift 4. The mask below then
        // removes the bits of the following values.
        std::uint64_t bits = load64(at) >> shift;
        if constexpr (Wide) {
            // A shift of 0 already has all 64 bits, and shifting the ninth byte by 64 would be
            // undefined. With width 63 at bit 63, shift 7 leaves 57 bits from the load and at[8]
            // supplies the other 6.
            if (shift != 0) {
                bits |= std::uint64_t(std::to_integer<unsigned>(at[8])) << (64 - shift);
            }
        }
        const auto value = Conv::apply(p, bits & mask);
        std::memcpy(dst, &value, sizeof value);
    }
}

template <class Stored, class Conv>
void decodeReals(const DecodeParams& p, const std::byte* source, std::uint64_t bitPos, std::size_t count,
                 std::byte* dst, std::size_t stride) {
    const std::byte* at = source + (bitPos >> 3);
    // Stored and wanted bytes are identical in this case, so a dense destination takes the run as
    // one copy.
    if constexpr (std::is_same_v<Stored, double> && std::is_same_v<Conv, RealToDouble>) {
        if (stride == sizeof(double)) {
            std::memcpy(dst, at, count * sizeof(double));
            return;
        }
    }
    for (std::size_t i = 0; i < count; ++i, at += sizeof(Stored), dst += stride) {
        Stored v;
        std::memcpy(&v, at, sizeof v);
        const auto value = Conv::apply(p, static_cast<double>(v));
        std::memcpy(dst, &value, sizeof value);
    }
}

template <class Conv> DecodeFn integerDecoder(unsigned width) {
    switch (width) {
    case 0:
        return &decodeConstant<Conv>;
    case 8:
        return &decodeWords<Conv, std::uint8_t>;
    case 16:
        return &decodeWords<Conv, std::uint16_t>;
    case 32:
        return &decodeWords<Conv, std::uint32_t>;
    case 64:
        return &decodeWords<Conv, std::uint64_t>;
    default:
        // A value starts at most 7 bits into its first byte, and 7 + 57 = 64, so widths up to 57
        // fit a single load.
        return width > 57 ? &decodeBits<Conv, true> : &decodeBits<Conv, false>;
    }
}

} // namespace

unsigned bitWidth(std::int64_t minimum, std::int64_t maximum) {
    // The unsigned difference cannot overflow: INT64_MIN to INT64_MAX gives 2^64 - 1 and width 64.
    // Bounds -10 and 10 give 20, so 5 bits; equal bounds give 0.
    const std::uint64_t range = static_cast<std::uint64_t>(maximum) - static_cast<std::uint64_t>(minimum);
    return static_cast<unsigned>(std::bit_width(range)); // = ceil(log2(range + 1))
}

// The small test uses the largest value the bits can hold, not the declared maximum: bounds 0 and
// 4 need 3 bits, which can also hold 7. Width is compared first, which keeps the shift in range.
DecodeFn selectDecoder(FieldKind kind, unsigned width, MemoryRepresentation destination, bool scaled,
                       std::int64_t minimum) {
    const bool toDouble = destination == E57_REAL64;
    // Every value lies in [minimum, minimum + 2^width - 1].
    const bool small =
        width <= 31 && minimum >= INT32_MIN && minimum <= INT32_MAX - ((std::int64_t{1} << width) - 1);
    switch (kind) {
    case FieldKind::Integer:
        if (toDouble && small) {
            return integerDecoder<SmallIntegerToDouble>(width);
        }
        return toDouble ? integerDecoder<IntegerToDouble>(width) : integerDecoder<IntegerToInt64>(width);
    case FieldKind::ScaledInteger:
        // Without scaling, the field decodes exactly as an Integer and yields raw values.
        if (scaled) {
            if (toDouble && small) {
                return integerDecoder<SmallScaledToDouble>(width);
            }
            return toDouble ? integerDecoder<ScaledToDouble>(width) : integerDecoder<ScaledToInt64>(width);
        }
        if (toDouble && small) {
            return integerDecoder<SmallIntegerToDouble>(width);
        }
        return toDouble ? integerDecoder<IntegerToDouble>(width) : integerDecoder<IntegerToInt64>(width);
    case FieldKind::FloatSingle:
        return toDouble ? &decodeReals<float, RealToDouble> : &decodeReals<float, RealToInt64>;
    case FieldKind::FloatDouble:
        return toDouble ? &decodeReals<double, RealToDouble> : &decodeReals<double, RealToInt64>;
    }
    return nullptr;
}

} // namespace e57::detail
