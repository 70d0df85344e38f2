// The linearization page's drawing of one table: w x h pixels, rows counted from the bottom, 4 bytes
// a pixel as a 32-bit word 0x00RRGGBB. All pixels start black; for each column x the middle row
// (h / 2) is white and the table's value v at index n x / w (n entries) is green in row
// trunc(h / 2.0 + 5000 v) when that row lies in the picture, so one unit spans 5000 pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Quorix::Device::Projector::Properties {

inline constexpr std::uint32_t kZeroLine = 0x00FFFFFF;
inline constexpr std::uint32_t kCurve = 0x0000FF00;

std::vector<std::uint32_t> DrawLinearization(const std::function<double(long)>& valueAt, long entries,
                                             int width, int height);

} // namespace Quorix::Device::Projector::Properties
