// The projector library's one control object: its module (entry point, version record) and the
// IProjectorControl that OpenProjectorControl hands out.
#pragma once

#include "geometry/system/CExecutable.h"
#include "projector/control/IProjectorControl.h"

namespace Quorix::Device::Projector {

class CControl final : public System::CExecutable, public IProjectorControl {
public:
    BYTE Detect(BYTE first, BYTE count, Port::IPort* port, DeviceRecord* records, DWORD capacity) override;
    Calibration::IObject3D* CreateCalibrationObject() override;
    IProjector* Open(BYTE address, Port::IPort* port) override;
    Geometry::Model::IObject3D* CreateObject3D(const WCHAR* name) override;
    IProjection* CreateProjection() override;
    DWORD GetVersion(DWORD* low) override;
};

} // namespace Quorix::Device::Projector
