/*
 * Turns the raw bytes of a trajectory frame into its command, time word and points, after a run of
 * layout checks that stops at the first failure with a text and leaves the caller's frame
 * untouched. A wrong checksum is not a layout failure: the frame is still decoded and a flag tells
 * the caller.
 */
#include "sim/projector/TrajectoryFrame.h"

namespace Sim::Projector {

namespace {

constexpr std::size_t headerBytes = 9;
constexpr std::size_t pointBytes = 6;

std::int16_t Signed16(const BYTE* at) {
    return static_cast<std::int16_t>(at[0] << 8 | at[1]);
}

} // namespace

FrameCheck DecodeFrame(std::span<const BYTE> frame, TrajectoryFrame& decoded) {
    FrameCheck check;
    if (frame.size() < headerBytes) {
        check.violation = "frame shorter than its header";
        return check;
    }
    const std::size_t declared = frame[1] << 8 | frame[2];
    if (declared + 3 != frame.size()) {
        check.violation = "frame length " + std::to_string(declared) + " unlike the " +
                          std::to_string(frame.size() - 3) + " bytes sent";
        return check;
    }
    if (declared % pointBytes != 0) {
        check.violation = "frame length " + std::to_string(declared) + " not a multiple of 6";
        return check;
    }
    // The length checks leave at least 6 here, so the subtraction cannot wrap: 12 declared bytes
    // give 12 / 6 - 1 = 1 point.
    const std::size_t count = declared / pointBytes - 1;
    if (count == 0) {
        check.violation = "frame without points";
        return check;
    }
    if (count > maxFramePoints) {
        check.violation = "frame of " + std::to_string(count) + " points";
        return check;
    }
    if (frame[6] != 0 || frame[8] != 0) {
        check.violation = "frame with non-zero reserved bytes";
        return check;
    }
    unsigned sum = 0;
    for (std::size_t i = 3; i < frame.size(); ++i) {
        sum += frame[i];
    }
    check.checksumHolds = sum % 256 == 0;
    decoded.command = frame[0];
    decoded.timeWord = frame[3] << 16 | frame[4] << 8 | frame[5];
    decoded.checksum = frame[7];
    decoded.points.clear();
    decoded.points.reserve(count);
    // The bytes after the header are a whole number of records by now, so the last step lands
    // exactly on the end.
    for (const BYTE* at = frame.data() + headerBytes; at < frame.data() + frame.size(); at += pointBytes) {
        decoded.points.push_back({Signed16(at), at[2], Signed16(at + 3), at[5]});
    }
    return check;
}

} // namespace Sim::Projector
