// Vectors and numbers passed as pointers through the entity interfaces: a null pointer leaves the
// value untouched (Set) or unwritten (Get).
#pragma once

#include "geometry/math/CVector3D.h"

namespace Geometry::Model::detail {

inline CVector3D vectorOr(const double* in, const CVector3D& fallback) {
    return in != nullptr ? CVector3D(in[0], in[1], in[2]) : fallback;
}

inline void readInto(CVector3D& value, const double* in) {
    value = vectorOr(in, value);
}

inline void readInto(double& value, const double* in) {
    if (in != nullptr) {
        value = *in;
    }
}

inline void writeTo(const CVector3D& value, double* out) {
    if (out != nullptr) {
        out[0] = value.x;
        out[1] = value.y;
        out[2] = value.z;
    }
}

inline void writeTo(double value, double* out) {
    if (out != nullptr) {
        *out = value;
    }
}

} // namespace Geometry::Model::detail
