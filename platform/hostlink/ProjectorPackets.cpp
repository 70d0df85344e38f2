/*
 * Gives the projection, tool calibration and measured-group packets their archive form, with one
 * Serialize for both directions. Plain packets pass their fields to SerializeRecord; packets that
 * hold objects write a record first and the object list after it. The argument order is the wire
 * order, so a reordered call changes the format.
 */
#include "platform/hostlink/ProjectorPackets.h"

#include "platform/hostlink/LoadLedger.h"
#include "platform/hostlink/PacketFields.h"

using tvx::hostlink::SerializeField;
using tvx::hostlink::SerializeRecord;
using tvx::hostlink::SerializeRecordFields;

// These register each class with its base, which lets an archive create objects by class name and
// check their kind while loading.
IMPLEMENT_SERIAL(ProjectorCommandItem, CObject, 0)
IMPLEMENT_SERIAL(ProjectorPlyFileComponent, CObject, 0)
IMPLEMENT_SERIAL(ProjectorPointAndNormal, ProjectorPlyFileComponent, 0)
IMPLEMENT_SERIAL(ProjectorPoints, ProjectorCommandItem, 0)
IMPLEMENT_SERIAL(OVIPProjector, CObject, 0)
IMPLEMENT_SERIAL(ProjectorToolCalPoint, CObject, 0)
IMPLEMENT_SERIAL(ProjectorToolCal, CObject, 0)
IMPLEMENT_SERIAL(OVIPProjectorCAL, CObject, 0)
IMPLEMENT_SERIAL(OVIPMeasGroup, CObject, 0)
IMPLEMENT_SERIAL(OVIPGroupTarget, CObject, 0)
IMPLEMENT_SERIAL(OVIPScanPerimeter, CObject, 0)

void ProjectorCommandItem::Serialize(CArchive& ar) {
    SerializeRecord(ar, name);
}

void ProjectorPointAndNormal::Serialize(CArchive& ar) {
    // The normal travels even when hasNormal is 0, so the layout does not depend on the flag.
    SerializeRecord(ar, name, position, hasNormal, normal);
}

void ProjectorPoints::Serialize(CArchive& ar) {
    const tvx::hostlink::LoadingContainer loading(this);
    // The base record brings the version byte and the name; this class adds no second version byte
    // before its count.
    ProjectorCommandItem::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(points.GetSize());
        for (const ProjectorPointAndNormal* point : points) {
            ar.WriteObject(point);
        }
        return;
    }
    // The points are in a TVXObArray, so the count-then-objects form of PacketObjects is spelled
    // out here.
    points.RemoveAll();
    tvx::hostlink::LoadOwnedObjects<ProjectorPointAndNormal>(
        ar, ar.ReadCount(), [this](ProjectorPointAndNormal* point) { points.Add(point); });
}

void OVIPProjector::Serialize(CArchive& ar) {
    const tvx::hostlink::LoadingContainer loading(this);
    // Without fields the record is just the version byte.
    SerializeRecord(ar);
    items.Serialize(ar);
}

void ProjectorToolCalPoint::Serialize(CArchive& ar) {
    SerializeRecord(ar, name, position, flags);
}

void ProjectorToolCal::Serialize(CArchive& ar) {
    const tvx::hostlink::LoadingContainer loading(this);
    SerializeRecord(ar, name);
    points.Serialize(ar);
}

void OVIPProjectorCAL::Serialize(CArchive& ar) {
    const tvx::hostlink::LoadingContainer loading(this);
    SerializeRecord(ar);
    tools.Serialize(ar);
}

void OVIPMeasGroup::Serialize(CArchive& ar) {
    SerializeRecord(ar);
    // Storing sends this size; loading overwrites it with the count read, so one loop serves both
    // directions.
    DWORD count = static_cast<DWORD>(items.size());
    SerializeField(ar, count);
    if (ar.IsLoading()) {
        items.clear(); // filled as the items arrive
    }
    for (DWORD i = 0; i < count; ++i) {
        // Each item is added just before its fields are read, so a count too large for the record
        // ends in an archive error before memory for all of it is taken.
        if (ar.IsLoading()) {
            items.emplace_back();
        }
        SerializeRecordFields(ar, items[i].name, items[i].group, items[i].position);
    }
}

void OVIPGroupTarget::Serialize(CArchive& ar) {
    SerializeRecord(ar, collection, group, target);
}

void OVIPScanPerimeter::Serialize(CArchive& ar) {
    SerializeRecord(ar);
}
