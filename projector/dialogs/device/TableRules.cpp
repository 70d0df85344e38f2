/*
 * Maps an edit's id to the index of the controller value it shows and picks the number format.
 */
#include "projector/dialogs/device/TableRules.h"

#include "projector/dialogs/calibration/DialogNumbers.h"

#include <array>

namespace Quorix::Device::Projector::Properties {
namespace {

// The position is the edit's offset from 1101. Edit 1102 shows A01 from index 2, while edit 1104
// shows A10 from index 1.
constexpr std::array<LONG, 20> kValueIndexes = {0,  2, 4,  1,  3,  5,  6,  7,  8,  10,
                                                11, 9, 12, 13, 14, 15, 16, 17, 18, 19};

} // namespace

LONG StateSpaceIndex(int edit) {
    return edit >= kFirstStateSpaceEdit && edit <= kLastStateSpaceEdit
               ? kValueIndexes[static_cast<std::size_t>(edit - kFirstStateSpaceEdit)]
               : 0;
}

std::u16string StateSpaceText(int edit, double value) {
    return Calibration::Formatted(edit == kLastStateSpaceEdit ? "%.0f" : "%.8f", value);
}

} // namespace Quorix::Device::Projector::Properties
