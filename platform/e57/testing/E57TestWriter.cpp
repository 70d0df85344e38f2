/*
 * Turns a FileSpec into the bytes of an E57 file. Space for the file header is reserved first,
 * then each scan's binary section is appended, then the XML, which needs the record counts and
 * offsets the sections produced. PageImage takes logical bytes and leaves a checksum gap in every
 * page, while StreamEncoder packs one field's values for writeSection to cut into packets. Headers
 * are patched in once their contents are known, and checksums come last because they cover
 * everything else.
 */
#include "platform/e57/testing/E57TestWriter.h"

#include "platform/e57/testing/E57XmlWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace e57::testing {
namespace {

constexpr std::uint64_t kPageSize = 1024;
constexpr std::uint64_t kPageData = 1020;
// Packets store their length minus one in 16 bits, so 65536 is the largest size that can be
// expressed.
constexpr std::size_t kMaxPacket = 65536;

// CRC-32C, bit by bit through a table of its own.
std::uint32_t crc32c(const std::byte* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t b = 0; b < 256; ++b) {
            std::uint32_t c = b;
            for (int i = 0; i < 8; ++i) {
                // One step of the bit-reflected CRC: shift right, and fold in the polynomial when
                // the bit that drops out was set.
                c = (c >> 1) ^ ((c & 1u) != 0 ? 0x82F63B78u : 0u);
            }
            t[b] = c;
        }
        return t;
    }();
    // CRC-32C starts from all ones and inverts the result; leaving out either gives a different
    // checksum.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c = (c >> 8) ^ table[(c ^ std::to_integer<std::uint32_t>(data[i])) & 0xFFu];
    }
    return ~c;
}

// The file being written: logical bytes go into pages, each page's last 4 bytes are left for the
// checksum that finish() writes.
class PageImage {
public:
    std::uint64_t logicalSize() const { return m_logical; }

    // The gap is added as soon as a page fills, so m_bytes.size() always equals
    // physicalOffset(m_logical) and room is never zero. Appending 1030 bytes to an empty image
    // stores 1020, a 4-byte gap and 10 more, 1034 in all.
    void append(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::byte*>(data);
        while (size > 0) {
            const std::size_t room = static_cast<std::size_t>(kPageData - m_logical % kPageData);
            const std::size_t n = std::min(room, size);
            m_bytes.insert(m_bytes.end(), p, p + n);
            m_logical += n;
            p += n;
            size -= n;
            if (m_logical % kPageData == 0) {
                m_bytes.resize(m_bytes.size() + 4);
            }
        }
    }
    void appendZeros(std::size_t size) {
        static const std::array<std::byte, 64> zeros{};
        while (size > 0) {
            const std::size_t n = std::min(size, zeros.size());
            append(zeros.data(), n);
            size -= n;
        }
    }
    // Overwrites bytes that were already appended; the range must exist, as nothing grows here.
    // Each byte's offset is converted separately, so a patch that crosses a page end skips the
    // checksum gap.
    void patch(std::uint64_t logical, const void* data, std::size_t size) {
        const auto* p = static_cast<const std::byte*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_bytes[physicalOffset(logical + i)] = p[i];
        }
    }
    // Fills up the last page, so that its gap exists too, and then computes the checksums. Patches
    // must come before this call, and the image is used up afterwards because its buffer is moved
    // out.
    std::vector<std::byte> finish() {
        if (m_logical % kPageData != 0) {
            appendZeros(static_cast<std::size_t>(kPageData - m_logical % kPageData));
        }
        updateChecksums(m_bytes);
        return std::move(m_bytes);
    }

private:
    std::vector<std::byte> m_bytes;
    std::uint64_t m_logical = 0;
};

// Writes the value little-endian whatever the host's byte order: a 16-bit 0x0102 becomes 02 01.
template <class T> void put(std::vector<std::byte>& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<std::byte>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF));
    }
}

unsigned widthOf(const Field& f) {
    switch (f.type) {
    case FieldType::Float:
        return 32;
    case FieldType::Double:
        return 64;
    default: {
        // Unsigned subtraction keeps the widest range, INT64_MIN to INT64_MAX, from overflowing.
        // The width is the number of bits in the range: 0 to 2 gives 2, 0 to 255 gives 8, and
        // equal bounds give 0. The test w < 64 comes first because shifting by 64 is undefined.
        const std::uint64_t range =
            static_cast<std::uint64_t>(f.maximum) - static_cast<std::uint64_t>(f.minimum);
        unsigned w = 0;
        while (w < 64 && (range >> w) != 0) {
            ++w;
        }
        return w;
    }
    }
}

