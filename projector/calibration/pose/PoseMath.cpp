/*
 * Multiplies two matrices by transposing b first, so that each element is the dot product of a row
 * of a and a row of bt.
 */
#include "projector/calibration/pose/PoseMath.h"

namespace Quorix::Device::Projector {

Geometry::CMatrix3Dx3D Product(const Geometry::CMatrix3Dx3D& a, const Geometry::CMatrix3Dx3D& b) {
    const Geometry::CMatrix3Dx3D bt = b.transposed();
    const auto row = [&](int i) {
        return Geometry::CVector3D(Dot(a.row(i), bt.row(0)), Dot(a.row(i), bt.row(1)),
                                   Dot(a.row(i), bt.row(2)));
    };
    return {row(0), row(1), row(2)};
}

} // namespace Quorix::Device::Projector
