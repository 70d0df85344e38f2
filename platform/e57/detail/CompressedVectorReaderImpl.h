// Reads the records of one compressed vector. Each bound field is a channel with its own position in
// the packet sequence and a staging buffer for the part of its bytestream not yet decoded: a channel
// takes its buffer out of the next data packet when it runs dry and decodes runs of values straight
// into the caller's buffer. Fields without a buffer are never touched. Everything is allocated when
// the reader is made; read() allocates nothing.
#pragma once

#include "platform/e57/detail/Decoders.h"
#include "platform/e57/detail/Packets.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e57 {
class SourceDestBuffer;
}

namespace e57::detail {

class ImageFileImpl;
struct NodeImpl;

class CompressedVectorReaderImpl {
public:
    // Checks the buffers against the prototype and the section header (see CompressedVectorNode).
    CompressedVectorReaderImpl(std::shared_ptr<ImageFileImpl> file, const NodeImpl& node,
                               const std::vector<SourceDestBuffer>& buffers);

    unsigned read();
    void close();
    bool isOpen() const { return m_open; }
    const std::shared_ptr<ImageFileImpl>& file() const { return m_file; }
    const NodeImpl& node() const { return m_node; }

private:
    struct Channel {
        std::string pathName;
        std::size_t stream = 0; // bytestream number = index among the prototype's terminal fields
        DecodeParams params;
        DecodeFn decode = nullptr;
        std::byte* destination = nullptr;
        std::size_t stride = 0;
        std::vector<std::byte> staging; // undecoded bytes of the stream, plus slack for 64-bit loads
        std::size_t end = 0;            // bytes in staging
        std::uint64_t bitPos = 0;       // next value's first bit in staging
        std::uint64_t nextPacket = 0;   // logical offset of the next packet to take bytes from
    };

    void fill(Channel& channel, std::size_t count);
    [[nodiscard]] bool refill(Channel& channel);

    std::shared_ptr<ImageFileImpl> m_file;
    const NodeImpl& m_node;
    std::uint64_t m_recordCount;
    std::uint64_t m_recordsRead = 0;
    std::size_t m_capacity = 0;
    SectionHeader m_section;
    std::optional<PacketDirectory> m_packets;
    std::vector<Channel> m_channels;
    bool m_open = true;
};

} // namespace e57::detail
