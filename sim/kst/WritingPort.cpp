/*
 * Wraps a simulated bus and passes each operation on to it, then hands the result to written(),
 * which collects the events the bus recorded. These go to the log as JSON lines, and each accepted
 * frame among them is drawn from the device's stored state. The caller sees the bus's own result,
 * whatever happens to the files.
 */
#include "sim/kst/WritingPort.h"

#include "sim/kst/FrameSvg.h"
#include "sim/projector/PortEventJson.h"

#include <fstream>

namespace Sim::Kst {
namespace {

constexpr BYTE kOlderFrame = 0x30;
constexpr BYTE kNewerFrame = 0x31;

// The bus address of a frame the device accepted, or 0.
BYTE acceptedFrame(const Sim::Projector::PortEvent& event) {
    // Events that are not calls, failed calls and calls that sent nothing carry no accepted frame.
    // The empty check must come before front() is used.
    if (!event.call || !event.call->ok || !event.call->sent || event.call->sent->empty()) {
        return 0;
    }
    const BYTE command = event.call->sent->front();
    // Only the low seven bits are the bus address: 0x82 gives 2.
    return command == kOlderFrame || command == kNewerFrame ? static_cast<BYTE>(event.call->address & 0x7F)
                                                            : 0;
}

} // namespace

// The bus and the frame folder are referred to, not copied, so both must outlive this object.
WritingPort::WritingPort(Sim::Projector::SimulatedPort& port, std::string logPath,
                         std::vector<std::string> svgPaths, std::vector<Sim::Projector::Angles> targets,
                         FrameFolder* frames)
    : m_port(port), m_logPath(std::move(logPath)), m_svgPaths(std::move(svgPaths)),
      m_targets(std::move(targets)), m_frames(frames) {}

// The bus call is the argument, so it has finished before the events are taken.
BOOL WritingPort::written(BOOL result) {
    const std::vector<Sim::Projector::PortEvent> events = m_port.TakeEvents();
    if (!m_logPath.empty()) {
        // Appending lets several ports share one log, and keeps lines already in the file.
        std::ofstream log(m_logPath, std::ios::app);
        for (const Sim::Projector::PortEvent& event : events) {
            log << Sim::Projector::PortEventLine(event) << '\n';
        }
    }
    for (const Sim::Projector::PortEvent& event : events) {
        const BYTE address = acceptedFrame(event);
        if (address == 0) {
            continue;
        }
        m_port.Inspect(address, [&](const Sim::Projector::SimulatedDevice& device) {
            // Tested before the counter moves, so a device without a frame uses up no number.
            if (!device.LastFrame()) {
                return;
            }
            // A copy, so that the numbered name serves this frame alone and m_svgPaths does not
            // grow.
            std::vector<std::string> paths = m_svgPaths;
            if (m_frames != nullptr && !m_frames->folder.empty()) {
                std::string numbered = m_frames->folder;
                numbered += "/frame-";
                // Incremented before use, so the first picture is frame-1.svg. The counter sits in
                // the shared FrameFolder, which keeps ports from overwriting each other's
                // pictures.
                numbered += std::to_string(++m_frames->written);
                numbered += ".svg";
                paths.push_back(std::move(numbered));
            }
            for (const std::string& path : paths) {
                if (!path.empty()) {
                    // Opening truncates: a fixed path ends up with the latest frame, while
                    // numbered files keep one each. No folder is created, so it must exist
                    // beforehand.
                    std::ofstream svg(path);
                    WriteFrameSvg(*device.LastFrame(), m_targets, svg);
                }
            }
        });
    }
    return result;
}

// Like the other overrides below, forwards its arguments unchanged and returns what the bus
// returned.
BOOL WritingPort::Transact(BYTE address, const BYTE* command, DWORD length, BYTE* reply, DWORD replyLength,
                           DWORD timeoutMs, DWORD a, DWORD b) {
    return written(m_port.Transact(address, command, length, reply, replyLength, timeoutMs, a, b));
}

BOOL WritingPort::ReadMemory(BYTE address, DWORD dsp, BYTE* buffer, DWORD words, DWORD timeoutMs,
                             DWORD secondTimeoutMs, DWORD* done) {
    return written(m_port.ReadMemory(address, dsp, buffer, words, timeoutMs, secondTimeoutMs, done));
}

BOOL WritingPort::DecodeReply(const BYTE* reply, DWORD length, BYTE* destination) {
    return written(m_port.DecodeReply(reply, length, destination));
}

BOOL WritingPort::WriteMemory(BYTE address, DWORD dsp, const BYTE* data, DWORD words, DWORD timeoutMs,
                              DWORD secondTimeoutMs, DWORD* done) {
    return written(m_port.WriteMemory(address, dsp, data, words, timeoutMs, secondTimeoutMs, done));
}

BOOL WritingPort::DownloadFirmware(BYTE address, DWORD dsp, DWORD blockSize, DWORD timeoutMs,
                                   const WCHAR* path) {
    return written(m_port.DownloadFirmware(address, dsp, blockSize, timeoutMs, path));
}

} // namespace Sim::Kst
