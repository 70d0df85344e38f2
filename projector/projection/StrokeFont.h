// The built-in single-stroke font: straight strokes on a grid of eighths of the character height,
// x from -2 to 2 along the text direction and y from -4 to 4 upwards, (0, 0) the centre of the box.
#pragma once

#include <span>

namespace Quorix::Device::Projector {

struct GlyphPoint {
    double x;
    double y;
};

struct Stroke {
    GlyphPoint from;
    GlyphPoint to;
};

// The strokes of a character in drawing order; empty when it has no glyph. The byte is taken as
// signed; letters fold to upper case, and 'O', 'I', 'S' draw '0', '1', '5'.
std::span<const Stroke> GlyphStrokes(char c);

} // namespace Quorix::Device::Projector
