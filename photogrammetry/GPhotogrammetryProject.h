// A photogrammetry project: cameras, object points, point clouds and a transformation.
#pragma once

#include "photogrammetry/GCameraParameters.h"
#include "photogrammetry/GCompareResults.h"
#include "photogrammetry/GObjectPoint.h"
#include "photogrammetry/KelvoExport.h"
#include "platform/vurav/ZMatrix.h"

#include <string>

class KELVO_EXPORT GPhotogrammetryProject : public ZSerializable {
public:
    // The transformation's inherited name string is "dream".
    GPhotogrammetryProject();
    GPhotogrammetryProject(const GPhotogrammetryProject& other);
    GPhotogrammetryProject(GPhotogrammetryProject&& other) noexcept;
    // Copies the vectors with their ZSerializable parts, and of the transformation only its values.
    GPhotogrammetryProject& operator=(const GPhotogrammetryProject& other);
    ~GPhotogrammetryProject() override;

    bool isModified() const override;
    std::string getClassName() const override;
    void serializeStore(ZArchive& node) const override;
    // Empties the cameras and object points first; point clouds stay unless the node holds some.
    void serializeRestore(ZArchive& node) override;

    GPointCloudCompare comparePointClouds(ZSerializableVectorT<GObjectPoint>& a,
                                          ZSerializableVectorT<GObjectPoint>& b);
    GPhotogrammetryProjectCompare compare(GPhotogrammetryProject& other);

    ZSerializableVectorT<GCameraParameters> cameras;
    ZSerializableVectorT<GObjectPoint> objectPoints;
    ZSerializableVectorT<ZSerializableVectorT<GObjectPoint>> pointClouds;
    ZTransformationMatrix transformation;
};
