/*
 * Maps a record class name to functions that make an empty record and compare two of them, so that
 * callers can work through ZSerializable without knowing the type.
 */
#include "tools/kelvo-dump/RecordClasses.h"

#include "photogrammetry/GLineSegment.h"
#include "photogrammetry/GPhotogrammetryProject.h"
#include "photogrammetry/GRect.h"
#include "tools/kelvo-dump/CompareLines.h"

namespace KelvoDump {

namespace {

template <typename Record> std::unique_ptr<ZSerializable> Make() {
    return std::make_unique<Record>();
}

// The casts are unchecked: both records must be of the type Record. The empty trail makes this the
// top line.
template <typename Record> void Compare(ZSerializable& a, ZSerializable& b, std::ostream& out) {
    PrintCompare(out, static_cast<Record&>(a).compare(static_cast<Record&>(b)), {});
}

// A null compare marks a class without a comparison; callers must test it before the call.
constexpr RecordClass kClasses[] = {
    {"GImagePoint", Make<GImagePoint>, Compare<GImagePoint>},
    {"GRect", Make<GRect>, nullptr},
    {"GLineSegment", Make<GLineSegment>, nullptr},
    {"GObjectPoint", Make<GObjectPoint>, Compare<GObjectPoint>},
    {"GStationParameters", Make<GStationParameters>, Compare<GStationParameters>},
    {"GCameraParameters", Make<GCameraParameters>, Compare<GCameraParameters>},
    {"GPhotogrammetryProject", Make<GPhotogrammetryProject>, Compare<GPhotogrammetryProject>},
};

} // namespace

const RecordClass* FindRecordClass(std::string_view name) {
    for (const RecordClass& c : kClasses) {
        if (name == c.name) {
            return &c;
        }
    }
    return nullptr;
}

} // namespace KelvoDump
