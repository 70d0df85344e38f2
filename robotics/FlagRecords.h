// Which offsets of a segment are calibration variables in one calibration mode.
#pragma once

#include "platform/mfc/CObject.h"

class DHFlags : public CObject {
    DECLARE_SERIAL(DHFlags)

public:
    DHFlags() = default;
    // The base is default-constructed and the flags then come from the defaulted assignment, so a
    // new flag needs no change here.
    DHFlags(const DHFlags& other) : CObject() { *this = other; }
    DHFlags& operator=(const DHFlags& other) = default;
    void Serialize(CArchive& ar) override;

    bool alpha = false;
    bool a = false;
    bool d = false;
    bool theta = false;
    // The last three flags came into the archive after the first four, fz at version 1 and fx and
    // fy at version 2.
    bool fz = false;
    bool fx = false;
    bool fy = false;
};

class HRFlags : public CObject {
    DECLARE_SERIAL(HRFlags)

public:
    HRFlags() = default;
    HRFlags(const HRFlags& other) : CObject() { *this = other; }
    HRFlags& operator=(const HRFlags& other) = default;
    void Serialize(CArchive& ar) override;

    bool alpha = false;
    bool beta = false;
    bool l = false;
    bool m = false;
    bool theta = false;
    bool fz = false;
};

// Holds ints where the other two records hold bools; they are archived as whole LONG values, so a
// value other than 0 or 1 survives a round trip.
class SixDOFFlags : public CObject {
    DECLARE_SERIAL(SixDOFFlags)

public:
    SixDOFFlags() = default;
    SixDOFFlags(const SixDOFFlags& other) : CObject() { *this = other; }
    SixDOFFlags& operator=(const SixDOFFlags& other) = default;
    void Serialize(CArchive& ar) override;
    void SetAll(bool value);
    void SetXYZOnly();

    int x = 0;
    int y = 0;
    int z = 0;
    int rx = 0;
    int ry = 0;
    int rz = 0;
};
