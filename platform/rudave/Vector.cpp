/*
 * Measures, compares, prints and archives 3D vectors. Length is the root of the vector's dot
 * product with itself, and Normalize and AngleBetween build on it.
 */
#include "platform/rudave/Vector.h"

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/Angles.h"

#include <bit>
#include <cmath>

double Vector::Length() const {
    return std::sqrt(Dot(*this));
}

void Vector::Normalize() {
    const double length = Length();
    if (length > 0.0) {
        *this *= 1.0 / length;
    }
}

bool Vector::operator==(const Vector& o) const {
    // With a tolerance, equality does not carry over: x values 0, 0.8e-9 and 1.6e-9 match their
    // neighbours, but the first and last differ.
    constexpr double kTolerance = 1e-9;
    return std::fabs(x - o.x) <= kTolerance && std::fabs(y - o.y) <= kTolerance &&
           std::fabs(z - o.z) <= kTolerance;
}

double Vector::AngleBetween(const Vector& o) const {
    // Both values carry the product of the two lengths, which cancels in atan2, so neither vector
    // need be normalised. (1, 0, 0) and (0, 2, 0) give 2 and 0, hence 90 degrees.
    const double sine = Cross(o).Length();
    const double cosine = Dot(o);
    if (sine == 0.0 && cosine == 0.0) {
        return 0.0;
    }
    return std::atan2(sine, cosine) * rudave::kRadToDeg;
}

void Vector::GetAsStrings(CStringArray& out, bool) const {
    for (const double value : {x, y, z}) {
        CString text;
        text.Format("%f", value);
        out.Add(text);
    }
}

void Vector::Serialize(CArchive& ar) {
    // Three little-endian doubles, as the archive writes each (this machine is little-endian).
    static_assert(std::endian::native == std::endian::little);
    if (ar.IsStoring()) {
        const double xyz[3] = {x, y, z};
        ar.Write(xyz, sizeof xyz);
    } else {
        // Read into a local array first, so the members change only after ReadExact has returned.
        double xyz[3];
        ar.ReadExact(xyz, sizeof xyz);
        x = xyz[0];
        y = xyz[1];
        z = xyz[2];
    }
}
