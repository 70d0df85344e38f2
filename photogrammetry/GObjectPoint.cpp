/*
 * Copies, stores, restores and compares object points. Two tables of key and member pointer drive
 * the double members, so storing and restoring use the same keys in the same order. The int ray
 * count is written between them, which is why offset has a table of its own. The matrix travels as
 * a child node, everything else as keys of the point's own node.
 */
#include "photogrammetry/GObjectPoint.h"

#include "photogrammetry/detail/CompareHelpers.h"
#include "photogrammetry/detail/RecordFields.h"

namespace {

using Field = Kelvo::Detail::DoubleField<GObjectPoint>;
constexpr Field kCoordinates[] = {{"X", &GObjectPoint::X}, {"Y", &GObjectPoint::Y}, {"Z", &GObjectPoint::Z},
                                  {"i", &GObjectPoint::i}, {"j", &GObjectPoint::j}, {"k", &GObjectPoint::k}};
constexpr Field kOffset[] = {{"offset", &GObjectPoint::offset}};

} // namespace

GObjectPoint::GObjectPoint() = default;
GObjectPoint::GObjectPoint(double X_, double Y_, double Z_) : X(X_), Y(Y_), Z(Z_) {}
GObjectPoint::GObjectPoint(const GObjectPoint& other) = default;
GObjectPoint::GObjectPoint(GObjectPoint&& other) noexcept = default;
GObjectPoint::~GObjectPoint() = default;

GObjectPoint& GObjectPoint::operator=(const GObjectPoint& other) {
    if (this != &other) {
        ZSerializable::operator=(other);
        label = other.label;
        // A coordinate added to the table is also assigned, stored and restored; compare lists its
        // members by hand and needs its own line.
        for (const auto& [key, member] : kCoordinates) {
            this->*member = other.*member;
        }
        nRays = other.nRays;
        offset = other.offset;
        matrix.copy(other.matrix);
    }
    return *this;
}

bool GObjectPoint::isModified() const {
    return false;
}

std::string GObjectPoint::getClassName() const {
    return "GObjectPoint";
}

void GObjectPoint::serializeStore(ZArchive& node) const {
    ZSerializable::serializeStore(node);
    matrix.serializeStore(node.createChild());
    node.storeString("label", label);
    Kelvo::Detail::StoreDoubles<GObjectPoint>(node, *this, kCoordinates);
    node.storeInt("nRays", nRays);
    Kelvo::Detail::StoreDoubles<GObjectPoint>(node, *this, kOffset);
}

void GObjectPoint::serializeRestore(ZArchive& node) {
    ZSerializable::serializeRestore(node);
    // Without a child of this exact name the matrix keeps its present values.
    Kelvo::Detail::RestoreChildren(node, {{"ZMatrix", &matrix}});
    label = node.readString("label", "");
    Kelvo::Detail::RestoreDoubles<GObjectPoint>(node, *this, kCoordinates);
    // The present count is the fallback for an absent key, whereas the label falls back to empty
    // and the doubles to 0.
    nRays = node.readInt("nRays", nRays);
    Kelvo::Detail::RestoreDoubles<GObjectPoint>(node, *this, kOffset);
}

GObjectPointCompare GObjectPoint::compare(GObjectPoint& other) {
    GObjectPointCompare result;
    // Unequal labels end the comparison: no difference is computed, and the result's label is a
    // fixed text instead of either point's label.
    if (!Kelvo::Detail::LabelsEqual(label, other.label)) {
        result.differentLabel = true;
        result.label = "DifferentLabels";
        return result;
    }
    result.label = label;
    result.dX = X - other.X;
    result.dY = Y - other.Y;
    result.dZ = Z - other.Z;
    result.di = i - other.i;
    result.dj = j - other.j;
    result.dk = k - other.k;
    result.dnRays = Kelvo::Detail::SaturatedDifference(nRays, other.nRays);
    result.doffset = offset - other.offset;
    // Entries go in row by row, so (1, 2) lands at 1 * 3 + 2 = 5.
    Kelvo::Detail::MatrixDifferences(matrix, other.matrix, 3, result.dmatrix);
    return result;
}

// The header declares both instantiations extern, so their code has to be generated here.
template class ZSerializableVectorT<GObjectPoint>;
template class ZSerializableVectorT<ZSerializableVectorT<GObjectPoint>>;
