// The scanner API's object tree: the root IVXelements with its tracker, probe and scan objects, as
// far as the program uses them. Properties are getters and setters; events are members with
// AddEvent and RemoveEvent (VXevent.h). A backend implements the abstract members (ApiManager.h);
// every member may raise VXelementsException.
#pragma once

#include "platform/vxelements/ApiTypes.h"
#include "platform/vxelements/VXevent.h"

#include <memory>
#include <string>

namespace VXelementsApi {

using VXeventHandler = std::function<void()>;
using VXeventInvoker = VXeventInvokerOf<>;
using SingleProbingMeasurementEventHandler = std::function<void(Point3dFloat, Point3dFloat, MeasureMode)>;
using SingleProbingMeasurementEventInvoker = VXeventInvokerOf<Point3dFloat, Point3dFloat, MeasureMode>;
using MultipleProbingMeasurementsEventHandler =
    std::function<void(std::shared_ptr<const FloatArray>, std::shared_ptr<const FloatArray>, MeasureMode)>;
using MultipleProbingMeasurementsEventInvoker =
    VXeventInvokerOf<std::shared_ptr<const FloatArray>, std::shared_ptr<const FloatArray>, MeasureMode>;

class IProbeInformation {
public:
    virtual ~IProbeInformation() = default;
    virtual std::string GetName() const = 0;
    // Millimetres.
    virtual float GetDiameter() const = 0;
};

// A snapshot of the scan's mesh: it never changes after it was handed out.
class ITriangleModel {
public:
    virtual ~ITriangleModel() = default;
    // The vertices, n rows by 3 columns, millimetres.
    virtual std::shared_ptr<const FloatArray> GetVertex() const = 0;
};

class ITracker {
public:
    virtual ~ITracker() = default;
    virtual ReferencingMode GetReferencingMode() = 0;
    virtual int GetReferenceTargetCount() = 0;
    virtual int GetObservedReferenceTargetCount() = 0;

    VXevent<> TrackerPoseChangedEvent;
};

class IVXprobe {
public:
    virtual ~IVXprobe() = default;
    // Null when no probe is active.
    virtual std::shared_ptr<const IProbeInformation> GetActiveProbe() = 0;
    virtual Point3dFloat GetCurrentProbePosition() = 0;
    virtual Point3dFloat GetCurrentProbeDirection() = 0;

    VXevent<> ActiveProbeChangedEvent;
    VXevent<> ProbesChangedEvent;
    VXevent<> StatusChangedEvent;
    VXevent<> ProbePositionChangedEvent;
    VXevent<> ValidateButtonClickedEvent;
    VXevent<> ValidateButtonLongClickedEvent;
    VXevent<> CancelButtonClickedEvent;
    VXevent<> CancelButtonLongClickedEvent;
    VXevent<> ArrowUpButtonEvent;
    VXevent<> ArrowDownButtonEvent;
    VXevent<Point3dFloat, Point3dFloat, MeasureMode> SingleProbingMeasurementEvent;
    VXevent<std::shared_ptr<const FloatArray>, std::shared_ptr<const FloatArray>, MeasureMode>
        MultipleProbingMeasurementsEvent;
};

class IVXscan {
public:
    virtual ~IVXscan() = default;
    // The project holds scan data.
    virtual bool IsScanAvailable() = 0;
    virtual void ResetScan() = 0;
    virtual void ShowScanWindow(bool show) = 0;
    virtual void SetPointScanEnabled(bool enabled) = 0;
    virtual void SaveTriangleModel(const std::string& path, FileFormat format) = 0;
    virtual std::shared_ptr<const ITriangleModel> GetTriangleModel() = 0;

    VXevent<> ScanStartedEvent;
    VXevent<> ScanStoppedEvent;
    VXevent<> ScanChangedEvent;
};

class IVXelements {
public:
    virtual ~IVXelements() = default;
    virtual ITracker& GetTracker() = 0;
    virtual IVXprobe& GetVXprobe() = 0;
    virtual IVXscan& GetVXscan() = 0;
    virtual bool IsScanningSupported() = 0;
    virtual void Exit() = 0;
};

} // namespace VXelementsApi
