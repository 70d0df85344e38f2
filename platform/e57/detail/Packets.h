// The binary section of a compressed vector and its packets (ASTM E2807, little-endian).
//
// Section header, 32 logical bytes at the node's fileOffset (a physical offset):
//    0 u8      sectionId              1
//    1 u8[7]   reserved
//    8 u64     sectionLogicalLength   the whole section, header included
//   16 u64     dataPhysicalOffset     the first packet (always a data packet)
//   24 u64     indexPhysicalOffset    the top index packet, 0 when none (not used for reading)
// Packets follow each other in logical space up to the section end; each begins with
//    0 u8 packetType (0 index, 1 data, 2 empty), 1 u8 packetFlags, 2 u16 packetLogicalLengthMinus1.
// A data packet continues with
//    4 u16 bytestreamCount (= the prototype's terminal fields), 6 u16 bufferLength[count],
//    then the buffers in bytestream order (a stream is the concatenation of its buffers).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace e57::detail {

class PagedReader;

struct SectionHeader {
    static constexpr std::uint64_t kSize = 32;

    std::uint64_t begin = 0;       // logical offset of the header
    std::uint64_t end = 0;         // logical offset just past the section
    std::uint64_t firstPacket = 0; // logical offset of the first data packet (only with records)

    // Reads and checks the header (E57_ERROR_BAD_CV_HEADER). With records, the first packet must lie
    // inside the section.
    static SectionHeader read(PagedReader& pages, std::uint64_t filePhysicalOffset, bool hasRecords);
};

enum PacketType : std::uint8_t { kIndexPacket = 0, kDataPacket = 1, kEmptyPacket = 2 };

struct PacketInfo {
    std::uint64_t offset = UINT64_MAX; // logical offset; UINT64_MAX for an empty cache slot
    std::uint32_t length = 0;          // whole packet, 1..65536
    std::uint8_t type = 0;
    std::vector<std::uint32_t> streamStart; // data packets: streamCount + 1 offsets in the packet
    std::uint64_t lastUse = 0;
};

// Parses and checks packet headers (E57_ERROR_BAD_CV_PACKET), keeping the last few, since every
// bytestream of a packet asks for the same one.
class PacketDirectory {
public:
    PacketDirectory(PagedReader& pages, std::uint64_t sectionEnd, std::size_t streamCount);

    const PacketInfo& at(std::uint64_t logicalOffset);

private:
    void parse(std::uint64_t logicalOffset, PacketInfo& packet);

    PagedReader& m_pages;
    std::uint64_t m_sectionEnd;
    std::size_t m_streamCount;
    std::array<PacketInfo, 4> m_cache;
    std::vector<std::byte> m_lengths; // scratch for the buffer lengths of one data packet
    std::uint64_t m_clock = 0;
};

} // namespace e57::detail
