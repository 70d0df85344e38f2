// A camera station: its 4 x 4 matrix, its image observations and the image file.
#pragma once

#include "photogrammetry/GCompareResults.h"
#include "photogrammetry/GImagePoint.h"
#include "photogrammetry/KelvoExport.h"
#include "platform/vurav/ZMatrix.h"

#include <string>

// Groups a matrix, a vector of image points and a file name as public members that can be copied,
// archived and compared together. Assigning a temporary copies it, as only move construction is
// declared.
class KELVO_EXPORT GStationParameters : public ZSerializable {
public:
    GStationParameters();
    GStationParameters(const GStationParameters& other);
    GStationParameters(GStationParameters&& other) noexcept;
    GStationParameters& operator=(const GStationParameters& other);
    ~GStationParameters() override;

    bool isModified() const override;
    std::string getClassName() const override;
    void serializeStore(ZArchive& node) const override;
    void serializeRestore(ZArchive& node) override;

    // Matrix differences are given even when the numbers of image points differ.
    GStationParametersCompare compare(GStationParameters& other);

    // Whether stations store their image observations.
    static bool serializeImageObs;

    // A caller may resize it; compare then gives NaN for the entries it lacks.
    ZMatrix matrix;
    ZSerializableVectorT<GImagePoint> imagePoints;
    std::string imageFile;
};

extern template class ZSerializableVectorT<GStationParameters>;
