/*
 * Turns each call into one line of text and then gives a fixed or scripted answer, without any
 * device behind it. The line is recorded before the answer is chosen, so refused calls appear in
 * the log too. Tracking points come from a queue that empties as they are fetched, while the
 * results for text and tracking stay the same until they are set again. Most other calls record
 * just their name and report failure or no object.
 */
#include "projector/testing/RecordingProjector.h"

#include <cstdio>

namespace Quorix::Device::Testing {
namespace {

// Six significant digits without trailing zeros: 90.0 becomes "90", and 1234567 becomes
// "1.23457e+06". Values that differ only beyond that look equal in the log. The longest such text
// fits well within the buffer.
std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

} // namespace

Projector::ICalibration* RecordingProjector::CreateCalibration(Projector::Calibration::IObject3D*) {
    record("CreateCalibration");
    return nullptr;
}

Projector::ITrajectory* RecordingProjector::CreateTrajectory(BOOL, DWORD) {
    record("CreateTrajectory");
    return nullptr;
}

BOOL RecordingProjector::SaveMemoryBlockA(LPCWSTR) {
    record("SaveMemoryBlockA");
    return FALSE;
}

Projector::IChecksumInfo* RecordingProjector::GetChecksumInfo() {
    record("GetChecksumInfo");
    return nullptr;
}

BOOL RecordingProjector::SaveMemoryBlockB(LPCWSTR) {
    record("SaveMemoryBlockB");
    return FALSE;
}

Projector::IGeoCorrection* RecordingProjector::GetGeoCorrection() {
    record("GetGeoCorrection");
    return nullptr;
}

Projector::IInfo* RecordingProjector::GetInfo(BOOL cached) {
    // The flag is logged as a number, so TRUE gives "GetInfo 1".
    record("GetInfo " + number(cached));
    return nullptr;
}

Projector::ILinearizationTable* RecordingProjector::GetLinearizationTable(DWORD) {
    record("GetLinearizationTable");
    return nullptr;
}

Projector::Mainboard::IInfo* RecordingProjector::GetMainboardInfo() {
    record("GetMainboardInfo");
    return nullptr;
}

Projector::IParameter* RecordingProjector::GetParameter() {
    record("GetParameter");
    return nullptr;
}

BOOL RecordingProjector::SaveParameterMemory(LPCWSTR) {
    record("SaveParameterMemory");
    return FALSE;
}

Projector::Remote::IStatus* RecordingProjector::GetRemoteStatus() {
    record("GetRemoteStatus");
    return nullptr;
}

Projector::IStateSpaceControl* RecordingProjector::GetStateSpaceControl(DWORD) {
    record("GetStateSpaceControl");
    return nullptr;
}

Projector::IStatus* RecordingProjector::GetStatus() {
    record("GetStatus");
    return nullptr;
}

Projector::IStatusEx* RecordingProjector::GetStatusEx() {
    record("GetStatusEx");
    return nullptr;
}

// Hands out a new object on each call, and the caller must end it with Release, which deletes it.
Projector::Tracking::IPoint* RecordingProjector::GetTrackingPoint() {
    record("GetTrackingPoint");
    if (m_points.empty()) {
        return new Projector::Tracking::CPoint();
    }
    // The copy is made before pop_front, which destroys the queued point.
    auto* point = new Projector::Tracking::CPoint(m_points.front());
    m_points.pop_front();
    return point;
}

BOOL RecordingProjector::ProjectText(float phi, float theta, float radius, DWORD colour, const char* text,
                                     float rotation) {
    // The prefix, 8 digits and the terminator take 11 of the 16 characters. The cast matches the
    // argument to the type that %X expects.
    char word[16];
    std::snprintf(word, sizeof word, "0x%08X", static_cast<unsigned>(colour));
    // A null text is logged as an empty pair of quotes, just like an empty one; appending the null
    // pointer itself would be undefined.
    record("ProjectText " + number(phi) + " " + number(theta) + " " + number(radius) + " " + word + " \"" +
           (text != nullptr ? text : "") + "\" " + number(rotation));
    return m_projectText;
}

BOOL RecordingProjector::Project(Projector::ITrajectory*, DWORD) {
    record("Project");
    return FALSE;
}

BOOL RecordingProjector::Reset() {
    record("Reset");
    return FALSE;
}

BOOL RecordingProjector::WriteControlValue(DWORD) {
    record("WriteControlValue");
    return FALSE;
}

BOOL RecordingProjector::UpdateFirmware(LPCWSTR) {
    record("UpdateFirmware");
    return FALSE;
}

BOOL RecordingProjector::SetParameter(Projector::IParameter*) {
    record("SetParameter");
    return FALSE;
}

BOOL RecordingProjector::StartTracking(Projector::Tracking::IPoint* point) {
    // A null point is refused whatever result was scripted, and the log tells it apart from a real
    // start.
    if (point == nullptr) {
        record("StartTracking null");
        return FALSE;
    }
    // Logs what the point's getters return at this moment, so later changes to the point do not
    // alter the entry. The colour is decimal here, not hexadecimal as in ProjectText.
    record("StartTracking phi " + number(point->GetPhi()) + " theta " + number(point->GetTheta()) +
           " radius " + number(point->GetSearchRadius()) + " timeout " + number(point->GetTimeout()) +
           " colour " + number(point->GetColor()) + " intensity " + number(point->GetIntensity()));
    return m_startTracking;
}

BOOL RecordingProjector::Stop() {
    record("Stop");
    // Succeeds regardless of the scripted results.
    return TRUE;
}

} // namespace Quorix::Device::Testing
