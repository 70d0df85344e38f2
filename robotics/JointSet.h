// One named list of up to nine joint values.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

#include <array>

class GenVec;

class JointSet : public CObject {
    DECLARE_SERIAL(JointSet)

public:
    static constexpr int kCapacity = 9;

    JointSet() = default;
    JointSet(const JointSet& other);
    virtual JointSet& operator=(const JointSet& other);

    // A count below 0 or above the capacity is an archive error.
    void Serialize(CArchive& ar) override;
    void Get(GenVec& out) const;

    CString name;
    std::array<double, kCapacity> values{};
    int count = 6;
};
