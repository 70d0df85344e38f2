// The host link's wire protocol.
//
// One TCP connection, opened by the instrument (it listens nowhere); the host's default port is
// 47800. Both sides send frames:
//
//   u32 LE payload length   at most 64 MiB; a longer frame closes the link
//   u32 LE request id       0 when the frame answers or asks nothing
//   payload                 one object written by the framework's archive (CArchive) into a
//                           memory file of its own: FFFF, WORD schema 0, WORD name length, the
//                           class name, then the packet's record (BYTE version 0 and its fields)
//
// Logon: the instrument sends OVIPLogon, the host answers OVIPLogonReply (accepted, message, help
// folder). The instrument then sends OVIPSocketReady and the host sends it back; from then on the
// host's frames are dispatched on the instrument's user-interface thread in the order they came.
// OVIPInterfaceReady tells the host that the device is up. OVIPProcessCompleted (2 done, 3
// failed) carries the request id of the command it answers.
//
// The link is lost when the peer closes, the socket fails or a frame is oversized. A frame whose
// payload is not exactly one known packet is dropped; the link stays.
#pragma once

#include "platform/mfc/CObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tvx::hostlink {

inline constexpr std::uint32_t kMaxPayload = 64u << 20;
inline constexpr unsigned kDefaultPort = 47800;
inline constexpr std::size_t kFrameHeaderBytes = 8;

// The frame of one packet.
std::vector<std::byte> EncodeFrame(std::uint32_t requestId, const CObject& packet);

// The frame around a payload as it stands.
std::vector<std::byte> FramePayload(std::uint32_t requestId, const std::vector<std::byte>& payload);

// The packet of a payload; null with the reason when the payload is not exactly one known packet.
std::unique_ptr<CObject> DecodePacket(const std::vector<std::byte>& payload, std::string& error);

struct Frame {
    std::uint32_t requestId = 0;
    std::vector<std::byte> payload;
};

// Cuts frames out of a byte stream as it arrives. Memory follows the bytes that came: a frame's
// declared length reserves nothing.
class FrameReader {
public:
    enum class Result { none, frame, oversized };

    void Append(const std::byte* data, std::size_t size);
    // The next whole frame; `oversized` once a header declares more than kMaxPayload (and from
    // then on).
    Result Next(Frame& frame);
    std::size_t Buffered() const { return m_bytes.size() - m_start; }

private:
    std::vector<std::byte> m_bytes;
    std::size_t m_start = 0;
    bool m_oversized = false;
};

} // namespace tvx::hostlink
