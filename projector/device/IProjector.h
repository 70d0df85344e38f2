// One opened KST projector, as the projector program and the library's dialogs see it. Every record
// handed out is a new copy that the caller frees through its Release.
#pragma once

#include "platform/quorix/QuorixPort.h"
#include "projector/records/IChecksumInfo.h"
#include "projector/records/IGeoCorrection.h"
#include "projector/records/IInfo.h"
#include "projector/records/ILinearizationTable.h"
#include "projector/records/IParameter.h"
#include "projector/records/IStateSpaceControl.h"
#include "projector/records/IStatus.h"
#include "projector/records/IStatusEx.h"
#include "projector/records/mainboard/IInfo.h"
#include "projector/records/remote/IStatus.h"
#include "projector/tracking/IPoint.h"

namespace Quorix::Device::Projector {
class ICalibration;
class ITrajectory;
namespace Calibration {
class IObject3D;
} // namespace Calibration
} // namespace Quorix::Device::Projector

namespace Quorix::Device {

class IProjector {
public:
    virtual Projector::ICalibration* CreateCalibration(Projector::Calibration::IObject3D* object) = 0;
    virtual Projector::ITrajectory* CreateTrajectory(BOOL olderEncoding, DWORD clipMode) = 0;
    virtual BYTE GetAddress() const = 0;
    virtual BOOL SaveMemoryBlockA(LPCWSTR path) = 0;
    virtual Projector::IChecksumInfo* GetChecksumInfo() = 0;
    virtual BOOL SaveMemoryBlockB(LPCWSTR path) = 0;
    virtual Projector::IGeoCorrection* GetGeoCorrection() = 0;
    // flag 0: identify the device first (null when that fails); else the cached identification.
    virtual Projector::IInfo* GetInfo(BOOL cached) = 0;
    // axis 0 PHI, else THETA.
    virtual Projector::ILinearizationTable* GetLinearizationTable(DWORD axis) = 0;
    virtual Projector::Mainboard::IInfo* GetMainboardInfo() = 0;
    virtual Projector::IParameter* GetParameter() = 0;
    virtual BOOL SaveParameterMemory(LPCWSTR path) = 0;
    virtual Port::IPort* GetPort() const = 0;
    virtual Projector::Remote::IStatus* GetRemoteStatus() = 0;
    virtual Projector::IStateSpaceControl* GetStateSpaceControl(DWORD axis) = 0;
    virtual Projector::IStatus* GetStatus() = 0;
    virtual Projector::IStatusEx* GetStatusEx() = 0;
    virtual Projector::Tracking::IPoint* GetTrackingPoint() = 0;
    // A target mark (circle and cross) at device angles (phi, theta) of the given radius, all in
    // degrees, in the colour word 0xIIRRGGBB, with an optional label turned by rotation degrees.
    virtual BOOL ProjectText(float phi, float theta, float radius, DWORD colour, const char* text,
                             float rotation) = 0;
    virtual BOOL Project(Projector::ITrajectory* trajectory, DWORD timing) = 0;
    virtual void Release() = 0;
    virtual BOOL Reset() = 0;
    // The watchdog time-out in ms (below 0x1000000); 0 switches the watchdog off.
    virtual BOOL WriteControlValue(DWORD value) = 0;
    virtual BOOL UpdateFirmware(LPCWSTR path) = 0;
    virtual BOOL SetParameter(Projector::IParameter* parameter) = 0;
    virtual BOOL StartTracking(Projector::Tracking::IPoint* point) = 0;
    virtual BOOL Stop() = 0;

protected:
    virtual ~IProjector() = default;
};

} // namespace Quorix::Device
