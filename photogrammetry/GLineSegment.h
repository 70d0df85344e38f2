// A line segment from (x1, y1) to (x2, y2).
#pragma once

#include "photogrammetry/KelvoExport.h"
#include "platform/vurav/ZSerializable.h"

#include <string>

// Keeps both end points in public doubles that start at zero, and overrides the archive interface
// of ZSerializable so that a segment can be written to a node and read back.
class KELVO_EXPORT GLineSegment : public ZSerializable {
public:
    GLineSegment();
    GLineSegment(const GLineSegment& other);
    GLineSegment& operator=(const GLineSegment& other);
    ~GLineSegment() override;

    bool isModified() const override;
    std::string getClassName() const override;
    void serializeStore(ZArchive& node) const override;
    void serializeRestore(ZArchive& node) override;

    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
