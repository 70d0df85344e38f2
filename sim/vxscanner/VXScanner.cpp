/*
 * API members and test-side setters work on one set of fields under m_mutex. An API member goes in
 * through enter(), which logs the call and throws a configured fault before the member touches any
 * state; setters and observers lock directly and leave no log entry. A raiser checks the drop
 * flag, changes state where it has some to change, then submits a job that takes the handlers'
 * snapshot, passes the hold point and invokes them. Jobs are submitted with m_mutex released, so a
 * handler can call back into the scanner even when it runs on the raising thread.
 */
#include "sim/vxscanner/VXScanner.h"

#include "platform/vxelements/VXelementsException.h"
#include "platform/win32/DrivePath.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tvx::sim {
namespace {

using VXelementsApi::VXelementsException;

// Holds its own copy of the name and diameter, so a caller that keeps the pointer still sees the
// probe as it was when read, whatever SetProbe does later.
class ProbeInformation : public VXelementsApi::IProbeInformation {
public:
    ProbeInformation(std::string name, float diameter) : m_name(std::move(name)), m_diameter(diameter) {}
    std::string GetName() const override { return m_name; }
    float GetDiameter() const override { return m_diameter; }

private:
    std::string m_name;
    float m_diameter;
};

} // namespace

VXScanner::VXScanner(DispatchConfig dispatch) : m_dispatcher(dispatch) {}

VXScanner::~VXScanner() = default;

// The call is logged before the fault lookup, so a failing call shows in Calls() too. A throw
// releases the lock during unwinding; otherwise the caller receives it and must keep it in a named
// variable for as long as it uses the fields. The mutex is not recursive: a member that holds this
// lock must not call another member or a setter.
std::unique_lock<std::mutex> VXScanner::enter(const char* call) {
    std::unique_lock lock(m_mutex);
    m_calls.push_back({call, std::this_thread::get_id()});
    if (const auto fault = m_faults.find(call); fault != m_faults.end()) {
        throw VXelementsException(fault->second);
    }
    return lock;
}

void VXScanner::SetRunning(bool running) {
    const std::lock_guard lock(m_mutex);
    m_running = running;
}

void VXScanner::SetScanningSupported(bool supported) {
    const std::lock_guard lock(m_mutex);
    m_scanningSupported = supported;
}

// Also returns the state to present, so a failure has to be set afterwards: SetProbe then
// SetProbeState(none) reads as null, the reverse order reads as the probe.
void VXScanner::SetProbe(std::string name, float diameterMm) {
    const std::lock_guard lock(m_mutex);
    m_probeName = std::move(name);
    m_probeDiameter = diameterMm;
    m_probeState = ProbeState::present;
}

void VXScanner::SetProbeState(ProbeState state) {
    const std::lock_guard lock(m_mutex);
    m_probeState = state;
}

void VXScanner::SetPose(VXelementsApi::Point3dFloat position, VXelementsApi::Point3dFloat direction) {
    const std::lock_guard lock(m_mutex);
    m_position = position;
    m_direction = direction;
}

void VXScanner::SetReferencing(int mode, int referenceTargets, int observedTargets) {
    const std::lock_guard lock(m_mutex);
    m_referencingMode = mode;
    m_referenceTargets = referenceTargets;
    m_observedTargets = observedTargets;
}

void VXScanner::SetModel(std::shared_ptr<const ScanModel> model) {
    const std::lock_guard lock(m_mutex);
    m_model = std::move(model);
}

// The name must equal the string its member passes to enter(), such as "VXelements" for
// GetVXelements or "PointScanEnabled" for SetPointScanEnabled; any other name is stored without
// effect. A second fault for the same name replaces the message.
void VXScanner::SetFault(const std::string& member, std::string message) {
    const std::lock_guard lock(m_mutex);
    m_faults[member] = std::move(message);
}

void VXScanner::ClearFaults() {
    const std::lock_guard lock(m_mutex);
    m_faults.clear();
}

bool VXScanner::refused() {
    const std::lock_guard lock(m_mutex);
    return m_dropped;
}

// The job takes the event's snapshot on the API thread, may be held there, then calls the handlers.
template <class... Args> bool VXScanner::raise(VXelementsApi::VXevent<Args...>& event, Args... args) {
    if (refused()) {
        return false;
    }
    // The arguments are copied because the job may run after raise() has returned. The event is
    // captured by reference and must outlive the job; for the scanner's own events this holds
    // because m_dispatcher is the last member and is destroyed first.
    m_dispatcher.Submit([this, &event, args...] {
        const auto snapshot = event.Take();
        m_dispatcher.HoldPoint();
        VXelementsApi::VXevent<Args...>::InvokeAll(snapshot, args...);
    });
    return true;
}

