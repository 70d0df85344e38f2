/*
 * Decodes the records of a compressed vector, block by block, into the caller's buffers. The
 * constructor matches each buffer to a prototype field and its bytestream, picks a decoder, and
 * checks the section. Each read() then has fill() decode the same number of records for every
 * channel, and refill() bring in more bytes when a channel runs short. Channels walk the packets
 * independently, each with its own nextPacket and bit position, but share the packet lookup
 * m_packets. An error while filling closes the reader.
 */
#include "platform/e57/detail/CompressedVectorReaderImpl.h"

#include "platform/e57/detail/ImageFileImpl.h"
#include "platform/e57/detail/NodeAccess.h"
#include "platform/e57/detail/Throw.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace e57::detail {
namespace {

// A channel's staging buffer holds one packet's buffer of its stream (at most a packet less the packet
// header with one length per stream, and at most the section), less than 9 bytes kept from the buffer
// before, and 16 bytes of slack that let the decoders load 64 bits past the last value.
constexpr std::size_t kStagingSlack = 32;

// The prototype's terminal fields in document depth-first order, one bytestream each.
void collectTerminals(const NodeImpl& node, std::vector<const NodeImpl*>& out) {
    // A field's position in out is its bytestream number, so the order of this walk must match the
    // stream order in the packets. Strings are listed too, although no buffer can bind to them,
    // because leaving one out would shift the numbers of the fields after it.
    switch (node.type) {
    case E57_STRUCTURE:
    case E57_VECTOR:
        for (const NodeImpl* child : node.children) {
            collectTerminals(*child, out);
        }
        return;
    case E57_INTEGER:
    case E57_SCALED_INTEGER:
        // Checked for unbound fields as well, since minimumRecordBits() passes these bounds to
        // bitWidth() for every integer field.
        if (node.minimum > node.maximum) {
            E57_THROW(E57_ERROR_BAD_PROTOTYPE, "field " + pathNameOf(node) + ": minimum " +
                                                   std::to_string(node.minimum) + " above maximum " +
                                                   std::to_string(node.maximum));
        }
        out.push_back(&node);
        return;
    case E57_FLOAT:
    case E57_STRING:
        out.push_back(&node);
        return;
    default:
        E57_THROW(E57_ERROR_BAD_PROTOTYPE, "field " + pathNameOf(node) + ": a " + typeName(node.type) +
                                               " cannot be a prototype field");
    }
}

// Only the bit-pack codec exists: an empty codecs vector, or entries that all name bitPackCodec.
void checkCodecs(const NodeImpl* codecs) {
    // A missing codecs node is accepted just like an empty vector.
    if (codecs == nullptr) {
        return;
    }
    if (codecs->type != E57_VECTOR) {
        E57_THROW(E57_ERROR_BAD_CODECS,
                  "codecs is a " + std::string(typeName(codecs->type)) + ", not a Vector");
    }
    for (const NodeImpl* codec : codecs->children) {
        if (codec->type != E57_STRUCTURE || findChild(*codec, "bitPackCodec") == nullptr) {
            E57_THROW(E57_ERROR_BAD_CODECS, "codec " + codec->name + " is not a bitPackCodec");
        }
    }
}

// The fewest bits a record takes in all the streams: a section shorter than recordCount of those
// cannot be right, and a reader over it would only fail later.
unsigned minimumRecordBits(const std::vector<const NodeImpl*>& terminals) {
    // Two single floats and a string give 32 + 32 + 8 = 72. The sum is 0 when every field is an
    // integer of width 0.
    unsigned bits = 0;
    for (const NodeImpl* t : terminals) {
        switch (t->type) {
        case E57_INTEGER:
        case E57_SCALED_INTEGER:
            bits += bitWidth(t->minimum, t->maximum);
            break;
        case E57_FLOAT:
            bits += t->precision == E57_SINGLE ? 32 : 64;
            break;
        default:
            bits += 8; // a string's length prefix
            break;
        }
    }
    return bits;
}

} // namespace

