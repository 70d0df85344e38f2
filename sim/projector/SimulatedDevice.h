// One simulated KST projector on the bus: its memory blocks, its state and the replies it gives.
// Not locked: the port calls it under its own state lock.
#pragma once

#include "sim/projector/DeviceSettings.h"
#include "sim/projector/DspWords.h"
#include "sim/projector/Faults.h"
#include "sim/projector/SearchModel.h"
#include "sim/projector/TrajectoryFrame.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Sim::Projector {

using Violations = std::vector<std::string>;

struct RemoteReport {
    BYTE key;
    BYTE focus;
};

// A target search as the device decoded it from its start frame (or from its remote's key 34).
struct SearchRequest {
    BYTE command = 0; // 0x22, 0x23, or 0 when the remote control started it
    double phi = 0.0;
    double theta = 0.0;
    double radius = 1.0;
    unsigned timeoutMs = 2000;
    BYTE colour = 0;
    BYTE filter = 0;
    BYTE intensity = 0;
    BYTE factor = 0;
    std::uint16_t samples = 0;
    BYTE mode = 0;
};

enum class SearchPhase { Idle, Settling, Finished, Continuous };

struct Answer {
    bool answered = false;
    Bytes reply;
};

struct Download {
    std::u16string path;
    std::uint64_t bytes = 0;
};

class SimulatedDevice {
public:
    SimulatedDevice(BYTE address, unsigned firmware, const std::string& serial);

    // One command frame (its length checked against the table); the reply as the table sizes it.
    Answer Command(std::span<const BYTE> frame, Violations& violations);
    // Copies words + 2 words of the block at dsp from its word 0 into out (3 bytes a word); false
    // (with a violation) outside the blocks.
    bool Read(DWORD dsp, DWORD words, BYTE* out, Violations& violations) const;
    // Stores words from block word 4 on and sets word 2 to the count; at 0x7200 a set whose CRC holds
    // takes effect (bus address, baud divisor). False (with a violation) outside the blocks.
    bool Write(DWORD dsp, const BYTE* data, DWORD words, Violations& violations);
    void Downloaded(const std::u16string& path, std::uint64_t bytes);

    // Scripting.
    DeviceSettings& Settings() { return m_settings; }
    const DeviceSettings& Settings() const { return m_settings; }
    void AddNotReadyPolls(unsigned count) { m_notReadyPolls += count; }
    void AddRemoteReports(RemoteReport report, unsigned count);
    SearchModel& Targets() { return m_targets; }
    Faults& ScriptedFaults() { return m_faults; }
    bool SetWord(DWORD dsp, DWORD index, std::uint32_t value);
    // Writes the block's CRC for its length word; false for no such block.
    bool Seal(DWORD dsp);
    bool SetImage(DWORD dsp, std::span<const BYTE> image);

    // State.
    BYTE Address() const { return m_address; }
    bool Silent() const { return m_baudDivisor != 15; }
    const Bytes* Block(DWORD dsp) const;
    bool Ready() const { return m_settings.ready != 0 && m_notReadyPolls == 0; }
    unsigned NotReadyPolls() const { return m_notReadyPolls; }
    std::uint32_t Watchdog() const { return m_watchdog; }
    bool ProjectionActive() const { return m_projectionActive; }
    SearchPhase Phase() const { return m_phase; }
    std::size_t RemoteReportsWaiting() const { return m_remote.size(); }
    unsigned BaudDivisor() const { return m_baudDivisor; }
    const std::optional<TrajectoryFrame>& LastFrame() const { return m_lastFrame; }
    const std::optional<SearchRequest>& LastSearch() const { return m_lastSearch; }
    const std::optional<Download>& LastDownload() const { return m_download; }
    // Byte 2 of the extended status: one checksum-error bit per memory area.
    BYTE AreaErrors() const;

    Bytes StatusReply();
    Bytes IdentificationReply();

private:
    Bytes RemoteStatusReply();
    Bytes TrackingReply();
    Bytes StatusExReply() const;
    Bytes MainboardReply(Violations& violations) const;
    Bytes ChecksumReply() const;
    Bytes StartSearch(std::span<const BYTE> frame, Violations& violations);
    Bytes TakeFrame(std::span<const BYTE> frame, Violations& violations);
    void Begin(const SearchRequest& request);
    void StopAll();
    BYTE ErrorBits() const;
    BYTE StateBits() const;
    std::uint32_t ParameterWord(std::size_t index) const;
    bool LocalRemoteActive() const;
    std::uint32_t Checksum(std::size_t index) const;

    BYTE m_address;
    unsigned m_baudDivisor = 15;
    DeviceSettings m_settings;
    std::map<DWORD, Bytes> m_blocks;
    unsigned m_notReadyPolls = 0;
    std::uint32_t m_watchdog = 0;
    bool m_projectionActive = false;
    std::deque<RemoteReport> m_remote;
    SearchModel m_targets;
    SearchPhase m_phase = SearchPhase::Idle;
    unsigned m_pollsLeft = 0;
    std::optional<Angles> m_found;
    Angles m_reported;
    std::optional<SearchRequest> m_lastSearch;
    std::optional<TrajectoryFrame> m_lastFrame;
    std::optional<BYTE> m_lastFrameChecksum;
    std::optional<Download> m_download;
    Faults m_faults;
};

} // namespace Sim::Projector
