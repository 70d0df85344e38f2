/*
 * Stores and restores the end points of a line segment. Both directions run through the table
 * kSegmentNumbers and so agree on the keys, and copying is left to the defaulted members, which
 * take the base part along.
 */
#include "photogrammetry/GLineSegment.h"

#include "photogrammetry/detail/RecordFields.h"

namespace {

// A coordinate added here is stored and restored without changes to the methods.
constexpr Kelvo::Detail::DoubleField<GLineSegment> kSegmentNumbers[] = {{"x1", &GLineSegment::x1},
                                                                        {"y1", &GLineSegment::y1},
                                                                        {"x2", &GLineSegment::x2},
                                                                        {"y2", &GLineSegment::y2}};

} // namespace

GLineSegment::GLineSegment() = default;
GLineSegment::GLineSegment(const GLineSegment& other) = default;
GLineSegment& GLineSegment::operator=(const GLineSegment& other) = default;
GLineSegment::~GLineSegment() = default;

// Edits to the coordinates are not tracked, so the answer is a constant.
bool GLineSegment::isModified() const {
    return false;
}

std::string GLineSegment::getClassName() const {
    return "GLineSegment";
}

void GLineSegment::serializeStore(ZArchive& node) const {
    ZSerializable::serializeStore(node);
    Kelvo::Detail::StoreDoubles<GLineSegment>(node, *this, kSegmentNumbers);
}

void GLineSegment::serializeRestore(ZArchive& node) {
    // The base part is read first, in the order in which serializeStore wrote it.
    ZSerializable::serializeRestore(node);
    Kelvo::Detail::RestoreDoubles<GLineSegment>(node, *this, kSegmentNumbers);
}
