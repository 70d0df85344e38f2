// A projector for tests that records every call with its arguments, in order, and answers from a
// script: the tracking records GetTrackingPoint hands out in turn (a new unmeasured one when the
// script is empty), and the results of StartTracking and ProjectText. Everything else answers
// "none".
#pragma once

#include "projector/device/IProjector.h"
#include "projector/tracking/CPoint.h"

#include <deque>
#include <string>
#include <vector>

namespace Quorix::Device::Testing {

class RecordingProjector final : public IProjector {
public:
    RecordingProjector() = default;
    ~RecordingProjector() override = default;
    RecordingProjector(const RecordingProjector&) = delete;
    RecordingProjector& operator=(const RecordingProjector&) = delete;

    // The calls so far, each as its name and arguments ("ProjectText 1.5 -2 0.5 0x0F00FF00 \"P1\" 90").
    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    void ScriptTrackingPoint(const Projector::Tracking::CPoint& point) { m_points.push_back(point); }
    void SetResults(BOOL startTracking, BOOL projectText) {
        m_startTracking = startTracking;
        m_projectText = projectText;
    }

    Projector::ICalibration* CreateCalibration(Projector::Calibration::IObject3D*) override;
    Projector::ITrajectory* CreateTrajectory(BOOL, DWORD) override;
    BYTE GetAddress() const override { return 1; }
    BOOL SaveMemoryBlockA(LPCWSTR) override;
    Projector::IChecksumInfo* GetChecksumInfo() override;
    BOOL SaveMemoryBlockB(LPCWSTR) override;
    Projector::IGeoCorrection* GetGeoCorrection() override;
    Projector::IInfo* GetInfo(BOOL cached) override;
    Projector::ILinearizationTable* GetLinearizationTable(DWORD) override;
    Projector::Mainboard::IInfo* GetMainboardInfo() override;
    Projector::IParameter* GetParameter() override;
    BOOL SaveParameterMemory(LPCWSTR) override;
    Port::IPort* GetPort() const override { return nullptr; }
    Projector::Remote::IStatus* GetRemoteStatus() override;
    Projector::IStateSpaceControl* GetStateSpaceControl(DWORD) override;
    Projector::IStatus* GetStatus() override;
    Projector::IStatusEx* GetStatusEx() override;
    Projector::Tracking::IPoint* GetTrackingPoint() override;
    BOOL ProjectText(float phi, float theta, float radius, DWORD colour, const char* text,
                     float rotation) override;
    BOOL Project(Projector::ITrajectory*, DWORD) override;
    // Tests own the recorder; Release is recorded only.
    void Release() override { record("Release"); }
    BOOL Reset() override;
    BOOL WriteControlValue(DWORD) override;
    BOOL UpdateFirmware(LPCWSTR) override;
    BOOL SetParameter(Projector::IParameter*) override;
    BOOL StartTracking(Projector::Tracking::IPoint* point) override;
    BOOL Stop() override;

private:
    void record(std::string call) { m_calls.push_back(std::move(call)); }

    std::vector<std::string> m_calls;
    std::deque<Projector::Tracking::CPoint> m_points;
    BOOL m_startTracking = TRUE;
    BOOL m_projectText = TRUE;
};

} // namespace Quorix::Device::Testing
