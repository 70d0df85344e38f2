// The packets of projection, tool calibration and measured groups. Records of PacketFields.h
// (BYTE version 0, then the fields in the order declared here).
#pragma once

#include "platform/hostlink/PacketObjects.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/rudave/TVXObArray.h"
#include "platform/rudave/Vector.h"

#include <cstddef>
#include <vector>

// A named item of a projection request.
class ProjectorCommandItem : public CObject {
    DECLARE_SERIAL(ProjectorCommandItem)
public:
    void Serialize(CArchive& ar) override;
    CString name;
};

// A part of a ply file; the operations do nothing unless a derived class gives them a meaning.
class ProjectorPlyFileComponent : public CObject {
    DECLARE_SERIAL(ProjectorPlyFileComponent)
public:
    virtual void GenerateTextRepresentation(CString&) {}
    virtual void InsertNewItem(CObject*) {}
    virtual void Scale(double) {}
    virtual void SetParenthood(CObject*) {}
    virtual void RemoveChildFromArrays(CObject*) {}
};

class ProjectorPointAndNormal : public ProjectorPlyFileComponent {
    DECLARE_SERIAL(ProjectorPointAndNormal)
public:
    void Serialize(CArchive& ar) override;
    bool HasNormal() const { return hasNormal != 0; }
    const Vector& GetNormal() const { return normal; }
    void SetNormal(const Vector& value) {
        normal = value;
        hasNormal = 1;
    }
    CString name;
    Vector position;
    BYTE hasNormal = 0;
    Vector normal;
};

// A ply: the command item's name, then its points.
class ProjectorPoints : public ProjectorCommandItem {
    DECLARE_SERIAL(ProjectorPoints)
public:
    void Serialize(CArchive& ar) override;
    TVXObArray<ProjectorPointAndNormal> points;
};

// Owns its items, which may be objects of any class.
class OVIPProjector : public CObject {
    DECLARE_SERIAL(OVIPProjector)
public:
    void Serialize(CArchive& ar) override;
    tvx::hostlink::PacketObjects<CObject> items;
};

class ProjectorToolCalPoint : public CObject {
    DECLARE_SERIAL(ProjectorToolCalPoint)
public:
    void Serialize(CArchive& ar) override;
    CString name;
    Vector position;
    int flags = 0;
};

class ProjectorToolCal : public CObject {
    DECLARE_SERIAL(ProjectorToolCal)
public:
    void Serialize(CArchive& ar) override;
    CString name;
    tvx::hostlink::PacketObjects<ProjectorToolCalPoint> points;
};

// Its tools: `tools.RemoveAll()` empties the list without deleting what it borrowed.
class OVIPProjectorCAL : public CObject {
    DECLARE_SERIAL(OVIPProjectorCAL)
public:
    void Serialize(CArchive& ar) override;
    void AppendToolCals(ProjectorToolCal* tool) { tools.Add(tool); }
    tvx::hostlink::PacketObjects<ProjectorToolCal> tools;
};

// A DWORD count, then name, group and position of each measured item.
class OVIPMeasGroup : public CObject {
    DECLARE_SERIAL(OVIPMeasGroup)
public:
    struct Item {
        CString name, group;
        Vector position;
    };
    void Serialize(CArchive& ar) override;
    std::vector<Item> items;
};

class OVIPGroupTarget : public CObject {
    DECLARE_SERIAL(OVIPGroupTarget)
public:
    void Serialize(CArchive& ar) override;
    CString collection, group, target;
};

class OVIPScanPerimeter : public CObject {
    DECLARE_SERIAL(OVIPScanPerimeter)
public:
    void Serialize(CArchive& ar) override;
};
