/*
 * Gives the frame, network, report, measurement and cloud packets their archive form. Most pass
 * their fields to SerializeRecord in wire order, and those with an owned list serialize it after
 * the record, within a LoadingContainer. A cloud instead packs its points into fixed-size entries
 * and moves them as raw bytes, with separate code for storing and loading.
 */
#include "platform/hostlink/ReportPackets.h"

#include "platform/hostlink/FieldTrace.h"
#include "platform/hostlink/LoadLedger.h"
#include "platform/hostlink/PacketFields.h"

#include <algorithm>
#include <cstring>

using tvx::hostlink::SerializeField;
using tvx::hostlink::SerializeRecord;

IMPLEMENT_SERIAL(OVIPGeomFrame, CObject, 0)
IMPLEMENT_SERIAL(OVIPNetworkElement, CObject, 0)
IMPLEMENT_SERIAL(OVIPNetworkElementList, CObject, 0)
IMPLEMENT_SERIAL(OVIPInstReportItem, CObject, 0)
IMPLEMENT_SERIAL(OVIPMeasDataXYZ, CObject, 0)
IMPLEMENT_SERIAL(OVIPMeasurement, CObject, 0)
IMPLEMENT_SERIAL(OVIPCloud, CObject, 0)

void OVIPGeomFrame::Serialize(CArchive& ar) {
    SerializeRecord(ar, name, notes, frame, firstFlag, secondFlag, firstOffset, secondOffset);
}

void OVIPNetworkElement::Serialize(CArchive& ar) {
    SerializeRecord(ar, name, transform);
}

void OVIPNetworkElementList::Serialize(CArchive& ar) {
    const tvx::hostlink::LoadingContainer loading(this);
    SerializeRecord(ar);
    elements.Serialize(ar);
}

void OVIPInstReportItem::Serialize(CArchive& ar) {
    SerializeRecord(ar, title, text, lines);
}

void OVIPMeasDataXYZ::Serialize(CArchive& ar) {
    SerializeRecord(ar, probingDirection, position);
}

void OVIPMeasurement::Serialize(CArchive& ar) {
    // Declared first, so that it spans both the record and the data list.
    const tvx::hostlink::LoadingContainer loading(this);
    SerializeRecord(ar, firstOffset, secondOffset, notes, collection, group, target);
    data.Serialize(ar);
}

namespace {

// Three 8-byte coordinates and the flag byte, without padding: 3 * 8 + 1 = 25.
constexpr std::size_t kPointBytes = 25;
// Sets the size of the stack buffer in OVIPCloud::Serialize: 25 * 1024 = 25600 bytes.
constexpr std::size_t kPointsPerChunk = 1024;

// Entry 1 starts at byte 25, so coordinates are often unaligned; memcpy copes with that. getPoint
// must mirror these offsets.
void putPoint(const OVIPCloudBlockPt& point, unsigned char* out) {
    std::memcpy(out, &point.x, 8);
    std::memcpy(out + 8, &point.y, 8);
    std::memcpy(out + 16, &point.z, 8);
    out[24] = point.flag;
}

OVIPCloudBlockPt getPoint(const unsigned char* in) {
    OVIPCloudBlockPt point;
    std::memcpy(&point.x, in, 8);
    std::memcpy(&point.y, in + 8, 8);
    std::memcpy(&point.z, in + 16, 8);
    point.flag = in[24];
    return point;
}

} // namespace

void OVIPCloud::Serialize(CArchive& ar) {
    SerializeRecord(ar, collection, cloudName);
    // When loading, this is replaced by the sender's count.
    DWORD count = static_cast<DWORD>(points.size());
    SerializeField(ar, count);
    // The points move in chunks of raw bytes; loading takes a chunk only once its bytes are there.
    unsigned char chunk[kPointBytes * kPointsPerChunk];
    if (ar.IsStoring()) {
        // 2500 points go out as chunks of 1024, 1024 and 452.
        for (std::size_t start = 0; start < points.size(); start += kPointsPerChunk) {
            const std::size_t n = std::min(kPointsPerChunk, points.size() - start);
            for (std::size_t i = 0; i < n; ++i) {
                putPoint(points[start + i], chunk + i * kPointBytes);
            }
            ar.Write(chunk, static_cast<UINT>(n * kPointBytes));
        }
        return;
    }
    points.clear();
    for (std::size_t left = count; left > 0;) {
        const std::size_t n = std::min(kPointsPerChunk, left);
        ar.ReadExact(chunk, n * kPointBytes);
        // The points bypass SerializeField, which notes the other fields, so the trace is given
        // their raw bytes here.
        tvx::hostlink::FieldTrace::NoteBytes(chunk, n * kPointBytes);
        // The count alone never sizes the vector. For 5000 points with nothing buffered ahead, an
        // empty vector is reserved to 1024, 2048, 4096 and then 5000, so a false count in a short
        // record costs little memory.
        if (points.capacity() < points.size() + n) {
            // Room for the points whose bytes have come (all of them for a payload read in place),
            // else doubling, never beyond the count.
            const std::size_t arrived =
                points.size() + n + std::min(left - n, ar.BufferedBytes() / kPointBytes);
            points.reserve(std::max(arrived, std::min<std::size_t>(count, points.capacity() * 2)));
        }
        for (std::size_t i = 0; i < n; ++i) {
            points.push_back(getPoint(chunk + i * kPointBytes));
        }
        left -= n;
    }
}
