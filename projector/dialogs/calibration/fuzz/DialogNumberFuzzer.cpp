// Any UTF-16 text through the dialogs' number reader and their integer conversions: the reader must
// give a finite number, and every conversion must stay within its type.
#include "projector/dialogs/calibration/DialogNumbers.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Quorix::Device::Projector::Calibration;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    const double value = TypedNumber(text);
    if (!std::isfinite(value)) {
        std::abort();
    }
    const double scaled[] = {value, value * 100.0, value * 1000.0 + 0.5};
    for (const double v : scaled) {
        static_cast<void>(Saturated<int>(v));
        static_cast<void>(Saturated<short>(v));
        static_cast<void>(Saturated<unsigned short>(v));
        static_cast<void>(Saturated<unsigned>(v));
    }
    static_cast<void>(TypedTimeout(text));
    static_cast<void>(Formatted("%.3lf", value));
    static_cast<void>(FigureText(text));
    return 0;
}
