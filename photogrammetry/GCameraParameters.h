// A camera: its stations, the terms of its camera model, image size, pixel size and label.
#pragma once

#include "photogrammetry/GCompareResults.h"
#include "photogrammetry/GStationParameters.h"
#include "photogrammetry/KelvoExport.h"

#include <string>

class KELVO_EXPORT GCameraParameters : public ZSerializable {
public:
    GCameraParameters();
    GCameraParameters(const GCameraParameters& other);
    GCameraParameters(GCameraParameters&& other) noexcept;
    GCameraParameters& operator=(const GCameraParameters& other);
    ~GCameraParameters() override;

    bool isModified() const override;
    std::string getClassName() const override;
    void serializeStore(ZArchive& node) const override;
    void serializeRestore(ZArchive& node) override;

    GCameraParametersCompare compare(GCameraParameters& other);

    ZSerializableVectorT<GStationParameters> stations;
    // Principal distance, principal point, radial, decentring and affinity terms.
    double c = 0, xp = 0, yp = 0, K1 = 0, K2 = 0, K3 = 0, P1 = 0, P2 = 0, B1 = 0, B2 = 0;
    int imageWidth = 0, imageHeight = 0;
    double pixelSize = 0;
    std::string label;
};

extern template class ZSerializableVectorT<GCameraParameters>;