bool VXScanner::Raise(PlainEvent which) {
    // Indexed by the enumerator's value, so the order must match PlainEvent entry for entry:
    // scanChanged is 13 and finds ScanChangedEvent in the fourteenth place. A new enumerator needs
    // its event at the same position.
    VXelementsApi::VXevent<>* const events[] = {
        &TrackerPoseChangedEvent,
        &ActiveProbeChangedEvent,
        &ProbesChangedEvent,
        &StatusChangedEvent,
        &ProbePositionChangedEvent,
        &ValidateButtonClickedEvent,
        &ValidateButtonLongClickedEvent,
        &CancelButtonClickedEvent,
        &CancelButtonLongClickedEvent,
        &ArrowUpButtonEvent,
        &ArrowDownButtonEvent,
        &ScanStartedEvent,
        &ScanStoppedEvent,
        &ScanChangedEvent,
    };
    return raise(*events[static_cast<std::size_t>(which)]);
}

bool VXScanner::Move(VXelementsApi::Point3dFloat position, VXelementsApi::Point3dFloat direction) {
    // Checked before SetPose so that a refused move leaves the last pose as it was. The pose is
    // stored before the raise, so a handler that reads CurrentProbePosition gets the new one.
    if (refused()) {
        return false;
    }
    SetPose(position, direction);
    return raise(ProbePositionChangedEvent);
}

bool VXScanner::Measure(VXelementsApi::Point3dFloat position, VXelementsApi::Point3dFloat direction) {
    // The pose travels only as event arguments; CurrentProbePosition keeps what SetPose or Move
    // last stored.
    return raise(SingleProbingMeasurementEvent, position, direction, VXelementsApi::MeasureMode::Single);
}

bool VXScanner::MeasureMultiple(std::size_t n) {
    // Both arrays are flat, row after row: n = 2 gives positions 0,0,0,1,0,0 and directions
    // 0,0,1,0,0,1. With n = 0 the event is still raised, with arrays of no rows.
    std::vector<float> positions, directions;
    for (std::size_t k = 0; k < n; ++k) {
        positions.insert(positions.end(), {static_cast<float>(k), 0.0f, 0.0f});
        directions.insert(directions.end(), {0.0f, 0.0f, 1.0f});
    }
    return raise(MultipleProbingMeasurementsEvent,
                 std::make_shared<const VXelementsApi::FloatArray>(n, 3, std::move(positions)),
                 std::make_shared<const VXelementsApi::FloatArray>(n, 3, std::move(directions)),
                 VXelementsApi::MeasureMode::Multiple);
}

bool VXScanner::ChangeScan(std::shared_ptr<const ScanModel> model) {
    if (refused()) {
        return false;
    }
    SetModel(std::move(model));
    return raise(ScanChangedEvent);
}

bool VXScanner::DropConnection() {
    {
        // Test and change happen under one lock, so of several simultaneous calls exactly one goes
        // on to raise the event. The scope ends before Submit because a handler run inline may
        // call IsConnected, which takes the same mutex.
        const std::lock_guard lock(m_mutex);
        if (m_dropped) {
            return false;
        }
        m_connected = false;
        m_dropped = true;
    }
    VXelementsApi::VXevent<>& disconnected = VXelementsApi::ApiManager::Disconnected();
    // Submitted directly, since raise() refuses once m_dropped is set. Nothing clears that flag,
    // so Connect keeps failing even after SetRunning(true).
    m_dispatcher.Submit([this, &disconnected] {
        const auto snapshot = disconnected.Take();
        m_dispatcher.HoldPoint();
        VXelementsApi::VXevent<>::InvokeAll(snapshot);
    });
    return true;
}

