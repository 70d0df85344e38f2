/*
 * Stores and loads the link packets, with one Serialize per class for both directions, the
 * archive's mode deciding which way the values go. The order of the arguments is the order on the
 * wire, so swapping or inserting one breaks the exchange with a peer that keeps the old order.
 * Packets without fields still pass through SerializeRecord, and the browse reply adds its own
 * loop for a list of entries.
 */
#include "platform/hostlink/LinkPackets.h"

#include "platform/hostlink/PacketFields.h"

using tvx::hostlink::SerializeField;
using tvx::hostlink::SerializeRecord;
using tvx::hostlink::SerializeRecordFields;

// These give each class the runtime class by which an archive names it and creates it again on
// loading; a class declared serial needs its line here.
IMPLEMENT_SERIAL(OVIPLogon, CObject, 0)
IMPLEMENT_SERIAL(OVIPLogonReply, CObject, 0)
IMPLEMENT_SERIAL(OVIPSocketReady, CObject, 0)
IMPLEMENT_SERIAL(OVIPInterfaceReady, CObject, 0)
IMPLEMENT_SERIAL(OVIPCommand, CObject, 0)
IMPLEMENT_SERIAL(OVIPProcessCompleted, CObject, 0)
IMPLEMENT_SERIAL(OVIPSignOn, CObject, 0)
IMPLEMENT_SERIAL(OVIPInstToWorking, CObject, 0)
IMPLEMENT_SERIAL(OVIPRemoveLastMeasurement, CObject, 0)
IMPLEMENT_SERIAL(OVIPInspectionNavigation, CObject, 0)
IMPLEMENT_SERIAL(OVIPImportFile, CObject, 0)
IMPLEMENT_SERIAL(OVIPBrowseRequest, CObject, 0)
IMPLEMENT_SERIAL(OVIPBrowseReply, CObject, 0)
IMPLEMENT_SERIAL(OVIPNameListRequest, CObject, 0)
IMPLEMENT_SERIAL(OVIPNameListReply, CObject, 0)

void OVIPLogon::Serialize(CArchive& ar) {
    SerializeRecord(ar, protocol, program, host, instrumentName, index);
}

void OVIPLogonReply::Serialize(CArchive& ar) {
    SerializeRecord(ar, accepted, message, helpFolder);
}

void OVIPSocketReady::Serialize(CArchive& ar) {
    SerializeRecord(ar);
}

void OVIPInterfaceReady::Serialize(CArchive& ar) {
    SerializeRecord(ar);
}

void OVIPCommand::Serialize(CArchive& ar) {
    SerializeRecord(ar, command);
}

void OVIPProcessCompleted::Serialize(CArchive& ar) {
    SerializeRecord(ar, code);
}

void OVIPSignOn::Serialize(CArchive& ar) {
    SerializeRecord(ar, id, collection, index, value, instrumentName);
}

void OVIPInstToWorking::Serialize(CArchive& ar) {
    SerializeRecord(ar, instToWorking);
}

void OVIPRemoveLastMeasurement::Serialize(CArchive& ar) {
    SerializeRecord(ar, remove);
}

void OVIPInspectionNavigation::Serialize(CArchive& ar) {
    SerializeRecord(ar, step);
}

void OVIPImportFile::Serialize(CArchive& ar) {
    SerializeRecord(ar, path, unit, firstFlag, secondFlag);
}

void OVIPBrowseRequest::Serialize(CArchive& ar) {
    SerializeRecord(ar);
}

// Storing takes the count from the vector; loading overwrites that count with the one in the
// stream, and the loop then runs on it in both directions.
void OVIPBrowseReply::Serialize(CArchive& ar) {
    SerializeRecord(ar);
    DWORD count = static_cast<DWORD>(instruments.size());
    SerializeField(ar, count);
    if (ar.IsLoading()) {
        instruments.clear(); // filled as the entries arrive
    }
    // Loading adds one entry per pass instead of sizing the vector from the received count. The
    // reference is taken after emplace_back, which may move the earlier entries.
    for (DWORD i = 0; i < count; ++i) {
        if (ar.IsLoading()) {
            instruments.emplace_back();
        }
        Instrument& entry = instruments[i];
        SerializeRecordFields(ar, entry.host, entry.name, entry.index, entry.kind, entry.type);
    }
}

void OVIPNameListRequest::Serialize(CArchive& ar) {
    SerializeRecord(ar, list, collection);
}

void OVIPNameListReply::Serialize(CArchive& ar) {
    SerializeRecord(ar, names);
}