CompressedVectorReaderImpl::CompressedVectorReaderImpl(std::shared_ptr<ImageFileImpl> file,
                                                       const NodeImpl& node,
                                                       const std::vector<SourceDestBuffer>& buffers)
    : m_file(std::move(file)), m_node(node), m_recordCount(static_cast<std::uint64_t>(node.recordCount)) {
    m_file->checkOpen();
    const std::string where = "compressed vector " + pathNameOf(node) + ": ";
    if (buffers.empty()) {
        E57_THROW(E57_ERROR_BAD_API_ARGUMENT, where + "no SourceDestBuffer given");
    }
    // The first buffer sets the block size, and the loop below holds the others to it, because one
    // count per read() applies to all channels.
    m_capacity = buffers.front().capacity();

    std::vector<const NodeImpl*> terminals;
    collectTerminals(*node.prototype, terminals);
    checkCodecs(node.codecs);
    // Maps a field's node to its stream number. Structures and vectors of the prototype are not in
    // it, so a path that stops at one resolves but is then refused as not numeric.
    std::unordered_map<const NodeImpl*, std::size_t> streamOf;
    for (std::size_t i = 0; i < terminals.size(); ++i) {
        streamOf.emplace(terminals[i], i);
    }

    std::vector<bool> bound(terminals.size(), false);
    m_channels.reserve(buffers.size());
    for (const SourceDestBuffer& b : buffers) {
        const std::string path = b.pathName();
        if (b.capacity() != m_capacity) {
            E57_THROW(E57_ERROR_BUFFER_SIZE_MISMATCH, where + "buffer " + path + " holds " +
                                                          std::to_string(b.capacity()) +
                                                          ", the first holds " + std::to_string(m_capacity));
        }
        if (NodeAccess::file(b.destImageFile()) != m_file) {
            E57_THROW(E57_ERROR_BAD_API_ARGUMENT, where + "buffer " + path + " belongs to another ImageFile");
        }
        const NodeImpl* field = resolvePath(*node.prototype, path);
        if (field == nullptr) {
            E57_THROW(E57_ERROR_PATH_UNDEFINED, where + "the prototype has no field " + path);
        }
        const auto it = streamOf.find(field);
        if (it == streamOf.end() || field->type == E57_STRING) {
            E57_THROW(E57_ERROR_BAD_API_ARGUMENT,
                      where + "field " + path + " is a " + typeName(field->type) + ", not a numeric field");
        }
        // Tested by stream and not by path text, so two spellings that resolve to the same field
        // still count as duplicates.
        if (bound[it->second]) {
            E57_THROW(E57_ERROR_BUFFER_DUPLICATE_PATHNAME, where + "two buffers for field " + path);
        }
        bound[it->second] = true;

        const bool toDouble = b.memoryRepresentation() == E57_REAL64;
        FieldKind kind = FieldKind::Integer;
        bool needsConversion = false;
        switch (field->type) {
        case E57_INTEGER:
            needsConversion = toDouble;
            break;
        case E57_SCALED_INTEGER:
            kind = FieldKind::ScaledInteger;
            // The scaled value is a real number: into int64 it is converted, into double it is not.
            needsConversion = b.doScaling() ? !toDouble : toDouble;
            break;
        default:
            kind = field->precision == E57_SINGLE ? FieldKind::FloatSingle : FieldKind::FloatDouble;
            needsConversion = !toDouble;
            break;
        }
        // A double buffer for an Integer field needs the flag. For a ScaledInteger field it needs
        // the flag only without doScaling, and an int64 buffer only with it.
        if (needsConversion && !b.doConversion()) {
            E57_THROW(E57_ERROR_CONVERSION_REQUIRED,
                      where + "field " + path + " needs doConversion for this buffer");
        }

        Channel& c = m_channels.emplace_back();
        c.pathName = path;
        c.stream = it->second;
        // Floats have a fixed width, while integers take as many bits as their range needs.
        c.params.width = kind == FieldKind::FloatSingle   ? 32
                         : kind == FieldKind::FloatDouble ? 64
                                                          : bitWidth(field->minimum, field->maximum);
        c.params.minimum = field->minimum;
        c.params.scale = field->scale;
        c.params.offset = field->offset;
        // Chosen once per channel, so that fill() makes one indirect call per run of values and
        // does not test the types again.
        c.decode =
            selectDecoder(kind, c.params.width, b.memoryRepresentation(), b.doScaling(), field->minimum);
        c.destination = NodeAccess::base(b);
        c.stride = b.stride();
    }

    PagedReader& pages = m_file->pages();
    m_section = SectionHeader::read(pages, node.fileOffset, m_recordCount > 0);
    // With no records, m_packets stays unset and no staging is allocated. read() then returns 0,
    // as its count is 0 and fill() never gets to refill().
    if (m_recordCount == 0) {
        return;
    }
    const std::uint64_t bits = minimumRecordBits(terminals);
    const std::uint64_t length = m_section.end - m_section.begin;
    // Computes length * 8 / bits, rounded down, without the overflow that length * 8 could cause.
    // For 100 bytes and 72 bits: 100 / 72 * 8 = 8, plus 28 * 8 / 72 = 3, so at most 11 records.
    // When bits is 0 the records take no space and the section length sets no limit.
    if (bits > 0 && m_recordCount > length / bits * 8 + length % bits * 8 / bits) {
        E57_THROW(E57_ERROR_BAD_CV_HEADER, where + "a section of " + std::to_string(length) +
                                               " bytes cannot hold " + std::to_string(m_recordCount) +
                                               " records of at least " + std::to_string(bits) + " bits");
    }
    m_packets.emplace(pages, m_section.end, terminals.size());
    if (m_packets->at(m_section.firstPacket).type != kDataPacket) {
        E57_THROW(E57_ERROR_BAD_CV_PACKET, where + "the first packet is not a data packet");
    }
    // The cap of 32765 streams makes the result 0 at worst instead of wrapping below zero. Three
    // streams leave 65524 bytes, so staging is 65556 bytes, or length + 32 for a shorter section.
    const std::uint64_t packetRoom = 65536 - 6 - 2 * std::min<std::uint64_t>(terminals.size(), 32765);
    const std::size_t staging = static_cast<std::size_t>(std::min(packetRoom, length)) + kStagingSlack;
    for (Channel& c : m_channels) {
        c.nextPacket = m_section.firstPacket;
        // Points into the channel itself, so m_channels must not grow or be copied from here on.
        c.params.pathName = &c.pathName;
        if (c.params.width > 0) {
            c.staging.resize(staging);
        }
    }
}

