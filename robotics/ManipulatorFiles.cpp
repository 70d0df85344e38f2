// The manipulator's archive record, model files and the default robot.
#include "robotics/Manipulator.h"

#include "platform/mfc/CArchive.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TVXSerialize.h"
#include "robotics/SegmentKinds.h"

#include <memory>

namespace {

constexpr BYTE kManipulatorVersion = 2;

struct DefaultLink {
    const char* name;
    double alpha, a, d, theta;
};

// One row per link, from the base outwards: alpha, a, d and theta in degrees and mm. BuildDefault
// adds them in this order, which is the order of the kinematic chain.
constexpr DefaultLink kDefaultRobot[] = {
    {"Waist", 0, 0, 0, 0},      {"Shoulder", 90, 185, 0, 110}, {"Elbow", 0, 951, 0, 0},
    {"Roll", 90, 218, 1908, 0}, {"Pitch", 90, 0, 0, 0},        {"Yaw", 90, 0, 0, 0},
};

} // namespace

void Manipulator::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kManipulatorVersion;
        toolLoad.Serialize(ar);
        ar << LONG{hasRail};
        segments.Serialize(ar);
        return;
    }
    BYTE version = 0;
    ar >> version;
    if (version >= 1) {
        toolLoad.Serialize(ar);
    }
    // Version 1 has no rail flag: hasRail then keeps its earlier value and the segments follow the
    // tool load directly.
    if (version >= 2) {
        ar >> hasRail;
    }
    // A read that throws may already have added segments, so the parents are set before the
    // exception goes on.
    try {
        segments.Serialize(ar);
    } catch (...) {
        SetSegmentParents();
        throw;
    }
    SetSegmentParents();
}

bool Manipulator::SaveManipulator(const CString& path) {
    const CString previousName = name;
    name = StringHelper::ExtractBasenameFromPath(path);
    // The base and tool are stripped from a copy, so the live manipulator keeps them. Only a
    // failed write puts the old name back.
    Manipulator links(*this);
    links.RemoveBaseAndTool();
    if (TVXSerialize::WriteUsingSerialize(path, links) == 1) {
        return true;
    }
    name = previousName;
    return false;
}

bool Manipulator::LoadManipulator(const CString& path) {
    // The old contents go first: a failed read leaves a cleared manipulator, while the partly read
    // one is dropped with the local object.
    Clear();
    Manipulator loaded;
    if (TVXSerialize::ReadUsingSerialize(path, &loaded) != 1) {
        return false;
    }
    *this = loaded;
    // SaveManipulator leaves out the base and tool, so they are put back here.
    AddBaseAndTool();
    name = StringHelper::ExtractBasenameFromPath(path);
    return true;
}

void Manipulator::BuildDefault() {
    segments.RemoveAll();
    name = "ABB IRB6400 M98";
    for (const DefaultLink& row : kDefaultRobot) {
        auto link = std::make_unique<SegmentDH>();
        link->name = row.name;
        link->nominal.alpha = row.alpha;
        link->nominal.a = row.a;
        link->nominal.d = row.d;
        link->nominal.theta = row.theta;
        link->joint.SetComponentToTheta();
        segments.Add(link.release());
    }
    AddBaseAndTool();
}
