/*
 * Plots a table of any length into a picture of fixed size by sampling one entry per column,
 * starting from a black buffer.
 */
#include "projector/dialogs/device/LinearizationDrawing.h"

#include "projector/dialogs/calibration/DialogNumbers.h"

namespace Quorix::Device::Projector::Properties {

std::vector<std::uint32_t> DrawLinearization(const std::function<double(long)>& valueAt, long entries,
                                             int width, int height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    const auto w = static_cast<std::size_t>(width);
    std::vector<std::uint32_t> pixels(w * static_cast<std::size_t>(height), 0);
    for (int x = 0; x < width; ++x) {
        // The product is formed in 64 bits so that a long table cannot overflow it. For a table
        // with entries, the index stays below their number, since x is less than the width.
        const long index = static_cast<long>(static_cast<long long>(entries) * x / width);
        pixels[static_cast<std::size_t>(height / 2) * w + static_cast<std::size_t>(x)] = kZeroLine;
        // At height 200 a value of 0.01 lands in row 150. The curve is drawn after the zero line
        // and replaces it where they meet.
        const long y = Calibration::Saturated<long>(height * 0.5 + valueAt(index) * 5000);
        if (y >= 0 && y < height) {
            pixels[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] = kCurve;
        }
    }
    return pixels;
}

} // namespace Quorix::Device::Projector::Properties
