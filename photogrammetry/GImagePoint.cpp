/*
 * Copies, stores, restores and compares an image point. The table kNumbers names its four numbers
 * for assignment and for the archive, so both archive directions use the same keys; the label is
 * handled separately. compare looks at the labels first and subtracts the numbers only when they
 * match.
 */
#include "photogrammetry/GImagePoint.h"

#include "photogrammetry/detail/CompareHelpers.h"
#include "photogrammetry/detail/RecordFields.h"

namespace {

// compare does not use this table, so a number added here needs its own line there.
constexpr Kelvo::Detail::DoubleField<GImagePoint> kNumbers[] = {
    {"x", &GImagePoint::x}, {"y", &GImagePoint::y}, {"vx", &GImagePoint::vx}, {"vy", &GImagePoint::vy}};

} // namespace

GImagePoint::GImagePoint() = default;
// The label stays empty, and vx and vy keep their initial 0.
GImagePoint::GImagePoint(double x_, double y_) : x(x_), y(y_) {}
GImagePoint::GImagePoint(const std::string& label_, double x_, double y_) : label(label_), x(x_), y(y_) {}
GImagePoint::GImagePoint(const GImagePoint& other) = default;
GImagePoint::GImagePoint(GImagePoint&& other) noexcept = default;
GImagePoint::~GImagePoint() = default;

// The defaulted copy constructor copies the base part too, so constructing and assigning a copy
// are not the same.
GImagePoint& GImagePoint::operator=(const GImagePoint& other) {
    if (this != &other) {
        label = other.label;
        for (const auto& [key, member] : kNumbers) {
            this->*member = other.*member;
        }
    }
    return *this;
}

bool GImagePoint::isModified() const {
    return false;
}

std::string GImagePoint::getClassName() const {
    return "GImagePoint";
}

void GImagePoint::serializeStore(ZArchive& node) const {
    ZSerializable::serializeStore(node);
    node.storeString("label", label);
    Kelvo::Detail::StoreDoubles<GImagePoint>(node, *this, kNumbers);
}

void GImagePoint::serializeRestore(ZArchive& node) {
    ZSerializable::serializeRestore(node);
    label = node.readString("label", "");
    Kelvo::Detail::RestoreDoubles<GImagePoint>(node, *this, kNumbers);
}

GImagePointCompare GImagePoint::compare(GImagePoint& other) {
    GImagePointCompare result;
    if (!Kelvo::Detail::LabelsEqual(label, other.label)) {
        result.differentLabel = true;
        // This text takes the place of a point label, so check differentLabel before using label
        // as a name.
        result.label = "different label";
        return result;
    }
    result.label = label;
    // The sign follows this point: x of 10.5 against 10.25 gives dx 0.25.
    result.dx = x - other.x;
    result.dy = y - other.y;
    result.dvx = vx - other.vx;
    result.dvy = vy - other.vy;
    return result;
}

template class ZSerializableVectorT<GImagePoint>;