std::vector<ApiCall> VXScanner::Calls() const {
    const std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<SavedStl> VXScanner::SavedFiles() const {
    const std::lock_guard lock(m_mutex);
    return m_saved;
}

bool VXScanner::ScanWindowShown() const {
    const std::lock_guard lock(m_mutex);
    return m_scanWindowShown;
}

bool VXScanner::PointScanEnabled() const {
    const std::lock_guard lock(m_mutex);
    return m_pointScanEnabled;
}

int VXScanner::Exits() const {
    const std::lock_guard lock(m_mutex);
    return m_exits;
}

void VXScanner::Connect() {
    const auto lock = enter("Connect");
    if (!m_running || m_dropped) {
        throw VXelementsException("VXelements is not running.");
    }
    m_connected = true;
}

bool VXScanner::IsConnected() {
    const auto lock = enter("IsConnected");
    return m_connected;
}

VXelementsApi::IVXelements& VXScanner::GetVXelements() {
    // The lock covers only the log entry and the fault check. Each step of a call chain is logged
    // by itself: GetVXelements().GetVXprobe() adds "VXelements" and then "VXprobe".
    const auto lock = enter("VXelements");
    return *this;
}

VXelementsApi::ITracker& VXScanner::GetTracker() {
    const auto lock = enter("Tracker");
    return *this;
}

VXelementsApi::IVXprobe& VXScanner::GetVXprobe() {
    const auto lock = enter("VXprobe");
    return *this;
}

VXelementsApi::IVXscan& VXScanner::GetVXscan() {
    const auto lock = enter("VXscan");
    return *this;
}

bool VXScanner::IsScanningSupported() {
    const auto lock = enter("IsScanningSupported");
    return m_scanningSupported;
}

void VXScanner::Exit() {
    const auto lock = enter("Exit");
    // Counts each call, connected or not. Unlike DropConnection this leaves m_dropped alone and
    // raises nothing, so a later Connect can succeed.
    ++m_exits;
    m_connected = false;
}

VXelementsApi::ReferencingMode VXScanner::GetReferencingMode() {
    const auto lock = enter("ReferencingMode");
    return static_cast<VXelementsApi::ReferencingMode>(m_referencingMode);
}

int VXScanner::GetReferenceTargetCount() {
    const auto lock = enter("ReferenceTargetCount");
    return m_referenceTargets;
}

int VXScanner::GetObservedReferenceTargetCount() {
    const auto lock = enter("ObservedReferenceTargetCount");
    return m_observedTargets;
}

std::shared_ptr<const VXelementsApi::IProbeInformation> VXScanner::GetActiveProbe() {
    const auto lock = enter("ActiveProbe");
    switch (m_probeState) {
    case ProbeState::present:
        return std::make_shared<const ProbeInformation>(m_probeName, m_probeDiameter);
    case ProbeState::apiException:
        throw VXelementsException("No active probe.");
    case ProbeState::otherException:
        // Not a VXelementsException, so a caller that catches only the API's type lets this one
        // through.
        throw std::runtime_error("probe information unavailable");
    case ProbeState::none:
        break;
    }
    return nullptr;
}

VXelementsApi::Point3dFloat VXScanner::GetCurrentProbePosition() {
    const auto lock = enter("CurrentProbePosition");
    return m_position;
}

VXelementsApi::Point3dFloat VXScanner::GetCurrentProbeDirection() {
    const auto lock = enter("CurrentProbeDirection");
    return m_direction;
}

bool VXScanner::IsScanAvailable() {
    const auto lock = enter("IsScanAvailable");
    return m_model != nullptr;
}

void VXScanner::ResetScan() {
    const auto lock = enter("ResetScan");
    // Drops only the scanner's reference: a model handed out earlier stays valid for its holder.
    // No ScanChanged is raised.
    m_model.reset();
}

void VXScanner::ShowScanWindow(bool show) {
    const auto lock = enter("ShowScanWindow");
    m_scanWindowShown = show;
}

void VXScanner::SetPointScanEnabled(bool enabled) {
    const auto lock = enter("PointScanEnabled");
    m_pointScanEnabled = enabled;
}

void VXScanner::SaveTriangleModel(const std::string& path, VXelementsApi::FileFormat format) {
    // The lock is held just long enough to take a reference. The model is immutable, so the checks
    // and the file write need no lock, and a ResetScan meanwhile does not disturb them.
    std::shared_ptr<const ScanModel> model;
    {
        const auto lock = enter("SaveTriangleModel");
        model = m_model;
    }
    if (format != VXelementsApi::FileFormat::Stl) {
        throw VXelementsException("Unsupported file format.");
    }
    if (path.empty()) {
        throw VXelementsException("The file path is empty.");
    }
    if (model == nullptr) {
        throw VXelementsException("There is no scan data.");
    }
    const VXelementsApi::FloatArray& vertices = *model->GetVertex();
    if (vertices.Columns() != 3 || !vertices.IsWellFormed()) {
        throw VXelementsException("The model's vertices are no n x 3 array.");
    }
    // Checked before BinaryStl looks up the corners by index. With 2000 rows the valid indices are
    // 0 to 1999.
    for (const std::array<std::uint32_t, 3>& triangle : model->Triangles()) {
        for (const std::uint32_t index : triangle) {
            if (index >= vertices.Rows()) {
                throw VXelementsException("A triangle names a vertex the model does not have.");
            }
        }
    }
    const std::filesystem::path local = tvx::MapToLocalPath(path);
    std::error_code error;
    // A bare file name has no parent and skips the folder check. The error_code overload makes an
    // unreadable folder count as missing instead of throwing a filesystem_error.
    if (!local.has_parent_path() ? false : !std::filesystem::is_directory(local.parent_path(), error)) {
        throw VXelementsException("Cannot save " + path + ": the folder does not exist.");
    }
    const std::vector<unsigned char> bytes = BinaryStl(*model);
    std::ofstream out(local, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One test covers opening, writing and flushing, because a failed open or write leaves the
    // stream in a failed state.
    if (!out.flush()) {
        throw VXelementsException("Cannot save " + path + ".");
    }
    // Locked again because the lock from enter() went with its scope. Only a completed save is
    // recorded, under the caller's path and not the mapped one.
    const std::lock_guard lock(m_mutex);
    m_saved.push_back({path, model->Triangles().size(), bytes.size()});
}

std::shared_ptr<const VXelementsApi::ITriangleModel> VXScanner::GetTriangleModel() {
    const auto lock = enter("TriangleModel");
    if (m_model == nullptr) {
        throw VXelementsException("There is no scan data.");
    }
    return m_model;
}

} // namespace tvx::sim