// One field's bytestream: values appended record by record, bytes taken out packet by packet.
class StreamEncoder {
public:
    explicit StreamEncoder(const Field& field) : m_field(field), m_width(widthOf(field)) {
        // The word is the smallest of 1, 2, 4 or 8 bytes that holds one value, so 18 bits use 4
        // bytes. It only affects the padding in finish().
        m_word = m_width <= 8 ? 1 : m_width <= 16 ? 2 : m_width <= 32 ? 4 : 8;
    }

    void encode(std::uint64_t record) {
        const Field& f = m_field;
        if (f.type == FieldType::Float || f.type == FieldType::Double) {
            // A generator function wins over the vector. With the vector, at() throws when
            // recordCount asks for more values than there are.
            const double v = f.realAt ? f.realAt(record) : f.reals.at(record);
            if (f.type == FieldType::Float) {
                const float s = static_cast<float>(v);
                std::uint32_t bits;
                std::memcpy(&bits, &s, 4);
                put(m_pending, bits);
            } else {
                std::uint64_t bits;
                std::memcpy(&bits, &v, 8);
                put(m_pending, bits);
            }
            m_bitsWritten += m_width;
            return;
        }
        const std::int64_t raw = f.integerAt ? f.integerAt(record) : f.integers.at(record);
        // Checked before the zero-width return, so a field with equal bounds still rejects any
        // other value.
        if (raw < f.minimum || raw > f.maximum) {
            throw std::invalid_argument("field " + f.name + ": value " + std::to_string(raw) + " outside [" +
                                        std::to_string(f.minimum) + ", " + std::to_string(f.maximum) + "]");
        }
        // With equal bounds the minimum already tells the value, so the stream stays empty.
        if (m_width == 0) {
            return;
        }
        // Values are stored as their distance from the minimum. With bounds 0 to 2, the records 0,
        // 1, 2, 0 take two bits each and fill one byte: 0 + (1 << 2) + (2 << 4) = 0x24.
        const std::uint64_t value = static_cast<std::uint64_t>(raw) - static_cast<std::uint64_t>(f.minimum);
        // Least significant bit first (ASTM E2807 bitPackCodec).
        m_accumulator |= static_cast<unsigned __int128>(value) << m_accumulated;
        m_accumulated += m_width;
        m_bitsWritten += m_width;
        // Whole bytes leave at once, so at most 7 bits wait for the next record or for finish().
        while (m_accumulated >= 8) {
            m_pending.push_back(static_cast<std::byte>(static_cast<std::uint8_t>(m_accumulator)));
            m_accumulator >>= 8;
            m_accumulated -= 8;
        }
    }

    // At the end of the stream: the last partial byte, then zeros up to a whole register word.
    void finish() {
        if (m_width == 0) {
            return;
        }
        // Padding depends on the length of the whole stream, not on m_pending, since earlier
        // packets have taken bytes away. Forty 18-bit values are 720 bits, or 90 bytes, and get 2
        // zero bytes to reach a multiple of 4.
        std::uint64_t bytes = (m_bitsWritten + 7) / 8;
        if (m_accumulated > 0) {
            m_pending.push_back(static_cast<std::byte>(static_cast<std::uint8_t>(m_accumulator)));
            m_accumulated = 0;
        }
        while (bytes % m_word != 0) {
            m_pending.push_back(std::byte{0});
            ++bytes;
        }
    }

    std::size_t pendingSize() const { return m_pending.size() - m_taken; }
    const std::byte* pendingData() const { return m_pending.data() + m_taken; }
    // Drops n bytes from the front; n must not exceed pendingSize(). Mostly only an offset moves,
    // and the vector is shifted once more than 64 KiB has been consumed, which spares a copy per
    // packet. Pointers from pendingData() may no longer be valid after this or after encode().
    void take(std::size_t n) {
        m_taken += n;
        if (m_taken == m_pending.size()) {
            m_pending.clear();
            m_taken = 0;
        } else if (m_taken > 65536) {
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(m_taken));
            m_taken = 0;
        }
    }
    unsigned width() const { return m_width; }

private:
    // A reference, so the ScanSpec that owns the field must outlive the encoder.
    const Field& m_field;
    unsigned m_width;
    unsigned m_word;
    std::vector<std::byte> m_pending;
    std::size_t m_taken = 0;
    // Up to 7 leftover bits plus a 64-bit value need 71 bits, more than a 64-bit accumulator could
    // hold.
    unsigned __int128 m_accumulator = 0;
    unsigned m_accumulated = 0;
    std::uint64_t m_bitsWritten = 0;
};

