/*
 * Locates and checks the parts of a compressed vector's binary section. SectionHeader::read turns
 * a physical file offset into the logical range of the section and of its first packet.
 * PacketDirectory then works in logical offsets up to a given section end: at() answers from a
 * small cache or has parse() read the packet header through PagedReader. Lengths and offsets taken
 * from the file are compared with the range around them, and a misfit raises an exception.
 */
#include "platform/e57/detail/Packets.h"

#include "platform/e57/detail/FileHeader.h"
#include "platform/e57/detail/PagedReader.h"
#include "platform/e57/detail/Throw.h"

#include <string>

namespace e57::detail {

SectionHeader SectionHeader::read(PagedReader& pages, std::uint64_t filePhysicalOffset, bool hasRecords) {
    const std::uint64_t logicalLength = pages.logicalLength();
    SectionHeader h;
    // The order of the tests matters: h.begin is set only when the conversion succeeds, and the
    // subtraction cannot wrap once h.begin is known to be below logicalLength.
    if (!PagedReader::physicalToLogical(filePhysicalOffset, h.begin) || h.begin >= logicalLength ||
        logicalLength - h.begin < kSize) {
        E57_THROW(E57_ERROR_BAD_CV_HEADER, "fileOffset " + std::to_string(filePhysicalOffset) +
                                               " does not hold a 32-byte section header inside the file");
    }
    std::byte bytes[kSize];
    pages.read(h.begin, bytes, kSize);
    const unsigned sectionId = std::to_integer<unsigned>(bytes[0]);
    if (sectionId != 1) {
        E57_THROW(E57_ERROR_BAD_CV_HEADER, "section at fileOffset " + std::to_string(filePhysicalOffset) +
                                               ": sectionId " + std::to_string(sectionId) + ", expected 1");
    }
    const std::uint64_t length = loadU64(bytes + 8);
    // Compared with the bytes that remain, because h.begin + length could overflow for a huge
    // stored length.
    if (length < kSize || length > logicalLength - h.begin) {
        E57_THROW(E57_ERROR_BAD_CV_HEADER, "section at fileOffset " + std::to_string(filePhysicalOffset) +
                                               ": sectionLogicalLength " + std::to_string(length) +
                                               " does not fit the file");
    }
    h.end = h.begin + length;
    // Without records the data offset is not looked at, and firstPacket stays 0.
    if (hasRecords) {
        const std::uint64_t dataPhysical = loadU64(bytes + 16);
        if (!PagedReader::physicalToLogical(dataPhysical, h.firstPacket) || h.firstPacket < h.begin + kSize ||
            h.firstPacket >= h.end) {
            E57_THROW(E57_ERROR_BAD_CV_HEADER, "section at fileOffset " + std::to_string(filePhysicalOffset) +
                                                   ": dataPhysicalOffset " + std::to_string(dataPhysical) +
                                                   " lies outside the section");
        }
    }
    return h;
}

// Both buffers get their final size here, so parsing a packet allocates nothing. The reader is
// held by reference and has to outlive the directory.
PacketDirectory::PacketDirectory(PagedReader& pages, std::uint64_t sectionEnd, std::size_t streamCount)
    : m_pages(pages), m_sectionEnd(sectionEnd), m_streamCount(streamCount), m_lengths(2 * streamCount) {
    for (PacketInfo& p : m_cache) {
        p.streamStart.resize(streamCount + 1);
    }
}

// The reference points into the cache, and a later call for another offset may overwrite it. The
// slot with the smallest lastUse is replaced; unused slots have 0 and therefore go first.
const PacketInfo& PacketDirectory::at(std::uint64_t logicalOffset) {
    ++m_clock;
    PacketInfo* victim = &m_cache[0];
    for (PacketInfo& p : m_cache) {
        if (p.offset == logicalOffset) {
            p.lastUse = m_clock;
            return p;
        }
        if (p.lastUse < victim->lastUse) {
            victim = &p;
        }
    }
    // Marked empty before parsing, so that a slot left half written by an exception cannot answer
    // for its old offset.
    victim->offset = UINT64_MAX;
    parse(logicalOffset, *victim);
    victim->offset = logicalOffset;
    victim->lastUse = m_clock;
    return *victim;
}

void PacketDirectory::parse(std::uint64_t offset, PacketInfo& packet) {
    const auto where = [&] { return "packet at logical offset " + std::to_string(offset) + ": "; };
    if (offset >= m_sectionEnd || m_sectionEnd - offset < 4) {
        E57_THROW(E57_ERROR_BAD_CV_PACKET,
                  where() + "header beyond the section end " + std::to_string(m_sectionEnd));
    }
    std::byte header[6];
    m_pages.read(offset, header, 4);
    packet.type = static_cast<std::uint8_t>(header[0]);
    // The field holds the length minus one, so 0 means 1 byte and 65535 means 65536, which no
    // longer fits 16 bits.
    packet.length = static_cast<std::uint32_t>(loadU16(header + 2)) + 1;
    if (packet.length > m_sectionEnd - offset) {
        E57_THROW(E57_ERROR_BAD_CV_PACKET, where() + "length " + std::to_string(packet.length) +
                                               " beyond the section end " + std::to_string(m_sectionEnd));
    }
    // Only type and length are valid after this return. streamStart may still hold the offsets of
    // the slot's previous packet, so test the type first.
    if (packet.type == kIndexPacket || packet.type == kEmptyPacket) {
        return;
    }
    if (packet.type != kDataPacket) {
        E57_THROW(E57_ERROR_BAD_CV_PACKET, where() + "unknown packetType " + std::to_string(packet.type));
    }
    if (packet.length < 6) {
        E57_THROW(E57_ERROR_BAD_CV_PACKET,
                  where() + "data packet of " + std::to_string(packet.length) + " bytes");
    }
    m_pages.read(offset + 4, header + 4, 2);
    const std::size_t count = loadU16(header + 4);
    // Equality also keeps the accesses below inside m_lengths and streamStart, which were sized
    // from m_streamCount.
    if (count != m_streamCount) {
        E57_THROW(E57_ERROR_BAD_CV_PACKET, where() + "bytestreamCount " + std::to_string(count) +
                                               ", the prototype has " + std::to_string(m_streamCount) +
                                               " terminal fields");
    }
    std::uint32_t position = static_cast<std::uint32_t>(6 + 2 * count);
    if (position > packet.length) {
        E57_THROW(E57_ERROR_BAD_CV_PACKET,
                  where() + "buffer lengths beyond the packet's " + std::to_string(packet.length) + " bytes");
    }
    m_pages.read(offset + 6, m_lengths.data(), 2 * count);
    // Stream i occupies the bytes from streamStart[i] up to streamStart[i + 1]. Two buffers of 100
    // and 40 bytes start after 6 + 4 header bytes, giving 10, 110 and 150. The sum fits 32 bits,
    // since the check above limits count to 32765.
    packet.streamStart[0] = position;
    for (std::size_t i = 0; i < count; ++i) {
        position += loadU16(m_lengths.data() + 2 * i);
        packet.streamStart[i + 1] = position;
    }
    // Bytes left after the last buffer are accepted; only an overrun is an error.
    if (position > packet.length) {
        E57_THROW(E57_ERROR_BAD_CV_PACKET, where() + "bytestream buffers of " + std::to_string(position) +
                                               " bytes in a packet of " + std::to_string(packet.length));
    }
}

} // namespace e57::detail
