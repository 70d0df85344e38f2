// The load the flange carries: a mass at a centre of gravity in the flange frame.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/rudave/Vector.h"

class ManipulatorDeflection : public CObject {
    DECLARE_SERIAL(ManipulatorDeflection)

public:
    ManipulatorDeflection() = default;
    ManipulatorDeflection(const ManipulatorDeflection& other) : CObject() { *this = other; }
    // Mass and centre; the divisor stays.
    ManipulatorDeflection& operator=(const ManipulatorDeflection& other);
    bool operator==(const ManipulatorDeflection& o) const;
    bool operator!=(const ManipulatorDeflection& o) const { return !(*this == o); }

    void Serialize(CArchive& ar) override;
    void Clear();
    // The centre of gravity times the factor; the mass stays.
    void Scale(const double& factor) { centerOfGravity *= factor; }

    double mass = 0.0;
    Vector centerOfGravity;
    double deflectionDivisor = 100000.0; // never archived or copied
};
