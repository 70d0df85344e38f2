/*
 * Copies, stores, restores and compares a camera record. The ten camera terms run through one
 * table, kTerms, which ties the archive key of a term to its member here and to its difference in
 * the comparison result. The stations are nested records that are stored and compared by their own
 * code. Image size, pixel size and label are outside the table and are handled one by one.
 */
#include "photogrammetry/GCameraParameters.h"

#include "photogrammetry/detail/CompareHelpers.h"
#include "photogrammetry/detail/RecordFields.h"

namespace {

using Camera = GCameraParameters;
using Result = GCameraParametersCompare;

// The camera terms in store order with their members in the comparison.
struct Term {
    const char* key;
    double Camera::*member;
    double Result::*difference;
};
// A row added here is copied, stored, restored and compared without changes to the methods. The
// keys are the names in the archive, so a renamed key no longer finds values stored under the old
// one.
constexpr Term kTerms[] = {{"c", &Camera::c, &Result::dc},    {"xp", &Camera::xp, &Result::dxp},
                           {"yp", &Camera::yp, &Result::dyp}, {"K1", &Camera::K1, &Result::dK1},
                           {"K2", &Camera::K2, &Result::dK2}, {"K3", &Camera::K3, &Result::dK3},
                           {"P1", &Camera::P1, &Result::dP1}, {"P2", &Camera::P2, &Result::dP2},
                           {"B1", &Camera::B1, &Result::dB1}, {"B2", &Camera::B2, &Result::dB2}};

} // namespace

GCameraParameters::GCameraParameters() = default;
GCameraParameters::GCameraParameters(const GCameraParameters& other) = default;
GCameraParameters::GCameraParameters(GCameraParameters&& other) noexcept = default;
GCameraParameters::~GCameraParameters() = default;

// A new member outside kTerms must be added here by hand, or assignment would leave it behind
// while the defaulted copy constructor takes it along.
GCameraParameters& GCameraParameters::operator=(const GCameraParameters& other) {
    if (this != &other) {
        ZSerializable::operator=(other);
        Kelvo::Detail::CopyElements(stations, other.stations);
        for (const Term& term : kTerms) {
            this->*term.member = other.*term.member;
        }
        imageWidth = other.imageWidth;
        imageHeight = other.imageHeight;
        pixelSize = other.pixelSize;
        label = other.label;
    }
    return *this;
}

// Changes are not tracked: the answer is false even after a member was edited.
bool GCameraParameters::isModified() const {
    return false;
}

std::string GCameraParameters::getClassName() const {
    return "GCameraParameters";
}

void GCameraParameters::serializeStore(ZArchive& node) const {
    ZSerializable::serializeStore(node);
    // The stations get a child node of their own, which serializeRestore reads back through
    // RestoreChildren.
    stations.serializeStore(node.createChild());
    for (const Term& term : kTerms) {
        node.storeDouble(term.key, this->*term.member, -1);
    }
    node.storeString("label", label);
    node.storeInt("imageWidth", imageWidth);
    node.storeInt("imageHeight", imageHeight);
    node.storeDouble("pixelSize", pixelSize, -1);
}

void GCameraParameters::serializeRestore(ZArchive& node) {
    ZSerializable::serializeRestore(node);
    Kelvo::Detail::RestoreChildren(node, {{"ZSerializableVector<GStationParameters>", &stations}});
    for (const Term& term : kTerms) {
        // Each term is assigned whatever the node holds, so no value from before the restore
        // survives.
        this->*term.member = node.readDouble(term.key, 0.0);
    }
    label = node.readString("label", "");
    imageWidth = node.readInt("imageWidth", 0);
    imageHeight = node.readInt("imageHeight", 0);
    pixelSize = node.readDouble("pixelSize", 0.0);
}

GCameraParametersCompare GCameraParameters::compare(GCameraParameters& other) {
    GCameraParametersCompare result;
    for (const Term& term : kTerms) {
        result.*term.difference = this->*term.member - other.*term.member;
    }
    // The image sizes are ints, for which a plain subtraction can overflow, so they go through a
    // helper.
    result.dImageWidth = Kelvo::Detail::SaturatedDifference(imageWidth, other.imageWidth);
    result.dImageHeight = Kelvo::Detail::SaturatedDifference(imageHeight, other.imageHeight);
    result.dPixelSize = pixelSize - other.pixelSize;
    // Stations are paired by position, which needs equal counts. With 3 stations against 2 the
    // flag is set and result.stations stays empty, but the differences above are already filled
    // in.
    if (stations.size() != other.stations.size()) {
        result.differentStationCount = true;
        return result;
    }
    result.stations.reserve(stations.size());
    for (std::size_t n = 0; n < stations.size(); ++n) {
        result.stations.push_back(stations[n].compare(other.stations[n]));
    }
    return result;
}

// Pairs with the extern template declaration in the header: the vector is instantiated here, and
// users of the header link to it.
template class ZSerializableVectorT<GCameraParameters>;
