// The packets an instrument reports with: frames, transforms, report items, measurements, clouds.
// Records of PacketFields.h (BYTE version 0, then the fields in the order declared here).
#pragma once

#include "platform/hostlink/PacketObjects.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/Transform.h"
#include "platform/rudave/Vector.h"

#include <cstddef>
#include <vector>

class OVIPGeomFrame : public CObject {
    DECLARE_SERIAL(OVIPGeomFrame)
public:
    void Serialize(CArchive& ar) override;
    CString name;
    CStringArray notes;
    Transform frame;
    int firstFlag = 0;
    int secondFlag = 0;
    double firstOffset = 0.0;
    double secondOffset = 0.0;
};

class OVIPNetworkElement : public CObject {
    DECLARE_SERIAL(OVIPNetworkElement)
public:
    void Serialize(CArchive& ar) override;
    CString name;
    Transform transform;
};

class OVIPNetworkElementList : public CObject {
    DECLARE_SERIAL(OVIPNetworkElementList)
public:
    void Serialize(CArchive& ar) override;
    tvx::hostlink::PacketObjects<OVIPNetworkElement> elements;
};

class OVIPInstReportItem : public CObject {
    DECLARE_SERIAL(OVIPInstReportItem)
public:
    void Serialize(CArchive& ar) override;
    CString title, text;
    CStringArray lines;
};

class OVIPMeasDataXYZ : public CObject {
    DECLARE_SERIAL(OVIPMeasDataXYZ)
public:
    void Serialize(CArchive& ar) override;
    void SetProbingDirection(const Vector& direction) { probingDirection = direction; }
    Vector probingDirection;
    Vector position;
};

class OVIPMeasurement : public CObject {
    DECLARE_SERIAL(OVIPMeasurement)
public:
    void Serialize(CArchive& ar) override;
    void ClearMeasData() { data.DeleteAll(); }
    double firstOffset = 0.0;
    double secondOffset = 0.0;
    CStringArray notes;
    CString collection, group, target;
    tvx::hostlink::PacketObjects<OVIPMeasDataXYZ> data;
};

// x, y, z in inches and one byte: 25 bytes in the cloud's record.
struct OVIPCloudBlockPt {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    BYTE flag = 0;
};

// Collection, cloud name, a DWORD count and the points inline.
class OVIPCloud : public CObject {
    DECLARE_SERIAL(OVIPCloud)
public:
    void Serialize(CArchive& ar) override;
    void AddPoint(const OVIPCloudBlockPt& point) { points.push_back(point); }
    std::size_t GetPointCount() const { return points.size(); }
    void ClearCB() { points.clear(); }
    CString collection, cloudName;
    std::vector<OVIPCloudBlockPt> points;
};
