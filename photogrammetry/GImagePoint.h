// An image observation: a labelled point in an image with its residuals vx, vy.
#pragma once

#include "photogrammetry/GCompareResults.h"
#include "photogrammetry/KelvoExport.h"
#include "platform/vurav/ZSerializableVectorT.h"

#include <string>

class KELVO_EXPORT GImagePoint : public ZSerializable {
public:
    GImagePoint();
    GImagePoint(double x, double y);
    GImagePoint(const std::string& label, double x, double y);
    GImagePoint(const GImagePoint& other);
    GImagePoint(GImagePoint&& other) noexcept;
    // Copies label, x, y, vx and vy; the ZSerializable part stays.
    GImagePoint& operator=(const GImagePoint& other);
    ~GImagePoint() override;

    bool isModified() const override;
    std::string getClassName() const override;
    void serializeStore(ZArchive& node) const override;
    void serializeRestore(ZArchive& node) override;

    GImagePointCompare compare(GImagePoint& other);

    std::string label;
    double x = 0, y = 0, vx = 0, vy = 0;
};

extern template class ZSerializableVectorT<GImagePoint>;
