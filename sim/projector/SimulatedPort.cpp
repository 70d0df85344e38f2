/*
 * Plays the projector bus: finds the addressed device, applies scripted faults, passes the call on
 * and records it as an event with any violations. Bus calls build a BusCall first, then lock the
 * port state and read the clock, and they leave through Finish or NoAnswer, which write the event.
 * Two locks are in play: the bus mutex, which callers must hold for transactions and memory calls,
 * and the state lock, which guards devices, events and scripts. Time-outs advance the manual clock
 * instead of waiting, except where a download waits for the bus mutex.
 */
#include "sim/projector/SimulatedPort.h"

#include "platform/win32/LastError.h"
#include "platform/win32/WinBase.h"
#include "sim/projector/CommandTable.h"

#include <cstdio>

namespace Sim::Projector {

namespace {

constexpr DWORD damagedMemoryByte = 6; // the first byte of word 2, where the block's CRC begins

// The first reply byte the reply's check covers (byte 0 where there is no check).
std::size_t FirstCheckedByte(BYTE command) {
    // The CRC of the mainboard reply starts at byte 1, so damage to byte 0 would go unnoticed.
    return command == commandMainboard ? 1 : 0;
}

std::string DefaultSerial(BYTE address) {
    char serial[16];
    // Address 5 gives KS000005, which fills the 8 serial bytes of the identification reply.
    std::snprintf(serial, sizeof serial, "KS%06u", static_cast<unsigned>(address));
    return serial;
}

std::vector<BYTE> Copy(const BYTE* bytes, std::size_t count) {
    return std::vector<BYTE>(bytes, bytes + count);
}

// The record of a ReadMemory or WriteMemory call, with the arguments both take.
PortCall MemoryCall(const char* name, BYTE address, DWORD dsp, DWORD words, DWORD timeoutMs,
                    DWORD secondTimeoutMs, bool mutexHeld) {
    PortCall call;
    call.call = name;
    call.address = address;
    call.mutexHeld = mutexHeld;
    call.dsp = dsp;
    call.wordCount = words;
    call.timeoutMs = timeoutMs;
    call.secondTimeoutMs = secondTimeoutMs;
    return call;
}

} // namespace

// Marks one bus call: counts calls in flight and notes a caller without the bus mutex.
class SimulatedPort::BusCall {
public:
    // The constructor locks the port state itself, so it must run before the caller takes that
    // lock. Its violations go to the caller's list and reach the log with the call's own event.
    BusCall(SimulatedPort& port, Violations& violations, bool needsMutex) : m_port(port) {
        mutexHeld = tvx::MutexHeldByCallingThread(port.m_mutex.GetHandle());
        if (needsMutex && !mutexHeld) {
            violations.push_back("bus call by a thread that does not hold the bus mutex");
        }
        // The count was already above zero when another call is still running, so the later of the
        // two calls gets the violation.
        if (port.m_inFlight.fetch_add(1) != 0) {
            violations.push_back("two bus calls in flight");
        }
        std::function<void()> hook;
        {
            std::lock_guard lock(port.m_state);
            // Swapping the hook out makes it run once and lets it set the next one.
            hook.swap(port.m_hook);
        }
        // Runs with the state lock released but this call already counted, so a hook can make a
        // port call of its own and have it noted as a second one in flight.
        if (hook) {
            hook();
        }
    }
    ~BusCall() { m_port.m_inFlight.fetch_sub(1); }
    BusCall(const BusCall&) = delete;
    BusCall& operator=(const BusCall&) = delete;

