/*
 * Copies, archives and compares one station. The matrix and the image points become child nodes,
 * the image file a key of the station's own node. A static switch decides whether the image points
 * are stored, and restoring takes them only from a node that has them.
 */
#include "photogrammetry/GStationParameters.h"

#include "photogrammetry/detail/CompareHelpers.h"
#include "photogrammetry/detail/RecordFields.h"

// Shared by all stations and read at each store, so code that turns it off has to turn it on
// again.
bool GStationParameters::serializeImageObs = true;

GStationParameters::GStationParameters() {
    // The member is declared without a size; this gives it the 4 x 4 that compare expects.
    matrix.resize(4, 4);
}
GStationParameters::GStationParameters(const GStationParameters& other) = default;
GStationParameters::GStationParameters(GStationParameters&& other) noexcept = default;
GStationParameters::~GStationParameters() = default;

GStationParameters& GStationParameters::operator=(const GStationParameters& other) {
    if (this != &other) {
        ZSerializable::operator=(other);
        matrix.copy(other.matrix);
        Kelvo::Detail::CopyElements(imagePoints, other.imagePoints);
        imageFile = other.imageFile;
    }
    return *this;
}

bool GStationParameters::isModified() const {
    return false;
}

std::string GStationParameters::getClassName() const {
    return "GStationParameters";
}

void GStationParameters::serializeStore(ZArchive& node) const {
    ZSerializable::serializeStore(node);
    node.storeString("image file", imageFile);
    matrix.serializeStore(node.createChild());
    // When the switch is off, the matrix at /0 is the station's only child.
    if (serializeImageObs) {
        imagePoints.serializeStore(node.createChild());
    }
}

void GStationParameters::serializeRestore(ZArchive& node) {
    ZSerializable::serializeRestore(node);
    // A station stored without its image points has no such child, and the points already held
    // then stay as they are.
    Kelvo::Detail::RestoreChildren(
        node, {{"ZSerializableVector<GImagePoint>", &imagePoints}, {"ZMatrix", &matrix}});
    imageFile = node.readString("image file", "");
}

GStationParametersCompare GStationParameters::compare(GStationParameters& other) {
    GStationParametersCompare result;
    // Done before the count check, so the 16 differences are filled even when the image points
    // cannot be paired.
    Kelvo::Detail::MatrixDifferences(matrix, other.matrix, 4, result.dmatrix);
    if (imagePoints.size() != other.imagePoints.size()) {
        result.differentImagePointCount = true;
        return result;
    }
    result.imagePoints.reserve(imagePoints.size());
    for (std::size_t n = 0; n < imagePoints.size(); ++n) {
        result.imagePoints.push_back(imagePoints[n].compare(other.imagePoints[n]));
    }
    return result;
}

// Matches the extern declaration in the header.
template class ZSerializableVectorT<GStationParameters>;
