// Any bytes as the frame stream an instrument receives, arriving in pieces whose sizes the bytes
// choose: every whole frame is decoded and a decoded packet is written again.
#include "platform/hostlink/WireProtocol.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t piece = 1 + data[0] % 64;
    const auto* bytes = reinterpret_cast<const std::byte*>(data + 1);
    tvx::hostlink::FrameReader reader;
    for (std::size_t at = 0; at < size - 1; at += piece) {
        reader.Append(bytes + at, std::min(piece, size - 1 - at));
        tvx::hostlink::Frame frame;
        while (reader.Next(frame) == tvx::hostlink::FrameReader::Result::frame) {
            std::string error;
            if (const auto packet = tvx::hostlink::DecodePacket(frame.payload, error)) {
                tvx::hostlink::EncodeFrame(frame.requestId, *packet);
            }
        }
    }
    return 0;
}
