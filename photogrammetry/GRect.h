// A labelled rectangle; stored with "height" before "width".
#pragma once

#include "photogrammetry/KelvoExport.h"
#include "platform/vurav/ZSerializable.h"

#include <string>

// Holds a label and four doubles that start at zero, and overrides the archive interface of
// ZSerializable. The declaration order here has no effect on the stored order, which a table in
// GRect.cpp sets.
class KELVO_EXPORT GRect : public ZSerializable {
public:
    GRect();
    GRect(const GRect& other);
    GRect& operator=(const GRect& other);
    ~GRect() override;

    bool isModified() const override;
    std::string getClassName() const override;
    void serializeStore(ZArchive& node) const override;
    void serializeRestore(ZArchive& node) override;

    std::string label;
    double x = 0, y = 0, width = 0, height = 0;
};
