// The simulated scanner software behind the VXelements API: a backend that holds the state a test
// or a person sets (software running, scanning supported, the active probe or how reading it fails,
// the probe's pose, the tracker's referencing, the scan model), raises every event of the API on the
// threads its dispatch mode gives, records every API call with its thread, and fails any member on
// request. After DropConnection it is no longer connected, raises Disconnected once and refuses
// every later raise.
#pragma once

#include "platform/vxelements/ApiManager.h"
#include "sim/vxscanner/ApiDispatcher.h"
#include "sim/vxscanner/ScanModel.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tvx::sim {

// How reading the active probe goes.
enum class ProbeState { present, apiException, otherException, none };

// The plain events (no arguments) a raise can name.
enum class PlainEvent {
    trackerPoseChanged,
    activeProbeChanged,
    probesChanged,
    statusChanged,
    probePositionChanged,
    validateButtonClicked,
    validateButtonLongClicked,
    cancelButtonClicked,
    cancelButtonLongClicked,
    arrowUpButton,
    arrowDownButton,
    scanStarted,
    scanStopped,
    scanChanged,
};

struct ApiCall {
    std::string call;
    std::thread::id thread;
};

struct SavedStl {
    std::string path; // as the caller named it
    std::size_t triangles = 0;
    std::size_t size = 0; // bytes
};

class VXScanner : public VXelementsApi::IApiBackend,
                  public VXelementsApi::IVXelements,
                  public VXelementsApi::ITracker,
                  public VXelementsApi::IVXprobe,
                  public VXelementsApi::IVXscan {
public:
    explicit VXScanner(DispatchConfig dispatch = {});
    ~VXScanner() override;
    VXScanner(const VXScanner&) = delete;
    VXScanner& operator=(const VXScanner&) = delete;

    // State.
    void SetRunning(bool running);
    void SetScanningSupported(bool supported);
    void SetProbe(std::string name, float diameterMm);
    void SetProbeState(ProbeState state);
    void SetPose(VXelementsApi::Point3dFloat position, VXelementsApi::Point3dFloat direction);
    void SetReferencing(int mode, int referenceTargets, int observedTargets);
    // Null: no scan data.
    void SetModel(std::shared_ptr<const ScanModel> model);
    // The member (its name as in Calls, "Connect", "SaveTriangleModel", "Exit", ...) raises a
    // VXelementsException with the message from now on.
    void SetFault(const std::string& member, std::string message);
    void ClearFaults();

    // Raisers: false when refused (after DropConnection).
    bool Raise(PlainEvent event);
    // Sets the pose, then raises the position change.
    bool Move(VXelementsApi::Point3dFloat position, VXelementsApi::Point3dFloat direction);
    bool Measure(VXelementsApi::Point3dFloat position, VXelementsApi::Point3dFloat direction);
    // n probed points along x (k mm, k = 0..n-1), directions (0, 0, 1).
    bool MeasureMultiple(std::size_t n);
    // Sets the model, then raises the scan change.
    bool ChangeScan(std::shared_ptr<const ScanModel> model);
    // Not connected any more, then Disconnected; false when already dropped.
    bool DropConnection();

    // Threads: see ApiDispatcher.
    void HoldNextDispatch() { m_dispatcher.HoldNext(); }
    bool WaitHeld(Millis timeout) { return m_dispatcher.WaitHeld(timeout); }
    void ReleaseHold() { m_dispatcher.Release(); }
    bool WaitIdle(Millis timeout) { return m_dispatcher.WaitIdle(timeout); }

    // Observations.
    std::vector<ApiCall> Calls() const;
    std::vector<SavedStl> SavedFiles() const;
    bool ScanWindowShown() const;
    bool PointScanEnabled() const;
    int Exits() const;

    // IApiBackend.
    void Connect() override;
    bool IsConnected() override;
    VXelementsApi::IVXelements& GetVXelements() override;
    // IVXelements.
    VXelementsApi::ITracker& GetTracker() override;
    VXelementsApi::IVXprobe& GetVXprobe() override;
    VXelementsApi::IVXscan& GetVXscan() override;
    bool IsScanningSupported() override;
    void Exit() override;
    // ITracker.
    VXelementsApi::ReferencingMode GetReferencingMode() override;
    int GetReferenceTargetCount() override;
    int GetObservedReferenceTargetCount() override;
    // IVXprobe.
    std::shared_ptr<const VXelementsApi::IProbeInformation> GetActiveProbe() override;
    VXelementsApi::Point3dFloat GetCurrentProbePosition() override;
    VXelementsApi::Point3dFloat GetCurrentProbeDirection() override;
    // IVXscan.
    bool IsScanAvailable() override;
    void ResetScan() override;
    void ShowScanWindow(bool show) override;
    void SetPointScanEnabled(bool enabled) override;
    void SaveTriangleModel(const std::string& path, VXelementsApi::FileFormat format) override;
    std::shared_ptr<const VXelementsApi::ITriangleModel> GetTriangleModel() override;

private:
    // Records the call and raises its fault, if one is set; the lock is held afterwards.
    std::unique_lock<std::mutex> enter(const char* call);
    template <class... Args> bool raise(VXelementsApi::VXevent<Args...>& event, Args... args);
    bool refused();

    mutable std::mutex m_mutex;
    bool m_running = true;
    bool m_connected = false;
    bool m_dropped = false;
    bool m_scanningSupported = true;
    std::string m_probeName = "HP-6";
    float m_probeDiameter = 6.0f;
    ProbeState m_probeState = ProbeState::present;
    VXelementsApi::Point3dFloat m_position;
    VXelementsApi::Point3dFloat m_direction{0.0f, 0.0f, 1.0f};
    int m_referencingMode = 0;
    int m_referenceTargets = 0;
    int m_observedTargets = 0;
    std::shared_ptr<const ScanModel> m_model;
    std::map<std::string, std::string> m_faults;
    std::vector<ApiCall> m_calls;
    std::vector<SavedStl> m_saved;
    bool m_scanWindowShown = false;
    bool m_pointScanEnabled = false;
    int m_exits = 0;
    ApiDispatcher m_dispatcher; // last: its threads stop before the state goes
};

} // namespace tvx::sim