    bool mutexHeld = false;

private:
    SimulatedPort& m_port;
};

// The mutex is unnamed and starts without an owner, so the caller has to take it before a bus
// call.
SimulatedPort::SimulatedPort(tvx::ManualClock& clock)
    : m_clock(clock), m_mutex(CreateMutexW(nullptr, FALSE, nullptr)) {}

SimulatedPort::~SimulatedPort() {
    CloseHandle(m_mutex.GetHandle());
}

bool SimulatedPort::AddDevice(BYTE address, unsigned firmware, const std::string& serial) {
    std::lock_guard lock(m_state);
    // Devices are kept under their 7-bit address; callers set bit 7 only in bus calls.
    if (address > 127 || m_devices.contains(address)) {
        return false;
    }
    m_devices[address] = std::make_unique<SimulatedDevice>(address, firmware,
                                                           serial.empty() ? DefaultSerial(address) : serial);
    return true;
}

Quorix::Port::CMutex* SimulatedPort::GetMutex() {
    PortCall call;
    call.call = "GetMutex";
    // Read on the calling thread before the state lock is taken. The port keeps ownership of the
    // mutex it hands out.
    call.mutexHeld = tvx::MutexHeldByCallingThread(m_mutex.GetHandle());
    std::lock_guard lock(m_state);
    call.ok = true;
    Record(std::move(call), m_clock.NowMs(), {});
    return &m_mutex;
}

// The device that hears a frame to this address (null: none does, violations noted).
SimulatedDevice* SimulatedPort::Reachable(BYTE address, Violations& violations) {
    if ((address & 0x80) == 0) {
        violations.push_back("address " + std::to_string(address) + " without bit 7");
        return nullptr;
    }
    // Address 0x85 finds device 5. A device with another baud divisor counts as absent, and
    // neither case is a violation.
    const auto device = m_devices.find(address & 0x7F);
    return device != m_devices.end() && !device->second->Silent() ? device->second.get() : nullptr;
}

// The caller must hold the state lock. The call record is moved into the log, so it must be
// complete before this and not be used afterwards.
BOOL SimulatedPort::Finish(PortCall& call, std::uint64_t t, Violations& violations, bool ok, DWORD error) {
    call.ok = ok;
    call.lastError = ok ? 0 : error;
    Record(std::move(call), t, violations);
    if (!ok) {
        // Set after recording, so that nothing done there can replace the code. Success leaves the
        // thread's last error as it was.
        SetLastError(error);
    }
    return ok ? TRUE : FALSE;
}

BOOL SimulatedPort::NoAnswer(PortCall& call, std::uint64_t t, Violations& violations, DWORD timeoutMs) {
    // The clock moves by the full time-out at once, while the event keeps the time at which the
    // call began.
    m_clock.Advance(timeoutMs);
    return Finish(call, t, violations, false, ERROR_SEM_TIMEOUT);
}

BOOL SimulatedPort::Transact(BYTE address, const BYTE* command, DWORD length, BYTE* reply, DWORD replyLength,
                             DWORD timeoutMs, DWORD, DWORD) {
    Violations violations;
    BusCall bus(*this, violations, true);
    PortCall call;
    call.call = "Transact";
    call.address = address;
    call.mutexHeld = bus.mutexHeld;
    call.replyLength = replyLength;
    call.timeoutMs = timeoutMs;
    std::lock_guard lock(m_state);
    const std::uint64_t t = m_clock.NowMs();
    // A null reply buffer is fine only when no reply bytes are asked for. An empty command has to
    // stop here, as its first byte is read below.
    if (command == nullptr || length == 0 || (reply == nullptr && replyLength != 0)) {
        return Finish(call, t, violations, false, ERROR_INVALID_PARAMETER);
    }
    const std::span<const BYTE> frame(command, length);
    call.sent = Copy(command, length);
    SimulatedDevice* device = Reachable(address, violations);
    const FaultTarget target{false, frame[0]};
    if (device == nullptr || device->ScriptedFaults().Take(FaultKind::NoAnswer, target)) {
        return NoAnswer(call, t, violations, timeoutMs);
    }
    // A scripted refusal never reaches the device, so its state stays unchanged.
    Answer answer{true, {refusal}};
    if (!device->ScriptedFaults().Take(FaultKind::Refused, target)) {
        answer = device->Command(frame, violations);
    }
    const auto spec = FindCommand(frame[0]);
    // A mismatch is only noted. A longer reply is cut to the length asked for and the call still
    // succeeds.
    if (answer.answered && spec && spec->replyLength != replyLength) {
        violations.push_back("reply length " + std::to_string(replyLength) + " asked for, the table has " +
                             std::to_string(spec->replyLength));
    }
    // Too short a reply counts as none: a one-byte refusal of a command that expects 2 bytes ends
    // in a time-out, not in a returned refusal.
    if (!answer.answered || answer.reply.size() < replyLength) {
        return NoAnswer(call, t, violations, timeoutMs);
    }
    const std::size_t damaged = FirstCheckedByte(frame[0]);
    // Asked only once a reply is certain, and not for an empty one. One flipped bit in the first
    // checked byte is enough to break the reply's check.
    if (damaged < answer.reply.size() && device->ScriptedFaults().Take(FaultKind::Damaged, target)) {
        answer.reply[damaged] ^= 1;
    }
    std::copy_n(answer.reply.begin(), replyLength, reply);
    call.reply = Copy(reply, replyLength);
    // DecodeReply gets no address, so the last successful command is remembered for each thread.
    m_lastCommand[std::this_thread::get_id()] = {device->Address(), frame[0]};
    return Finish(call, t, violations, true, 0);
}

BOOL SimulatedPort::ReadMemory(BYTE address, DWORD dsp, BYTE* buffer, DWORD words, DWORD timeoutMs,
                               DWORD secondTimeoutMs, DWORD* done) {
    Violations violations;
    BusCall bus(*this, violations, true);
    PortCall call = MemoryCall("ReadMemory", address, dsp, words, timeoutMs, secondTimeoutMs, bus.mutexHeld);
    std::lock_guard lock(m_state);
    const std::uint64_t t = m_clock.NowMs();
    if (buffer == nullptr) {
        return Finish(call, t, violations, false, ERROR_INVALID_PARAMETER);
    }
    // An unreachable device is handled before its faults are asked for, as the pointer may be
    // null.
    SimulatedDevice* device = Reachable(address, violations);
    const FaultTarget target{true, dsp};
    if (device == nullptr || device->ScriptedFaults().Take(FaultKind::NoAnswer, target)) {
        return NoAnswer(call, t, violations, timeoutMs);
    }
    // A refusal fails at once with its own error code and no clock advance, unlike a missing
    // answer.
    if (device->ScriptedFaults().Take(FaultKind::Refused, target)) {
        return Finish(call, t, violations, false, ERROR_INVALID_DATA);
    }
    // On failure the buffer has not been written, because the range is checked before the copy.
    if (!device->Read(dsp, words, buffer, violations)) {
        return Finish(call, t, violations, false, ERROR_INVALID_PARAMETER);
    }
    if (device->ScriptedFaults().Take(FaultKind::Damaged, target)) {
        buffer[damagedMemoryByte] ^= 1;
    }
    if (done != nullptr) {
        *done = words + 2;
    }
    // Copied after the damage, so the event shows the bytes the caller got.
    call.data = Copy(buffer, 3 * (words + std::size_t{2}));
    return Finish(call, t, violations, true, 0);
}

// Causes no bus traffic, so it builds no BusCall: it needs no bus mutex, does not count as in
// flight and does not run the hook. The bytes are passed on unchanged unless a decode fault is
// scripted.
BOOL SimulatedPort::DecodeReply(const BYTE* reply, DWORD length, BYTE* destination) {
    PortCall call;
    call.call = "DecodeReply";
    call.mutexHeld = tvx::MutexHeldByCallingThread(m_mutex.GetHandle());
    call.replyLength = length;
    std::lock_guard lock(m_state);
    const std::uint64_t t = m_clock.NowMs();
    Violations none;
    if ((reply == nullptr || destination == nullptr) && length != 0) {
        return Finish(call, t, none, false, ERROR_INVALID_PARAMETER);
    }
    call.reply = Copy(reply, length);
    const auto last = m_lastCommand.find(std::this_thread::get_id());
    // A thread without a successful transaction has no device to look up, so no decode fault can
    // hit it.
    if (last != m_lastCommand.end()) {
        call.address = last->second.first | 0x80;
        const auto device = m_devices.find(last->second.first);
        if (device != m_devices.end() &&
            device->second->ScriptedFaults().Take(FaultKind::Decode, {false, last->second.second})) {
            return Finish(call, t, none, false, ERROR_INVALID_DATA);
        }
    }
    std::copy_n(reply, length, destination);
    return Finish(call, t, none, true, 0);
}

BOOL SimulatedPort::WriteMemory(BYTE address, DWORD dsp, const BYTE* data, DWORD words, DWORD timeoutMs,
                                DWORD secondTimeoutMs, DWORD* done) {
    Violations violations;
    BusCall bus(*this, violations, true);
    PortCall call = MemoryCall("WriteMemory", address, dsp, words, timeoutMs, secondTimeoutMs, bus.mutexHeld);
    std::lock_guard lock(m_state);
    const std::uint64_t t = m_clock.NowMs();
    // A null pointer is accepted for a write of zero words, which still sets the block's count
    // word.
    if (data == nullptr && words != 0) {
        return Finish(call, t, violations, false, ERROR_INVALID_PARAMETER);
    }
    SimulatedDevice* device = Reachable(address, violations);
    const FaultTarget target{true, dsp};
    if (device == nullptr || device->ScriptedFaults().Take(FaultKind::NoAnswer, target)) {
        return NoAnswer(call, t, violations, timeoutMs);
    }
    if (device->ScriptedFaults().Take(FaultKind::Refused, target)) {
        return Finish(call, t, violations, false, ERROR_INVALID_DATA);
    }
    // Taken before the write, which may change the address, because the device is still filed
    // under the old one.
    const BYTE before = device->Address();
    if (!device->Write(dsp, data, words, violations)) {
        return Finish(call, t, violations, false, ERROR_INVALID_PARAMETER);
    }
    call.data = Copy(data, 3 * std::size_t{words});
    if (device->Address() != before) { // the device moves to its new bus address
        // On a clash the write still succeeds and the device stays filed under its old address.
        if (m_devices.contains(device->Address())) {
            violations.push_back("two devices at address " + std::to_string(device->Address()));
        } else {
            // Moves only the owning pointer, so the device itself stays where it is. After a
            // change from 5 to 7 it answers to 0x87 and no longer to 0x85.
            auto moved = std::move(m_devices[before]);
            m_devices.erase(before);
            m_devices[moved->Address()] = std::move(moved);
        }
    }
    if (done != nullptr) {
        *done = words;
    }
    return Finish(call, t, violations, true, 0);
}

BOOL SimulatedPort::DownloadFirmware(BYTE address, DWORD dsp, DWORD blockSize, DWORD timeoutMs,
                                     const WCHAR* path) {
    Violations violations;
    // No mutex is demanded from the caller because the method takes it itself below. A thread that
    // already holds it gets through as well, since Windows mutexes can be taken again by their
    // owner.
    BusCall bus(*this, violations, false);
    PortCall call;
    call.call = "DownloadFirmware";
    call.address = address;
    call.mutexHeld = bus.mutexHeld;
    call.dsp = dsp;
    call.blockSize = blockSize;
    call.timeoutMs = timeoutMs;
    if (path != nullptr) {
        call.path = path;
    }
    // Waits in real time, and before the state lock is taken: holding that lock here would block
    // the very call that has to finish before the mutex comes free.
    if (WaitForSingleObject(m_mutex.GetHandle(), timeoutMs) != WAIT_OBJECT_0) {
        std::lock_guard lock(m_state);
        return Finish(call, m_clock.NowMs(), violations, false, WAIT_TIMEOUT);
    }
    // The lambda brings all its returns to the one release below, after the state lock has gone.
    const BOOL result = [&] {
        std::lock_guard lock(m_state);
        const std::uint64_t t = m_clock.NowMs();
        SimulatedDevice* device = Reachable(address, violations);
        // Checked before the path, so a null path to an absent device ends in a time-out. Scripted
        // faults are not consulted for downloads.
        if (device == nullptr) {
            return NoAnswer(call, t, violations, timeoutMs);
        }
        if (path == nullptr) {
            return Finish(call, t, violations, false, ERROR_INVALID_PARAMETER);
        }
        // The file is opened only to learn that it exists and how big it is; its contents are not
        // read.
        const HANDLE file =
            CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return Finish(call, t, violations, false, GetLastError());
        }
        LARGE_INTEGER size{};
        const bool sized = GetFileSizeEx(file, &size) != FALSE;
        CloseHandle(file);
        // An empty file fails like one whose size cannot be read, so the device sees only
        // downloads of at least one byte.
        if (!sized || size.QuadPart <= 0) {
            return Finish(call, t, violations, false, ERROR_HANDLE_EOF);
        }
        call.bytes = static_cast<std::uint64_t>(size.QuadPart);
        device->Downloaded(*call.path, *call.bytes);
        return Finish(call, t, violations, true, 0);
    }();
    ReleaseMutex(m_mutex.GetHandle());
    return result;
}