std::uint64_t recordCountOf(const ScanSpec& scan) {
    // An explicit count is taken as it is, without comparing the vectors' lengths. Otherwise all
    // fields must agree, and a scan without fields has zero records.
    if (scan.recordCount) {
        return *scan.recordCount;
    }
    std::optional<std::uint64_t> count;
    for (const Field& f : scan.fields) {
        if (f.integerAt || f.realAt) {
            throw std::invalid_argument("scan " + scan.name + ": generated field " + f.name +
                                        " needs recordCount");
        }
        const std::uint64_t n =
            f.type == FieldType::Float || f.type == FieldType::Double ? f.reals.size() : f.integers.size();
        if (count && *count != n) {
            throw std::invalid_argument("scan " + scan.name + ": fields with different value counts");
        }
        count = n;
    }
    return count.value_or(0);
}

// Writes one scan's binary section at the current end of the image.
SectionLayout writeSection(PageImage& image, const ScanSpec& scan, std::uint64_t records) {
    SectionLayout layout;
    const std::uint64_t sectionStart = image.logicalSize();
    layout.sectionPhysicalOffset = physicalOffset(sectionStart);
    // Reserves the section header, which is patched at the end when the section length and the
    // index offset are known.
    image.appendZeros(32);
    const std::uint64_t dataStart = image.logicalSize();
    layout.dataPhysicalOffset = physicalOffset(dataStart);

    std::vector<StreamEncoder> encoders;
    encoders.reserve(scan.fields.size());
    std::uint64_t bitsPerRecord = 0;
    for (const Field& f : scan.fields) {
        encoders.emplace_back(f);
        bitsPerRecord += encoders.back().width();
    }
    const std::size_t headerSize = 6 + 2 * scan.fields.size();
    // Room for the values, each stream's padding and held-back bytes, and the packet's own padding.
    const std::size_t slack = scan.fields.size() * (8 + 3 + 1) + 3;
    // Also keeps the subtraction for fit from wrapping below zero. Header and slack take 14 bytes
    // per field plus 9, so 4680 fields pass and 4681 are refused.
    if (headerSize + slack >= kMaxPacket) {
        throw std::invalid_argument("scan " + scan.name + ": too many fields for a data packet");
    }
    std::uint64_t perPacket = scan.packets.recordsPerPacket;
    // The number of records that surely fit one packet. A single Double field has an 8-byte header
    // and 15 bytes of slack, so (65536 - 23) * 8 / 64 gives 8189. Zero-bit records take no room,
    // so all of them fit.
    const std::uint64_t fit =
        bitsPerRecord == 0 ? records : (kMaxPacket - headerSize - slack) * 8 / bitsPerRecord;
    // A requested size above fit is lowered to it. The minimum of 1 keeps the loop advancing when
    // not even one record fits; the size check on the finished packet then throws.
    if (perPacket == 0 || perPacket > fit) {
        perPacket = std::max<std::uint64_t>(fit, 1);
    }

    std::vector<std::pair<std::uint64_t, std::uint64_t>> index; // first record, packet physical offset
    std::uint64_t record = 0;
    std::uint64_t dataPackets = 0;
    // The body runs at least once, so a scan without records still gets one data packet, and the
    // index is never empty.
    do {
        const std::uint64_t end = std::min(records, record + perPacket);
        const bool last = end == records;
        for (StreamEncoder& e : encoders) {
            for (std::uint64_t r = record; r < end; ++r) {
                e.encode(r);
            }
            // Padding belongs to the end of the stream, so it is added once, after the last value
            // and before the sizes are measured.
            if (last) {
                e.finish();
            }
        }
        std::vector<std::byte> packet;
        put<std::uint8_t>(packet, 1); // data packet
        put<std::uint8_t>(packet, 0);
        put<std::uint16_t>(packet, 0); // length, patched below
        put<std::uint16_t>(packet, static_cast<std::uint16_t>(encoders.size()));
        std::vector<std::size_t> sizes;
        for (const StreamEncoder& e : encoders) {
            // Held-back bytes stay in the encoder and open the next packet's stream. With 9
            // doubles per packet, the first packet carries 69 of 72 bytes and the next 72. The
            // last packet holds nothing back, so no byte is lost.
            const std::size_t held =
                scan.packets.splitValues && !last ? std::min<std::size_t>(3, e.pendingSize()) : 0;
            sizes.push_back(e.pendingSize() - held);
            put<std::uint16_t>(packet, static_cast<std::uint16_t>(sizes.back()));
        }
        for (std::size_t i = 0; i < encoders.size(); ++i) {
            packet.insert(packet.end(), encoders[i].pendingData(), encoders[i].pendingData() + sizes[i]);
            // Must follow the copy, as take() may clear or shift the buffer that pendingData()
            // points into.
            encoders[i].take(sizes[i]);
        }
        // Packet lengths are kept at multiples of 4, and the padding counts towards the stored
        // length.
        while (packet.size() % 4 != 0) {
            packet.push_back(std::byte{0});
        }
        if (packet.size() > kMaxPacket) {
            throw std::invalid_argument("scan " + scan.name + ": a data packet above 64 KiB");
        }
        const std::uint16_t lengthMinus1 = static_cast<std::uint16_t>(packet.size() - 1);
        packet[2] = static_cast<std::byte>(lengthMinus1 & 0xFF);
        packet[3] = static_cast<std::byte>(lengthMinus1 >> 8);
        const std::uint64_t at = physicalOffset(image.logicalSize());
        layout.dataPacketPhysicalOffsets.push_back(at);
        index.emplace_back(record, at);
        image.append(packet.data(), packet.size());
        ++dataPackets;
        // The empty packet is 8 bytes long, stored as 7 in its length field. It is neither counted
        // in dataPackets nor entered in the index.
        if (scan.packets.emptyPacketEvery != 0 && dataPackets % scan.packets.emptyPacketEvery == 0) {
            const std::array<std::byte, 8> empty{std::byte{2}, std::byte{0}, std::byte{7}, std::byte{0}};
            image.append(empty.data(), empty.size());
        }
        record = end;
    } while (record < records);

    if (scan.packets.indexPacket) {
        // At most 2048 entries in one index packet: every k-th data packet.
        const std::size_t step = (index.size() + 2047) / 2048;
        std::vector<std::byte> packet;
        put<std::uint8_t>(packet, 0); // index packet
        put<std::uint8_t>(packet, 0);
        put<std::uint16_t>(packet, 0);
        // Both divisions round up. For 5000 data packets, step is 3 and 1667 entries are written.
        // Even 2048 entries make only 16 + 2048 * 16 = 32784 bytes, well within the packet limit.
        const std::size_t entries = (index.size() + step - 1) / step;
        put<std::uint16_t>(packet, static_cast<std::uint16_t>(entries));
        put<std::uint8_t>(packet, 0); // index level
        packet.resize(16);            // 9 reserved bytes
        for (std::size_t i = 0; i < index.size(); i += step) {
            put<std::uint64_t>(packet, index[i].first);
            put<std::uint64_t>(packet, index[i].second);
        }
        const std::uint16_t lengthMinus1 = static_cast<std::uint16_t>(packet.size() - 1);
        packet[2] = static_cast<std::byte>(lengthMinus1 & 0xFF);
        packet[3] = static_cast<std::byte>(lengthMinus1 >> 8);
        layout.indexPhysicalOffset = physicalOffset(image.logicalSize());
        image.append(packet.data(), packet.size());
    }

    // Covers the section header, all packets and the index, in logical bytes, so page checksums
    // are not counted.
    layout.sectionLogicalLength = image.logicalSize() - sectionStart;
    std::vector<std::byte> header;
    put<std::uint8_t>(header, 1); // compressed vector section
    header.resize(8);
    put<std::uint64_t>(header, layout.sectionLogicalLength);
    put<std::uint64_t>(header, layout.dataPhysicalOffset);
    put<std::uint64_t>(header, layout.indexPhysicalOffset);
    // These 32 bytes exactly fill the space reserved at the start of the section.
    image.patch(sectionStart, header.data(), header.size());
    return layout;
}

