// A bus of simulated KST projectors (addresses 0 to 127) behind the framework's port interface. The
// bus mutex is a real platform mutex; the simulator's own state has a lock of its own, so tests may
// call from several threads. Every call and every protocol violation is recorded. Time passes only
// on the manual clock it is given (a device that does not answer lets the call's time-out pass).
#pragma once

#include "platform/quorix/QuorixPort.h"
#include "platform/win32/Clock.h"
#include "sim/projector/Faults.h"
#include "sim/projector/PortEvent.h"
#include "sim/projector/SimulatedDevice.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace Sim::Projector {

class SimulatedPort final : public Quorix::Port::IPort {
public:
    explicit SimulatedPort(tvx::ManualClock& clock);
    ~SimulatedPort();
    SimulatedPort(const SimulatedPort&) = delete;
    SimulatedPort& operator=(const SimulatedPort&) = delete;

    // A projector with the defaults; serial empty: "KS" and the address in six digits. False when the
    // address is above 127 or taken.
    bool AddDevice(BYTE address, unsigned firmware = 216, const std::string& serial = {});

    Quorix::Port::CMutex* GetMutex() override;
    BOOL Transact(BYTE address, const BYTE* command, DWORD length, BYTE* reply, DWORD replyLength,
                  DWORD timeoutMs, DWORD, DWORD) override;
    BOOL ReadMemory(BYTE address, DWORD dsp, BYTE* buffer, DWORD words, DWORD timeoutMs,
                    DWORD secondTimeoutMs, DWORD* done) override;
    BOOL DecodeReply(const BYTE* reply, DWORD length, BYTE* destination) override;
    BOOL WriteMemory(BYTE address, DWORD dsp, const BYTE* data, DWORD words, DWORD timeoutMs,
                     DWORD secondTimeoutMs, DWORD* done) override;
    BOOL DownloadFirmware(BYTE address, DWORD dsp, DWORD blockSize, DWORD timeoutMs,
                          const WCHAR* path) override;

    // Scripting, as the tool's "sim" commands; each is false when no device has the address (or the
    // value does not fit).
    bool NotReady(BYTE address, unsigned polls);
    bool Fault(BYTE address, FaultKind kind, FaultTarget target,
               std::optional<unsigned> count = std::nullopt);
    bool Key(BYTE address, BYTE key, BYTE focus, unsigned count = 1);
    bool Target(BYTE address, double phi, double theta);
    bool WorldTarget(BYTE address, const std::array<double, 3>& point);
    bool SetPose(BYTE address, const Pose& pose);
    bool SetSearchNoise(BYTE address, double sigma, std::uint32_t seed);
    bool Word(BYTE address, DWORD dsp, DWORD index, std::uint32_t value);
    // A word of a block as the device holds it, its CRC made to hold again (nothing else changes: a
    // bus address or baud divisor set so does not take effect).
    bool SealedWord(BYTE address, DWORD dsp, DWORD index, std::uint32_t value);
    bool Image(BYTE address, DWORD dsp, std::span<const BYTE> image);
    bool Set(BYTE address, std::string_view key, std::uint64_t value);
    // Runs look on the device under the state lock (state, last frame, last search, blocks).
    bool Inspect(BYTE address, const std::function<void(const SimulatedDevice&)>& look) const;
    // Runs once inside the next bus call while that call is in flight (before the call's work).
    void OnNextCall(std::function<void()> hook);

    std::vector<PortEvent> Events() const;
    // The events recorded since the last take.
    std::vector<PortEvent> TakeEvents();
    std::vector<std::string> ViolationTexts() const;

private:
    class BusCall;

    SimulatedDevice* Reachable(BYTE address, Violations& violations);
    bool Script(BYTE address, const std::function<bool(SimulatedDevice&)>& change);
    void Record(PortCall call, std::uint64_t t, const Violations& violations);
    unsigned ThreadNumber();
    BOOL Finish(PortCall& call, std::uint64_t t, Violations& violations, bool ok, DWORD error);
    BOOL NoAnswer(PortCall& call, std::uint64_t t, Violations& violations, DWORD timeoutMs);

    tvx::ManualClock& m_clock;
    Quorix::Port::CMutex m_mutex;
    std::atomic<int> m_inFlight{0};

    mutable std::mutex m_state;
    std::map<BYTE, std::unique_ptr<SimulatedDevice>> m_devices;
    std::function<void()> m_hook;
    std::vector<PortEvent> m_events;
    std::size_t m_taken = 0;
    std::uint64_t m_seq = 0;
    std::map<std::thread::id, unsigned> m_threads;
    // Per thread, the device and command of its last Transact (for DecodeReply faults).
    std::map<std::thread::id, std::pair<BYTE, BYTE>> m_lastCommand;
};

} // namespace Sim::Projector