// Takes the address without bit 7. The change runs under the state lock, so it must not call back
// into the port. False means no such device or a change that reported failure.
bool SimulatedPort::Script(BYTE address, const std::function<bool(SimulatedDevice&)>& change) {
    std::lock_guard lock(m_state);
    const auto device = m_devices.find(address);
    return device != m_devices.end() && change(*device->second);
}

bool SimulatedPort::NotReady(BYTE address, unsigned polls) {
    // The comma runs the change and then yields true, so false can only mean that there is no such
    // device.
    return Script(address, [&](SimulatedDevice& d) { return d.AddNotReadyPolls(polls), true; });
}

bool SimulatedPort::Fault(BYTE address, FaultKind kind, FaultTarget target, std::optional<unsigned> count) {
    return Script(address,
                  [&](SimulatedDevice& d) { return d.ScriptedFaults().Add(kind, target, count), true; });
}

bool SimulatedPort::Key(BYTE address, BYTE key, BYTE focus, unsigned count) {
    return Script(address, [&](SimulatedDevice& d) { return d.AddRemoteReports({key, focus}, count), true; });
}

bool SimulatedPort::Target(BYTE address, double phi, double theta) {
    return Script(address, [&](SimulatedDevice& d) { return d.Targets().AddTarget({phi, theta}), true; });
}