// Appends the XML section, writes the file header in front and the page checksums.
void finishFile(PageImage& image, const std::string& xml, WrittenFile& out) {
    const std::uint64_t xmlStart = image.logicalSize();
    image.append(xml.data(), xml.size());
    out.xmlPhysicalOffset = physicalOffset(xmlStart);
    out.xmlLogicalLength = xml.size();

    std::vector<std::byte> header;
    for (const char c : std::string("ASTM-E57")) {
        header.push_back(static_cast<std::byte>(c));
    }
    put<std::uint32_t>(header, 1); // major version
    put<std::uint32_t>(header, 0); // minor version
    // Rounds up because finish() will fill the last page: 2000 logical bytes occupy 2 pages, so
    // the header states a file length of 2048.
    const std::uint64_t pages = (image.logicalSize() + kPageData - 1) / kPageData;
    put<std::uint64_t>(header, pages * kPageSize);
    put<std::uint64_t>(header, out.xmlPhysicalOffset);
    put<std::uint64_t>(header, out.xmlLogicalLength);
    put<std::uint64_t>(header, kPageSize);
    // Overwrites the first 48 bytes, which the caller must have appended before anything else. It
    // has to precede finish(), or the first page's checksum would not match the header.
    image.patch(0, header.data(), header.size());
    out.bytes = image.finish();
}

} // namespace

