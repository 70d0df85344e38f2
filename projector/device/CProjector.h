// One opened KST projector: a bus address on a borrowed port. Every exchange holds the port's bus
// mutex for its whole length; the DSP-block records are cached on first read and handed out as
// copies. One object is used by one thread at a time.
#pragma once

#include "projector/device/IProjector.h"
#include "projector/records/CGeoCorrection.h"
#include "projector/records/CInfo.h"
#include "projector/records/CLinearizationTable.h"
#include "projector/records/CParameter.h"
#include "projector/records/CStateSpaceControl.h"

#include <memory>
#include <span>

namespace Quorix::Device {

class CProjector final : public IProjector {
public:
    static constexpr DWORD kTimeoutMs = 100;

    // address below 128; the port outlives the projector.
    CProjector(Port::IPort& port, BYTE address);
    // A projector whose identification is already known.
    CProjector(Port::IPort& port, BYTE address, const Projector::CInfo& info);
    ~CProjector() override;
    CProjector(const CProjector&) = delete;
    CProjector& operator=(const CProjector&) = delete;

    // Sends command 0x10 (after status polls up to firmware 216) and caches the reply when its check
    // holds; a damaged reply leaves the cache as it was.
    BOOL Identify();
    // The identification as last cached (all zero before the first).
    const Projector::CInfo& CachedInfo() const { return m_info; }
    // Under the bus mutex: one ready poll, then length / 3 - 2 words of the block at dsp into buffer,
    // then up to 21 status exchanges until one succeeds. The result is the read's.
    BOOL ReadBlock(DWORD dsp, BYTE* buffer, DWORD length, DWORD secondTimeoutMs);
    // The transaction of Project for one encoded frame (command byte, 16-bit length L, L bytes):
    // ready poll (not ready: last error 21), the frame with a 1-byte reply and a 1000 ms time-out,
    // the reply decoded after the mutex is released (other than 0x06: last error 13).
    BOOL SendFrame(std::span<const BYTE> frame);

    Projector::ICalibration* CreateCalibration(Projector::Calibration::IObject3D* object) override;
    Projector::ITrajectory* CreateTrajectory(BOOL olderEncoding, DWORD clipMode) override;
    BYTE GetAddress() const override { return m_address; }
    BOOL SaveMemoryBlockA(LPCWSTR path) override;
    Projector::IChecksumInfo* GetChecksumInfo() override;
    BOOL SaveMemoryBlockB(LPCWSTR path) override;
    Projector::IGeoCorrection* GetGeoCorrection() override;
    Projector::IInfo* GetInfo(BOOL cached) override;
    Projector::ILinearizationTable* GetLinearizationTable(DWORD axis) override;
    Projector::Mainboard::IInfo* GetMainboardInfo() override;
    Projector::IParameter* GetParameter() override;
    BOOL SaveParameterMemory(LPCWSTR path) override;
    Port::IPort* GetPort() const override { return &m_port; }
    Projector::Remote::IStatus* GetRemoteStatus() override;
    Projector::IStateSpaceControl* GetStateSpaceControl(DWORD axis) override;
    Projector::IStatus* GetStatus() override;
    Projector::IStatusEx* GetStatusEx() override;
    Projector::Tracking::IPoint* GetTrackingPoint() override;
    BOOL ProjectText(float phi, float theta, float radius, DWORD colour, const char* text,
                     float rotation) override;
    BOOL Project(Projector::ITrajectory* trajectory, DWORD timing) override;
    void Release() override { delete this; }
    BOOL Reset() override;
    BOOL WriteControlValue(DWORD value) override;
    BOOL UpdateFirmware(LPCWSTR path) override;
    BOOL SetParameter(Projector::IParameter* parameter) override;
    BOOL StartTracking(Projector::Tracking::IPoint* point) override;
    BOOL Stop() override;

private:
    DWORD FirmwareVersion() const { return m_info.GetFirmwareVersion(); }
    // The parameter set's deflection limit in degrees, 42 when no parameter set can be read.
    float DeflectionLimit();
    BYTE BusAddress() const { return static_cast<BYTE>(m_address | 0x80); }
    enum class Readiness { Failed, NotReady, Ready };

    // Sends frame and receives replyLength bytes into reply; the mutex must be held.
    BOOL Send(std::span<const BYTE> frame, BYTE* reply, DWORD replyLength, DWORD timeoutMs = kTimeoutMs);
    // Sends the command byte and decodes its replyLength-byte reply into record; the mutex must be held.
    BOOL Exchange(BYTE command, Port::CParameterCMD& record, DWORD replyLength);
    // One status exchange; the mutex must be held.
    Readiness PollReady();
    // Status exchanges until one succeeds, at most 21; the mutex must be held.
    void SettleStatus();
    // Under the mutex: a ready poll, then frame with a 1-byte reply; TRUE when it decodes to 0x06.
    BOOL SendAcknowledged(std::span<const BYTE> frame);
    // A command record under the mutex (after a ready poll when poll is set), checked, as a new copy.
    template <class Record> Record* ReadCommand(BYTE command, DWORD replyLength, bool poll);
    // Fills an empty cache slot from the device; false when the block is read or checked in vain.
    template <class Record> bool FillCache(std::unique_ptr<Record>& slot, DWORD dsp);
    // The block at dsp, length bytes, to a file: words 2 to N + 3 (block byte 10 + 0x40 from 0x6000).
    BOOL DumpBlock(DWORD dsp, DWORD length, DWORD secondTimeoutMs, LPCWSTR path);
    // A dump whose length comes from the block's own length word, read first.
    BOOL DumpSizedBlock(DWORD dsp, LPCWSTR path);

    Port::IPort& m_port;
    BYTE m_address;
    Projector::CInfo m_info;
    std::unique_ptr<Projector::CLinearizationTable> m_linearization[2];
    std::unique_ptr<Projector::CParameter> m_parameter;
    std::unique_ptr<Projector::CGeoCorrection> m_geoCorrection;
    std::unique_ptr<Projector::CStateSpaceControl> m_stateSpace[2];
};

} // namespace Quorix::Device