bool SimulatedPort::WorldTarget(BYTE address, const std::array<double, 3>& point) {
    return Script(address, [&](SimulatedDevice& d) { return d.Targets().AddWorldTarget(point), true; });
}

bool SimulatedPort::SetPose(BYTE address, const Pose& pose) {
    return Script(address, [&](SimulatedDevice& d) { return d.Targets().SetPose(pose), true; });
}

bool SimulatedPort::SetSearchNoise(BYTE address, double sigma, std::uint32_t seed) {
    return Script(address, [&](SimulatedDevice& d) { return d.Targets().SetNoise(sigma, seed), true; });
}

bool SimulatedPort::Word(BYTE address, DWORD dsp, DWORD index, std::uint32_t value) {
    return Script(address, [&](SimulatedDevice& d) { return d.SetWord(dsp, index, value); });
}

bool SimulatedPort::SealedWord(BYTE address, DWORD dsp, DWORD index, std::uint32_t value) {
    // The CRC is renewed only when the word was stored; Word leaves it alone, which is the way to
    // script a CRC error.
    return Script(address, [&](SimulatedDevice& d) { return d.SetWord(dsp, index, value) && d.Seal(dsp); });
}

bool SimulatedPort::Image(BYTE address, DWORD dsp, std::span<const BYTE> image) {
    return Script(address, [&](SimulatedDevice& d) { return d.SetImage(dsp, image); });
}

