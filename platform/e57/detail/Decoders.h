// The bit-pack codec (ASTM E2807), decoded straight into the caller's buffers.
//
// Integer and ScaledInteger fields store raw - minimum in w = ceil(log2(maximum - minimum + 1)) bits,
// packed least significant bit first and continuous across packets (w = 0 stores nothing: every
// value is the minimum). Float fields store 4 or 8 bytes little-endian per record.
//
// One decoder function is chosen per field when the reader is made (from the field's type, its width
// and the buffer's type); each call decodes a run of values, so there is no per-value dispatch.
#pragma once

#include "platform/e57/E57Types.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace e57::detail {

enum class FieldKind { Integer, ScaledInteger, FloatSingle, FloatDouble };

struct DecodeParams {
    unsigned width = 0; // bits per record
    std::int64_t minimum = 0;
    double scale = 1.0;
    double offset = 0.0;
    const std::string* pathName = nullptr; // for error texts
};

// Decodes `count` values whose bits begin at bit `bitPos` of `source` into dst, dst + stride, ...
// `source` has at least 16 readable bytes past the last value's last byte.
using DecodeFn = void (*)(const DecodeParams& params, const std::byte* source, std::uint64_t bitPos,
                          std::size_t count, std::byte* dst, std::size_t stride);

// scaled: give a ScaledInteger's scaled value (raw * scale + offset) instead of its raw value.
// minimum: the field's minimum (narrow ranges get faster conversions).
DecodeFn selectDecoder(FieldKind kind, unsigned width, MemoryRepresentation destination, bool scaled,
                       std::int64_t minimum);

// The bit width of an Integer field with these bounds (minimum <= maximum).
unsigned bitWidth(std::int64_t minimum, std::int64_t maximum);

} // namespace e57::detail
