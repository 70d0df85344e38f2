// Packets as bytes: what the simulated host sends and what it decodes from the program.
#pragma once

#include "sim/common/LoopbackSockets.h"

#include <memory>
#include <string>
#include <vector>

class CObArray;
class CObject;

namespace tvx::sim {

// A decoded packet. An archive may reference one object twice: `objects` lists the references in
// order, `owned` holds each distinct object once.
struct Packet {
    std::vector<std::unique_ptr<CObject>> owned;
    std::vector<CObject*> objects;
};

Bytes EncodePacket(CObArray& packet);
// Raises CException when the bytes are not one object array of registered classes.
Packet DecodePacket(const Bytes& bytes);

// The program's announcement: [tvxE57QuickHeader, tvxE57UserName].
struct Announcement {
    std::string host;
    int port = 0;
    std::string name;
};
// False when the packet is not an announcement.
bool DecodeAnnouncement(const Packet& packet, Announcement& announcement);

} // namespace tvx::sim
