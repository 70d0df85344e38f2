// An object point: label, coordinates, direction, ray count, offset and a 3 x 3 matrix.
#pragma once

#include "photogrammetry/GCompareResults.h"
#include "photogrammetry/KelvoExport.h"
#include "platform/vurav/ZMatrix.h"
#include "platform/vurav/ZSerializableVectorT.h"

#include <string>

// Keeps its values in public members that start at zero, beside an empty label, and adds archiving
// and comparison. It declares a move constructor but no move assignment, so assigning a temporary
// copies it.
class KELVO_EXPORT GObjectPoint : public ZSerializable {
public:
    GObjectPoint();
    GObjectPoint(double X, double Y, double Z);
    GObjectPoint(const GObjectPoint& other);
    GObjectPoint(GObjectPoint&& other) noexcept;
    GObjectPoint& operator=(const GObjectPoint& other);
    ~GObjectPoint() override;

    bool isModified() const override;
    std::string getClassName() const override;
    void serializeStore(ZArchive& node) const override;
    void serializeRestore(ZArchive& node) override;

    // Differences are this point minus other; unequal labels leave only differentLabel and label
    // set.
    GObjectPointCompare compare(GObjectPoint& other);

    std::string label;
    double X = 0, Y = 0, Z = 0, i = 0, j = 0, k = 0;
    int nRays = 0;
    double offset = 0;
    ZMatrix matrix{3, 3};
};

// Files that include this header link to the instantiations in GObjectPoint.cpp.
extern template class ZSerializableVectorT<GObjectPoint>;
extern template class ZSerializableVectorT<ZSerializableVectorT<GObjectPoint>>;
