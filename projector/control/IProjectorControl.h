// The projector library's control: finds projectors on a bus port, opens them and creates the
// library's models. Objects it hands out are released by their own Release.
#pragma once

#include "geometry/model/IObject3D.h"
#include "projector/control/DeviceRecord.h"
#include "projector/device/IProjector.h"

namespace Quorix::Device::Projector {
class IProjection;
} // namespace Quorix::Device::Projector

namespace Quorix::Device {

class IProjectorControl {
public:
    // Identifies count addresses from first on; stores the answering ones in records (when not null)
    // up to capacity and counts them all. 0 with last error 87 for a null port, count 0 or
    // first + count above 128.
    virtual BYTE Detect(BYTE first, BYTE count, Port::IPort* port, Projector::DeviceRecord* records,
                        DWORD capacity) = 0;
    virtual Projector::Calibration::IObject3D* CreateCalibrationObject() = 0;
    // Null with last error 87 for an address of 128 or above or a null port, 21 when no device answers.
    virtual IProjector* Open(BYTE address, Port::IPort* port) = 0;
    // An empty model bearing the name (null gives an empty name; longer names are cut at 255).
    virtual Geometry::Model::IObject3D* CreateObject3D(const WCHAR* name) = 0;
    virtual Projector::IProjection* CreateProjection() = 0;
    // The high 32 bits of the module's file version; the low 32 bits go to low when it is not null.
    // Both 0 without a version record.
    virtual DWORD GetVersion(DWORD* low) = 0;

protected:
    ~IProjectorControl() = default;
};

} // namespace Quorix::Device