unsigned CompressedVectorReaderImpl::read() {
    if (!m_open) {
        E57_THROW(E57_ERROR_READER_NOT_OPEN, "compressed vector " + pathNameOf(m_node));
    }
    m_file->checkOpen();
    // The last block is shorter and later calls return 0: 2500 records with a capacity of 1000
    // come as 1000, 1000, 500, 0.
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(m_capacity, m_recordCount - m_recordsRead));
    try {
        for (Channel& c : m_channels) {
            fill(c, count);
        }
    } catch (const E57Exception&) {
        // The channels stopped at different records: the reader cannot go on.
        close();
        throw;
    }
    // Advanced only after every channel has delivered, so the count holds for all buffers alike.
    m_recordsRead += count;
    return static_cast<unsigned>(count);
}

void CompressedVectorReaderImpl::fill(Channel& c, std::size_t count) {
    // A field of width 0 has no bits in the stream; its decoder gets a null source and works from
    // params alone. Such a channel never calls refill() and has no staging buffer.
    if (c.params.width == 0) {
        c.decode(c.params, nullptr, 0, count, c.destination, c.stride);
        return;
    }
    const unsigned w = c.params.width;
    std::size_t done = 0;
    while (done < count) {
        // Counts whole values only. With w = 10, 7 bytes and bitPos 0, 56 / 10 gives 5 values; the
        // last 6 bits wait for the next packet.
        const std::size_t available = static_cast<std::size_t>((c.end * 8 - c.bitPos) / w);
        if (available == 0) {
            if (!refill(c)) {
                E57_THROW(E57_ERROR_BAD_CV_PACKET, "compressed vector " + pathNameOf(m_node) +
                                                       ": the bytestream of " + c.pathName + " ends after " +
                                                       std::to_string(m_recordsRead + done) + " of " +
                                                       std::to_string(m_recordCount) + " records");
            }
            // The count is taken again, since the bytes just added may still be too few for one
            // value.
            continue;
        }
        const std::size_t n = std::min(count - done, available);
        c.decode(c.params, c.staging.data(), c.bitPos, n, c.destination + done * c.stride, c.stride);
        c.bitPos += static_cast<std::uint64_t>(n) * w;
        done += n;
    }
}

bool CompressedVectorReaderImpl::refill(Channel& c) {
    // Drops the bytes that are fully consumed and keeps a partly used one. After the 5 values
    // above bitPos is 50, so 6 bytes go, 1 byte moves to the front, and bitPos becomes 2. memmove
    // is used because source and target can overlap.
    const std::size_t used = static_cast<std::size_t>(c.bitPos >> 3);
    std::memmove(c.staging.data(), c.staging.data() + used, c.end - used);
    c.end -= used;
    c.bitPos -= static_cast<std::uint64_t>(used) * 8;
    PagedReader& pages = m_file->pages();
    while (c.nextPacket < m_section.end) {
        const std::uint64_t offset = c.nextPacket;
        const PacketInfo& packet = m_packets->at(offset);
        // Advanced before the tests below, so that packets of other types and packets without
        // bytes for this stream are stepped over.
        c.nextPacket += packet.length;
        if (packet.type != kDataPacket) {
            continue;
        }
        const std::uint32_t from = packet.streamStart[c.stream];
        // The next entry marks this stream's end, so streamStart needs one entry more than there
        // are streams. Both are relative to the packet's start, hence offset + from in the read.
        const std::size_t size = packet.streamStart[c.stream + 1] - from;
        if (size == 0) {
            continue;
        }
        // Fewer than 9 leftover bytes plus the 16 bytes for the decoders stay within
        // kStagingSlack, so this is reached only if the stream's part is larger than the room
        // computed in the constructor.
        if (c.end + size + 16 > c.staging.size()) {
            E57_THROW(E57_ERROR_INTERNAL, "staging buffer of " + c.pathName + " too small");
        }
        pages.read(offset + from, c.staging.data() + c.end, size);
        c.end += size;
        return true;
    }
    // The section is used up; fill() reports this as an error because it still needs values.
    return false;
}

// Ends this reader only; the ImageFile stays open. Calling it again changes nothing, and a later
// read() raises E57_ERROR_READER_NOT_OPEN.
void CompressedVectorReaderImpl::close() {
    m_open = false;
    for (Channel& c : m_channels) {
        c.staging = {};
    }
}

} // namespace e57::detail
