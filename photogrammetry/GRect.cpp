/*
 * Stores and restores a rectangle through one table, so the keys cannot differ between the two
 * directions. The label is written first, then the doubles in table order.
 */
#include "photogrammetry/GRect.h"

#include "photogrammetry/detail/RecordFields.h"

namespace {

// Reordering the entries changes the stored output, but not what is restored, since values are
// read by key.
constexpr Kelvo::Detail::DoubleField<GRect> kStoreOrder[] = {
    {"x", &GRect::x}, {"y", &GRect::y}, {"height", &GRect::height}, {"width", &GRect::width}};

} // namespace

GRect::GRect() = default;
GRect::GRect(const GRect& other) = default;
GRect& GRect::operator=(const GRect& other) = default;
GRect::~GRect() = default;

bool GRect::isModified() const {
    return false;
}

std::string GRect::getClassName() const {
    return "GRect";
}

void GRect::serializeStore(ZArchive& node) const {
    ZSerializable::serializeStore(node);
    node.storeString("label", label);
    Kelvo::Detail::StoreDoubles<GRect>(node, *this, kStoreOrder);
}

void GRect::serializeRestore(ZArchive& node) {
    ZSerializable::serializeRestore(node);
    label = node.readString("label", "");
    Kelvo::Detail::RestoreDoubles<GRect>(node, *this, kStoreOrder);
}
