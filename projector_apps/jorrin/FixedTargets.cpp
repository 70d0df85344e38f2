/*
 * Makes a calibration object through the projector control and adds four fixed targets, the
 * corners of an 800 by 1800 rectangle lying at depth 2000.
 */
#include "projector_apps/jorrin/FixedTargets.h"

#include "projector/calibration/IObject3D.h"

namespace Jorrin {

Quorix::Device::Projector::Calibration::IObject3D*
CreateFixedTargets(Quorix::Device::IProjectorControl& control) {
    struct Target {
        const WCHAR* name;
        double x, y, z;
    };
    static constexpr Target kTargets[] = {
        {u"1", 200, 200, 2000}, {u"2", 200, 2000, 2000}, {u"3", 1000, 200, 2000}, {u"4", 1000, 2000, 2000}};
    Quorix::Device::Projector::Calibration::IObject3D* object = control.CreateCalibrationObject();
    // Nothing is added without an object; the caller has to test for null as well.
    if (object == nullptr) {
        return nullptr;
    }
    for (const Target& target : kTargets) {
        object->AddTarget(target.name, target.x, target.y, target.z);
    }
    return object;
}

} // namespace Jorrin
