// Any bytes as one frame's payload: the packet decoders of every class, then the packet written again.
#include "platform/hostlink/WireProtocol.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* bytes = reinterpret_cast<const std::byte*>(data);
    std::string error;
    if (const auto packet = tvx::hostlink::DecodePacket(std::vector<std::byte>(bytes, bytes + size), error)) {
        tvx::hostlink::EncodeFrame(0, *packet);
    }
    return 0;
}
