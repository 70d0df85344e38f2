/*
 * Turns packets into length-prefixed frames and back. On the way out, EncodeFrame lets an archive
 * write the object behind eight header bytes that are filled in afterwards. On the way in,
 * FrameReader gathers stream bytes and cuts whole frames out of them, then DecodePacket reads one
 * frame's payload as a single object. A payload the archive refuses ends as an error text and no
 * packet.
 */
#include "platform/hostlink/WireProtocol.h"

#include "platform/hostlink/LoadLedger.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace tvx::hostlink {

namespace {

// Low byte first whatever the host's byte order: 300 becomes 2C 01 00 00.
void putU32(std::byte* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::byte>(value >> (8 * i));
    }
}

// Built byte by byte from the top down, so `in` needs no alignment; a header may start at any
// offset of the buffer.
std::uint32_t getU32(const std::byte* in) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | std::to_integer<std::uint32_t>(in[i]);
    }
    return value;
}

// Reads the payload where it lies: decoding copies no frame, and the archive reads it in place.
class PayloadFile : public CFile {
public:
    explicit PayloadFile(const std::vector<std::byte>& bytes) : m_bytes(bytes) {}

    UINT Read(void* buffer, UINT count) override {
        // m_position never passes the size, so the subtraction cannot wrap; at the end n is 0,
        // which the archive sees as end of file.
        const std::size_t n = std::min<std::size_t>(count, m_bytes.size() - m_position);
        if (n != 0) {
            std::memcpy(buffer, m_bytes.data() + m_position, n);
        }
        m_position += n;
        return static_cast<UINT>(n);
    }
    void Write(const void*, UINT) override {
        throw CArchiveException(CArchiveException::readOnly, "a payload is read only");
    }
    void Flush() override {}
    void Close() override {}
    ULONGLONG GetLength() const override { return m_bytes.size(); }
    // Hands out a view into the payload and counts it as read, so a later Read returns 0.
    std::span<const std::byte> TakeRest() override {
        const std::span<const std::byte> rest(m_bytes.data() + m_position, m_bytes.size() - m_position);
        m_position = m_bytes.size();
        return rest;
    }

private:
    // The caller's vector, not a copy: it must outlive this file and any span from TakeRest.
    const std::vector<std::byte>& m_bytes;
    std::size_t m_position = 0;
};

} // namespace

std::vector<std::byte> EncodeFrame(std::uint32_t requestId, const CObject& packet) {
    CMemFile file;
    // Holds the header's place, since the payload length is known only after the archive has
    // written.
    const std::byte header[kFrameHeaderBytes] = {};
    file.Write(header, sizeof header);
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(&packet);
        // Closing flushes the archive's buffer into the file; Detach below would otherwise miss
        // the last bytes.
        ar.Close();
    }
    std::vector<std::byte> frame = file.Detach();
    const std::size_t payload = frame.size() - kFrameHeaderBytes;
    if (payload > kMaxPayload) {
        throw CArchiveException(CArchiveException::genericException, "a packet larger than a frame");
    }
    putU32(frame.data(), static_cast<std::uint32_t>(payload));
    putU32(frame.data() + 4, requestId);
    return frame;
}

std::vector<std::byte> FramePayload(std::uint32_t requestId, const std::vector<std::byte>& payload) {
    std::vector<std::byte> frame;
    frame.reserve(kFrameHeaderBytes + payload.size());
    for (const std::uint32_t word : {static_cast<std::uint32_t>(payload.size()), requestId}) {
        for (int i = 0; i < 4; ++i) {
            frame.push_back(static_cast<std::byte>(word >> (8 * i)));
        }
    }
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

std::unique_ptr<CObject> DecodePacket(const std::vector<std::byte>& payload, std::string& error) {
    PayloadFile file(payload);
    try {
        LoadLedger ledger;
        CArchive ar(&file, CArchive::load);
        std::unique_ptr<CObject> packet(ar.ReadObject());
        if (!packet) {
            error = "no packet";
            return nullptr;
        }
        // One byte left over refuses the whole payload, and the packet already read is freed on
        // return.
        if (!ar.AtEnd()) {
            error = std::string("bytes after the ") + packet->GetRuntimeClass()->m_lpszClassName + " record";
            return nullptr;
        }
        return packet;
    } catch (const CException& e) {
        error = e.what();
        return nullptr;
    }
}

void FrameReader::Append(const std::byte* data, std::size_t size) {
    if (m_start > 0 && m_start == m_bytes.size()) {
        m_bytes.clear();
        m_start = 0;
    }
    m_bytes.insert(m_bytes.end(), data, data + size);
}

FrameReader::Result FrameReader::Next(Frame& frame) {
    // Once a length is refused the next frame's start is unknown, so the state is final.
    if (m_oversized) {
        return Result::oversized;
    }
    if (Buffered() < kFrameHeaderBytes) {
        return Result::none;
    }
    const std::uint32_t length = getU32(m_bytes.data() + m_start);
    if (length > kMaxPayload) {
        m_oversized = true;
        return Result::oversized;
    }
    // The header check above keeps this subtraction from wrapping. With 9 bytes buffered and a
    // length of 2, 1 < 2 means wait, and nothing is consumed.
    if (Buffered() - kFrameHeaderBytes < length) {
        return Result::none;
    }
    const std::byte* begin = m_bytes.data() + m_start + kFrameHeaderBytes;
    frame.requestId = getU32(m_bytes.data() + m_start + 4);
    frame.payload.assign(begin, begin + length);
    m_start += kFrameHeaderBytes + length;
    // Erasing only past the half moves fewer bytes than it drops. With 100 bytes buffered and two
    // 30-byte frames, the first leaves m_start at 30; the second brings it to 60, and the
    // remaining 40 bytes move to the front.
    if (m_start > m_bytes.size() / 2) { // drop the consumed front now and then
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
    return Result::frame;
}

} // namespace tvx::hostlink