bool SimulatedPort::Set(BYTE address, std::string_view key, std::uint64_t value) {
    return Script(address, [&](SimulatedDevice& d) { return SetByName(d.Settings(), key, value); });
}

bool SimulatedPort::Inspect(BYTE address, const std::function<void(const SimulatedDevice&)>& look) const {
    std::lock_guard lock(m_state);
    const auto device = m_devices.find(address);
    if (device == m_devices.end()) {
        return false;
    }
    // Runs under the state lock, and the reference must not be kept, as it is guarded only during
    // this call.
    look(*device->second);
    return true;
}

void SimulatedPort::OnNextCall(std::function<void()> hook) {
    std::lock_guard lock(m_state);
    // Replaces a hook that has not run yet; an empty one cancels it.
    m_hook = std::move(hook);
}

unsigned SimulatedPort::ThreadNumber() {
    // Numbers start at 1 in the order in which threads first appear in the log. A known thread
    // keeps its number, as try_emplace leaves an existing entry alone.
    const auto [entry, added] =
        m_threads.try_emplace(std::this_thread::get_id(), static_cast<unsigned>(m_threads.size() + 1));
    return entry->second;
}

// The caller must hold the state lock. The violations follow their call with the same time and
// thread: a call numbered 7 with two violations takes 7, 8 and 9.
void SimulatedPort::Record(PortCall call, std::uint64_t t, const Violations& violations) {
    const unsigned thread = ThreadNumber();
    m_events.push_back({++m_seq, t, thread, std::move(call), {}});
    for (const std::string& text : violations) {
        m_events.push_back({++m_seq, t, thread, std::nullopt, text});
    }
}

std::vector<PortEvent> SimulatedPort::Events() const {
    std::lock_guard lock(m_state);
    return m_events;
}

std::vector<PortEvent> SimulatedPort::TakeEvents() {
    std::lock_guard lock(m_state);
    // Events stay in the log and only the mark moves on. With 5 events and 3 already taken this
    // returns the last 2, while Events still returns all 5.
    std::vector<PortEvent> taken(m_events.begin() + static_cast<std::ptrdiff_t>(m_taken), m_events.end());
    m_taken = m_events.size();
    return taken;
}

std::vector<std::string> SimulatedPort::ViolationTexts() const {
    std::lock_guard lock(m_state);
    std::vector<std::string> texts;
    for (const PortEvent& event : m_events) {
        // An event without a call record is a violation.
        if (!event.call) {
            texts.push_back(event.violation);
        }
    }
    return texts;
}

} // namespace Sim::Projector