Field Field::integer(std::string name, std::int64_t minimum, std::int64_t maximum,
                     std::vector<std::int64_t> values) {
    Field f;
    f.name = std::move(name);
    f.type = FieldType::Integer;
    f.minimum = minimum;
    f.maximum = maximum;
    f.integers = std::move(values);
    return f;
}

Field Field::scaledInteger(std::string name, std::int64_t minimum, std::int64_t maximum, double scale,
                           double offset, std::vector<std::int64_t> rawValues) {
    // The bounds and values are raw integers, before scale and offset: with scale 0.001 and offset
    // 0, raw 2500 stands for 2.5.
    Field f = integer(std::move(name), minimum, maximum, std::move(rawValues));
    f.type = FieldType::ScaledInteger;
    f.scale = scale;
    f.offset = offset;
    return f;
}

Field Field::real(std::string name, std::vector<double> values, FieldType type) {
    Field f;
    f.name = std::move(name);
    f.type = type;
    f.reals = std::move(values);
    return f;
}

// Adds 4 bytes for every full page before the offset: 1019 stays 1019, 1020 becomes 1024, and 2050
// becomes 2 * 1024 + 10 = 2058.
std::uint64_t physicalOffset(std::uint64_t logicalOffset) {
    return logicalOffset / kPageData * kPageSize + logicalOffset % kPageData;
}

void updateChecksums(std::vector<std::byte>& file) {
    // Only whole pages are handled; a shorter tail is left untouched. The checksum covers the
    // first 1020 bytes of a page, not its own 4.
    for (std::size_t page = 0; page + kPageSize <= file.size(); page += kPageSize) {
        const std::uint32_t crc = crc32c(file.data() + page, kPageData);
        for (int i = 0; i < 4; ++i) { // stored big-endian
            file[page + kPageData + i] = static_cast<std::byte>((crc >> (24 - 8 * i)) & 0xFF);
        }
    }
}

WrittenFile writeE57(const FileSpec& spec) {
    PageImage image;
    image.appendZeros(48); // the file header, written last

    WrittenFile out;
    std::vector<std::uint64_t> records;
    for (const ScanSpec& scan : spec.scans) {
        // Counted before the section is written, and kept because the XML is built from the same
        // numbers.
        records.push_back(recordCountOf(scan));
        out.scans.push_back(writeSection(image, scan, records.back()));
    }

    finishFile(image, fileXml(spec, records, out.scans), out);
    return out;
}

std::string xmlText(const WrittenFile& file) {
    std::string xml;
    for (std::uint64_t i = 0; i < file.xmlLogicalLength; ++i) {
        std::uint64_t logical = 0;
        // Turns the physical start back into a logical offset, so that stepping by i skips the
        // checksums: physical 1030 is logical 1020 + 6 = 1026. The at() below throws if the stated
        // XML range runs past the file.
        logical = file.xmlPhysicalOffset / kPageSize * kPageData + file.xmlPhysicalOffset % kPageSize + i;
        xml += static_cast<char>(file.bytes.at(physicalOffset(logical)));
    }
    return xml;
}

WrittenFile withXml(const WrittenFile& file, const std::string& xml) {
    PageImage image;
    const std::uint64_t xmlLogical =
        file.xmlPhysicalOffset / kPageSize * kPageData + file.xmlPhysicalOffset % kPageSize;
    // Copies everything before the XML by logical position, so the sections keep their physical
    // offsets and the copied layouts stay right. The old header comes along and is then
    // overwritten by finishFile, and every page gets a new checksum.
    for (std::uint64_t l = 0; l < xmlLogical; ++l) {
        image.append(&file.bytes.at(physicalOffset(l)), 1);
    }
    WrittenFile out;
    out.scans = file.scans;
    finishFile(image, xml, out);
    return out;
}

std::vector<std::byte> fileWithXml(const std::string& xml) {
    PageImage image;
    // Room for the file header, so the XML starts at offset 48.
    image.appendZeros(48);
    WrittenFile out;
    finishFile(image, xml, out);
    return out.bytes;
}

void writeE57File(const std::string& path, const FileSpec& spec) {
    // Built in memory before the file is opened, so a spec that is refused leaves an existing file
    // as it was.
    const WrittenFile file = writeE57(spec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.bytes.data()),
              static_cast<std::streamsize>(file.bytes.size()));
    // Closing flushes the buffered bytes, so the check after it also catches errors that show up
    // only then.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace e57::testing
