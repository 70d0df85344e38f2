/*
 * Talks to one projector through the port: builds command frames, decodes replies into records and
 * turns trajectories into projected frames. Methods that exchange data here take a BusHold, often
 * poll the status for readiness, send, and give the mutex back before reporting. The helpers Send,
 * Exchange, PollReady and SettleStatus take no mutex and rely on their caller for it. The firmware
 * version in the cached identification selects polling, frame layout and encoding, so Identify or
 * a known identification has to come first. Project copies and encodes a trajectory, then passes
 * the frame to SendFrame; ProjectText builds such a trajectory itself.
 */
#include "projector/device/CProjector.h"

#include "platform/win32/Clock.h"
#include "platform/win32/LastError.h"
#include "platform/win32/WinBase.h"
#include "platform/win32/WinError.h"
#include "projector/calibration/CalibrationPoints.h"
#include "projector/device/BusHold.h"
#include "projector/device/NewCopy.h"
#include "projector/device/TrackingFrame.h"
#include "projector/projection/CProjection.h"
#include "projector/records/CChecksumInfo.h"
#include "projector/records/CStatus.h"
#include "projector/records/CStatusEx.h"
#include "projector/records/mainboard/CInfo.h"
#include "projector/records/remote/CStatus.h"
#include "projector/tracking/CPoint.h"
#include "projector/trajectory/CTrajectory.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <numbers>

