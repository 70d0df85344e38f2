/*
 * Treats a project as four members that are copied, stored and restored one by one, leaving the
 * work on the elements to their own classes. Each member is stored as a child node and found again
 * by its class name. Comparison pairs cameras, clouds and points by index, not by label, and
 * records a flag where the counts differ.
 */
#include "photogrammetry/GPhotogrammetryProject.h"

#include "photogrammetry/detail/RecordFields.h"

// Copy construction carries this name along, while assignment leaves the target's transformation
// with the name it already has.
GPhotogrammetryProject::GPhotogrammetryProject() {
    transformation.setObjectName("dream");
}
GPhotogrammetryProject::GPhotogrammetryProject(const GPhotogrammetryProject& other) = default;
GPhotogrammetryProject::GPhotogrammetryProject(GPhotogrammetryProject&& other) noexcept = default;
GPhotogrammetryProject::~GPhotogrammetryProject() = default;

GPhotogrammetryProject& GPhotogrammetryProject::operator=(const GPhotogrammetryProject& other) {
    if (this != &other) {
        ZSerializable::operator=(other);
        Kelvo::Detail::CopyElements(cameras, other.cameras);
        Kelvo::Detail::CopyElements(objectPoints, other.objectPoints);
        Kelvo::Detail::CopyElements(pointClouds, other.pointClouds);
        transformation.copy(other.transformation);
    }
    return *this;
}

bool GPhotogrammetryProject::isModified() const {
    return false;
}

std::string GPhotogrammetryProject::getClassName() const {
    return "GPhotogrammetryProject";
}

void GPhotogrammetryProject::serializeStore(ZArchive& node) const {
    ZSerializable::serializeStore(node);
    // The order of these calls fixes the paths in the tree: cameras are /0, object points /1,
    // point clouds /2 and the transformation /3. An empty vector still gets its node.
    cameras.serializeStore(node.createChild());
    objectPoints.serializeStore(node.createChild());
    pointClouds.serializeStore(node.createChild());
    transformation.serializeStore(node.createChild());
}

void GPhotogrammetryProject::serializeRestore(ZArchive& node) {
    // A member is only touched below when a matching child exists, so without clearing, a node
    // lacking these children would leave the old cameras and points in place.
    cameras.clear();
    objectPoints.clear();
    ZSerializable::serializeRestore(node);
    // The strings must equal the class names under which the children were stored. The point
    // clouds' name contains the object points' name, so only a match of the whole string keeps the
    // two apart.
    Kelvo::Detail::RestoreChildren(node,
                                   {{"ZSerializableVector<GCameraParameters>", &cameras},
                                    {"ZSerializableVector<GObjectPoint>", &objectPoints},
                                    {"ZSerializableVector<ZSerializableVector<GObjectPoint>>", &pointClouds},
                                    {"ZTransformationMatrix", &transformation}});
}

GPointCloudCompare GPhotogrammetryProject::comparePointClouds(ZSerializableVectorT<GObjectPoint>& a,
                                                              ZSerializableVectorT<GObjectPoint>& b) {
    GPointCloudCompare result;
    // Points pair up by index, so clouds of different length have no full pairing: 3 against 4
    // points gives the flag and an empty list.
    if (a.size() != b.size()) {
        result.differentPointCount = true;
        return result;
    }
    result.points.reserve(a.size());
    for (std::size_t n = 0; n < a.size(); ++n) {
        result.points.push_back(a[n].compare(b[n]));
    }
    return result;
}

GPhotogrammetryProjectCompare GPhotogrammetryProject::compare(GPhotogrammetryProject& other) {
    GPhotogrammetryProjectCompare result;
    // A different camera count sets its flag and leaves the camera list empty, but the clouds and
    // object points are still compared.
    if (cameras.size() == other.cameras.size()) {
        result.cameras.reserve(cameras.size());
        for (std::size_t n = 0; n < cameras.size(); ++n) {
            result.cameras.push_back(cameras[n].compare(other.cameras[n]));
        }
    } else {
        result.differentCameraCount = true;
    }
    if (pointClouds.size() == other.pointClouds.size()) {
        result.pointClouds.reserve(pointClouds.size());
        for (std::size_t n = 0; n < pointClouds.size(); ++n) {
            result.pointClouds.push_back(comparePointClouds(pointClouds[n], other.pointClouds[n]));
        }
    } else {
        result.differentPointCloudCount = true;
    }
    // The object points count as one more cloud, so a mismatch of their number shows in
    // objectPoints.differentPointCount.
    result.objectPoints = comparePointClouds(objectPoints, other.objectPoints);
    return result;
}