namespace Quorix::Device {

namespace {

constexpr BYTE kStop = 0x00;
constexpr BYTE kStatus = 0x01;
constexpr BYTE kRemoteStatus = 0x02;
constexpr BYTE kTrackingState = 0x03;
constexpr BYTE kWatchdog = 0x04;
constexpr BYTE kStatusEx = 0x05;
constexpr BYTE kIdentification = 0x10;
constexpr BYTE kMainboard = 0x11;
constexpr BYTE kChecksums = 0x12;
constexpr BYTE kReset = 0xFF;
constexpr BYTE kAcknowledge = 0x06;
// Size of the stack buffer in Exchange; no reply length passed to it may be larger.
constexpr DWORD kLongestReply = 64;
constexpr DWORD kFrameTimeoutMs = 1000;
constexpr DWORD kFirmwareDownloadDsp = 0x1000;

// Firmware versions (x 100) at which the device's protocol changes.
constexpr DWORD kLastPollingFirmware = 216;   // identification and some records poll status first
constexpr DWORD kFirstExtendedFirmware = 213; // extended status, mainboard, watchdog, newer frames

constexpr int kIdentificationPolls = 5;
constexpr DWORD kNotReadyWaitMs = 50;
constexpr DWORD kResetHoldMs = 100;

// Lets a refusal be a single return statement; methods that return pointers call it and then
// return null themselves.
BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

} // namespace

// The cache starts out all zero, so the firmware version reads as 0 and the object follows the
// rules for old firmware until Identify succeeds.
CProjector::CProjector(Port::IPort& port, BYTE address) : m_port(port), m_address(address) {}

CProjector::CProjector(Port::IPort& port, BYTE address, const Projector::CInfo& info)
    : m_port(port), m_address(address), m_info(info) {}

CProjector::~CProjector() {
    // Writes a zero control value to devices that know the command. This can wait for the bus
    // mutex and needs the port to be alive; the result is dropped because nobody is left to
    // receive it.
    if (FirmwareVersion() >= kFirstExtendedFirmware) {
        WriteControlValue(0);
    }
}

BOOL CProjector::Send(std::span<const BYTE> frame, BYTE* reply, DWORD replyLength, DWORD timeoutMs) {
    return m_port.Transact(BusAddress(), frame.data(), static_cast<DWORD>(frame.size()), reply, replyLength,
                           timeoutMs, 0, 0);
}

// The raw reply goes into a local buffer first and reaches the record only through the port's
// decoding. A failed transaction therefore leaves the record untouched.
BOOL CProjector::Exchange(BYTE command, Port::CParameterCMD& record, DWORD replyLength) {
    std::array<BYTE, kLongestReply> reply{};
    const std::array<BYTE, 1> frame{command};
    return Send(frame, reply.data(), replyLength) &&
                   m_port.DecodeReply(reply.data(), replyLength, record.GetData())
               ? TRUE
               : FALSE;
}

// Three results, because callers treat a busy device differently from a silent one: Identify polls
// again only for NotReady, and SendFrame reports error 21 only for it.
CProjector::Readiness CProjector::PollReady() {
    Projector::CStatus status;
    if (!Exchange(kStatus, status, Projector::CStatus::kLength)) {
        return Readiness::Failed;
    }
    return status.IsReady() ? Readiness::Ready : Readiness::NotReady;
}

void CProjector::SettleStatus() {
    constexpr int kSettlePolls = 21;
    for (int poll = 0; poll < kSettlePolls; ++poll) {
        // A reply that says not ready also ends the loop; what counts is that the device answers
        // again.
        if (PollReady() != Readiness::Failed) {
            return;
        }
    }
}

BOOL CProjector::Identify() {
    BusHold hold(m_port);
    if (!hold.IsHeld()) {
        return FALSE;
    }
    bool ready = true;
    // True for a new object, whose version is 0, as well as for known firmware up to 216. Once 217
    // or later is cached, a repeated Identify skips the polls.
    if (FirmwareVersion() <= kLastPollingFirmware) {
        ready = false;
        for (int poll = 0; poll < kIdentificationPolls && !ready; ++poll) {
            const Readiness readiness = PollReady();
            // No answer ends the attempt at once, which keeps a scan over empty addresses short.
            if (readiness == Readiness::Failed) {
                break;
            }
            ready = readiness == Readiness::Ready;
            if (!ready) {
                // Five busy answers add up to 250 ms of sleep, with the mutex held throughout.
                Sleep(kNotReadyWaitMs);
            }
        }
    }
    Projector::CInfo reply;
    const bool identified =
        ready && Exchange(kIdentification, reply, Projector::CInfo::kLength) && reply.IsCheckOk();
    // Only a reply that was received, decoded and passed its check may replace the cache, since
    // later protocol choices rest on it.
    if (identified) {
        m_info = reply;
    }
    // Release stands first so that the mutex is given back here whether or not identification
    // worked; a failed release also makes the call fail.
    return hold.Release() && identified ? TRUE : FALSE;
}

// Common path of the uncached reads: optional poll, exchange, release, check, copy. The mutex is
// released before the check and the allocation, so other users of the bus do not wait for them.
template <class Record> Record* CProjector::ReadCommand(BYTE command, DWORD replyLength, bool poll) {
    Record record;
    BusHold hold(m_port);
    if (!hold.IsHeld()) {
        return nullptr;
    }
    const bool received =
        (!poll || PollReady() == Readiness::Ready) && Exchange(command, record, replyLength);
    if (!hold.Release() || !received) {
        return nullptr;
    }
    // Decided at compile time: record types without IsCheckOk are accepted as soon as they are
    // decoded.
    if constexpr (requires { record.IsCheckOk(); }) {
        if (!record.IsCheckOk()) {
            return nullptr;
        }
    }
    return NewCopy(record);
}

Projector::IInfo* CProjector::GetInfo(BOOL cached) {
    // A nonzero cached causes no bus traffic and may return an all-zero record if no
    // identification has succeeded yet.
    if (!cached && !Identify()) {
        return nullptr;
    }
    return NewCopy(m_info);
}

Projector::IStatus* CProjector::GetStatus() {
    return ReadCommand<Projector::CStatus>(kStatus, Projector::CStatus::kLength, false);
}

Projector::Remote::IStatus* CProjector::GetRemoteStatus() {
    return ReadCommand<Projector::Remote::CStatus>(kRemoteStatus, Projector::Remote::CStatus::kLength, false);
}

Projector::IStatusEx* CProjector::GetStatusEx() {
    // Refused before the bus is touched. GetMainboardInfo relies on this too, having no version
    // check of its own.
    if (FirmwareVersion() < kFirstExtendedFirmware) {
        Fail(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    return ReadCommand<Projector::CStatusEx>(kStatusEx, Projector::CStatusEx::kLength, false);
}

Projector::Tracking::IPoint* CProjector::GetTrackingPoint() {
    // The record is a CPoint, but the reply length is that of the tracking CStatus. Firmware 216
    // is polled first, 217 is read directly.
    return ReadCommand<Projector::Tracking::CPoint>(kTrackingState, Projector::Tracking::CStatus::kLength,
                                                    FirmwareVersion() <= kLastPollingFirmware);
}

Projector::IChecksumInfo* CProjector::GetChecksumInfo() {
    return ReadCommand<Projector::CChecksumInfo>(kChecksums, Projector::CChecksumInfo::kReplyLength,
                                                 FirmwareVersion() <= kLastPollingFirmware);
}

Projector::Mainboard::IInfo* CProjector::GetMainboardInfo() {
    // The extended status tells whether there is a mainboard record to read. The two reads take
    // the mutex separately, so other bus traffic may fall between them.
    Projector::IStatusEx* status = GetStatusEx();
    if (status == nullptr) {
        return nullptr;
    }
    const BOOL available = status->IsMainboardInfoAvailable();
    // Released before the decision, so both ways out have given it back.
    status->Release();
    if (!available) {
        return nullptr;
    }
    return ReadCommand<Projector::Mainboard::CInfo>(kMainboard, Projector::Mainboard::CInfo::kLength,
                                                    FirmwareVersion() <= kLastPollingFirmware);
}

BOOL CProjector::SendAcknowledged(std::span<const BYTE> frame) {
    BusHold hold(m_port);
    if (!hold.IsHeld()) {
        return FALSE;
    }
    BYTE reply = 0;
    BYTE decoded = 0;
    // The chain stops at the first failure: a device that is not ready never gets the frame. There
    // is one poll and no retry, and the reply byte must be decoded before it is compared with
    // 0x06.
    const bool acknowledged = PollReady() == Readiness::Ready && Send(frame, &reply, 1) &&
                              m_port.DecodeReply(&reply, 1, &decoded) && decoded == kAcknowledge;
    return hold.Release() && acknowledged ? TRUE : FALSE;
}

BOOL CProjector::WriteControlValue(DWORD value) {
    if (FirmwareVersion() < kFirstExtendedFirmware) {
        return Fail(ERROR_NOT_SUPPORTED);
    }
    // Only 24 bits fit into the frame, so 0xFFFFFF is the largest value.
    if (value >= 0x1000000) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    // The value travels high byte first, followed by three zero bytes: 0x012345 becomes 04 01 23
    // 45 00 00 00.
    const std::array<BYTE, 7> frame{kWatchdog,
                                    static_cast<BYTE>(value >> 16),
                                    static_cast<BYTE>(value >> 8),
                                    static_cast<BYTE>(value),
                                    0,
                                    0,
                                    0};
    return SendAcknowledged(frame);
}

BOOL CProjector::StartTracking(Projector::Tracking::IPoint* point) {
    if (point == nullptr) {
        return FALSE;
    }
    const TrackingFrame frame = BuildTrackingFrame(*point, FirmwareVersion());
    // The frame's length depends on the point and the firmware, so only the bytes in use are sent,
    // not the whole buffer.
    return SendAcknowledged(std::span(frame.bytes).first(frame.length));
}

BOOL CProjector::SendFrame(std::span<const BYTE> frame) {
    // The size test comes first because the length bytes are read next. They hold L high byte
    // first: 01 2C means 300, so the frame must have 303 bytes.
    if (frame.size() < 3 || frame.size() != 3u + (static_cast<DWORD>(frame[1]) << 8 | frame[2])) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    BusHold hold(m_port);
    if (!hold.IsHeld()) {
        return FALSE;
    }
    const Readiness readiness = PollReady();
    // Only a busy device gets this error; after a failed poll the last error is left alone.
    if (readiness == Readiness::NotReady) {
        SetLastError(ERROR_NOT_READY);
    }
    BYTE reply = 0;
    const bool sent = readiness == Readiness::Ready && Send(frame, &reply, 1, kFrameTimeoutMs);
    if (!hold.Release() || !sent) {
        return FALSE;
    }
    BYTE decoded = 0;
    // Covers both a reply that cannot be decoded and one that is no acknowledgement. The frame has
    // already gone out by then, so this failure does not mean that nothing was sent.
    if (!m_port.DecodeReply(&reply, 1, &decoded) || decoded != kAcknowledge) {
        return Fail(ERROR_INVALID_DATA);
    }
    return TRUE;
}

// The copy is released on every path; a copy of another implementation cannot be encoded.
BOOL CProjector::Project(Projector::ITrajectory* trajectory, DWORD timing) {
    if (trajectory == nullptr) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const auto release = [](Projector::ITrajectory* copy) { copy->Release(); };
    // Encoding works on this copy, not on the object the caller passed in, and the copy must live
    // until SendFrame has read its bytes.
    const std::unique_ptr<Projector::ITrajectory, decltype(release)> copy(trajectory->CloneForProjection(),
                                                                          release);
    if (copy == nullptr) {
        return FALSE;
    }
    // With nothing to draw, the stop command goes out instead of a frame, and its result becomes
    // the result of the call.
    if (copy->GetCount() == 0) {
        return Stop();
    }
    auto* ours = dynamic_cast<Projector::CTrajectory*>(copy.get());
    // Only the low byte of timing is used: 256 would act as 0, so callers keep it within 0 to 255.
    if (ours == nullptr || !ours->Encode(static_cast<BYTE>(timing))) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    return SendFrame(ours->Frame());
}

Projector::ICalibration* CProjector::CreateCalibration(Projector::Calibration::IObject3D* object) {
    // Without an object the default limit is taken and the parameter set is not consulted.
    const float maxAngle = object != nullptr ? DeflectionLimit() : Projector::Calibration::kDefaultMaxAngle;
    return Projector::Calibration::CreateCalibration(object, this, maxAngle);
}

// Below firmware 213 the older encoding is the only one; clip mode 1 needs the newer encoding.
Projector::ITrajectory* CProjector::CreateTrajectory(BOOL olderEncoding, DWORD clipMode) {
    // An unidentified projector has version 0 and so counts as older. On firmware 212 clip mode 1
    // is refused even if olderEncoding is FALSE.
    const bool older = FirmwareVersion() < kFirstExtendedFirmware || olderEncoding != 0;
    if (older && clipMode == 1) {
        Fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Projector::CTrajectory::Create(older, clipMode);
}

float CProjector::DeflectionLimit() {
    // The deflection limit of the parameter set, or the usual limit when none can be read.
    float maxAngle = Projector::Calibration::kDefaultMaxAngle;
    // GetParameter hands out a copy that belongs to this method, hence the Release.
    if (Projector::IParameter* parameter = GetParameter()) {
        maxAngle = static_cast<float>(parameter->GetLimit());
        parameter->Release();
    }
    return maxAngle;
}

// The mark is drawn in the plane z = t.z of a default calibration. Below firmware 213 the older
// encoding is the only one and takes clip mode 0 (clip mode 1 would refuse it, and the mark would
// never show); its timing 40 - 10 r is kept within 0 to 255.
BOOL CProjector::ProjectText(float phi, float theta, float radius, DWORD colour, const char* text,
                             float rotation) {
    constexpr double kMarkDistance = 5000.0;
    constexpr DWORD kNewerTiming = 70;
    const auto releaseCalibration = [](Projector::ICalibration* calibration) { calibration->Release(); };
    const std::unique_ptr<Projector::CCalibration, decltype(releaseCalibration)> calibration(
        new (std::nothrow) Projector::CCalibration({}, this, DeflectionLimit(), kMarkDistance),
        releaseCalibration);
    if (calibration == nullptr) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    const double z = calibration->Translation().z;
    const Geometry::CVector3D centre = calibration->AnglesToPlaneZ(phi, theta, z);
    // Turns the angle radius into a length in the mark's plane; the circle, the cross and the text
    // are all sized from it.
    const double s = calibration->AnglesToPlaneZ(radius, 0.0, z).x;
    Projector::CProjection projection;
    projection.AddCircle(centre.x, centre.y, centre.z, s, 0.0, 0.0, colour, nullptr);
    // The two lines cross at the centre and run from edge to edge of the circle, each 2 s long.
    projection.AddLine(centre.x - s, centre.y, centre.z, centre.x + s, centre.y, centre.z, colour);
    projection.AddLine(centre.x, centre.y - s, centre.z, centre.x, centre.y + s, centre.z, colour);
    if (text != nullptr && text[0] != '\0') {
        // The angle comes in degrees. It moves only the point where the text starts, by turning
        // the offset (1.5 s, -1.5 s) about the mark's centre; a rotation of 0 leaves the offset as
        // it is.
        const Geometry::CRotation3D turn(Geometry::CVector3D(0.0, 0.0, 1.0),
                                         rotation * std::numbers::pi / 180.0);
        const Geometry::CVector3D at = centre + turn * Geometry::CVector3D(1.5 * s, -1.5 * s, 0.0);
        projection.AddText(text, at.x, at.y, at.z, 0.75 * s, colour, nullptr, nullptr);
    }
    const bool older = FirmwareVersion() < kFirstExtendedFirmware;
    const auto releaseTrajectory = [](Projector::ITrajectory* trajectory) { trajectory->Release(); };
    const std::unique_ptr<Projector::ITrajectory, decltype(releaseTrajectory)> trajectory(
        CreateTrajectory(FALSE, older ? 0 : 1), releaseTrajectory);
    if (trajectory == nullptr || !trajectory->Build(&projection, calibration.get(), nullptr)) {
        return FALSE;
    }
    DWORD timing = kNewerTiming;
    if (trajectory->IsOlderEncoding()) {
        const double slower = 40.0 - 10.0 * radius;
        // A radius of 1.5 gives 25. From 4 upwards the result would be zero or negative, and
        // converting a negative double to DWORD is undefined, so 0 is chosen before the cast.
        timing = slower > 0.0 ? static_cast<DWORD>(std::min(slower, 255.0)) : 0;
    }
    return Project(trajectory.get(), timing);
}

BOOL CProjector::Reset() {
    BusHold hold(m_port);
    if (!hold.IsHeld()) {
        return FALSE;
    }
    const std::array<BYTE, 1> frame{kReset};
    // No ready poll and no reply: the command goes out whatever state the device is in.
    const bool sent = Send(frame, nullptr, 0);
    if (sent) {
        // Sleeps with the mutex still held, so others that honour it cannot address the device
        // during the first 100 ms after the reset.
        Sleep(kResetHoldMs);
    }
    return hold.Release() && sent ? TRUE : FALSE;
}

BOOL CProjector::Stop() {
    BusHold hold(m_port);
    if (!hold.IsHeld()) {
        return FALSE;
    }
    const std::array<BYTE, 1> frame{kStop};
    // Sent without a ready poll, so a busy device does not keep the stop command from going out.
    const bool sent = Send(frame, nullptr, 0);
    return hold.Release() && sent ? TRUE : FALSE;
}

BOOL CProjector::UpdateFirmware(LPCWSTR path) {
    constexpr DWORD kBlockSize = 200;
    constexpr DWORD kDownloadTimeoutMs = 5000;
    // The port carries out the whole download; no mutex is taken and no status polled at this
    // level.
    return m_port.DownloadFirmware(BusAddress(), kFirmwareDownloadDsp, kBlockSize, kDownloadTimeoutMs, path);
}

} // namespace Quorix::Device
