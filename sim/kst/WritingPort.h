// A simulated bus that writes what happens on it: after every call, each port event as a JSON line
// (as kst-projector-sim prints it) to the log file, and after every frame the device accepted, the
// picture of that frame (FrameSvg.h) to each SVG file and to the next numbered file of the frame
// folder. Empty paths are skipped.
#pragma once

#include "sim/projector/SimulatedPort.h"

#include <string>
#include <vector>

namespace Sim::Kst {

// Where every accepted frame gets a picture of its own: FOLDER/frame-N.svg, N counted from 1 over
// the ports that share it; an empty folder writes nothing.
struct FrameFolder {
    std::string folder;
    unsigned written = 0;
};

class WritingPort final : public Quorix::Port::IPort {
public:
    WritingPort(Sim::Projector::SimulatedPort& port, std::string logPath, std::vector<std::string> svgPaths,
                std::vector<Sim::Projector::Angles> targets, FrameFolder* frames = nullptr);

    Quorix::Port::CMutex* GetMutex() override { return m_port.GetMutex(); }
    BOOL Transact(BYTE address, const BYTE* command, DWORD length, BYTE* reply, DWORD replyLength,
                  DWORD timeoutMs, DWORD a, DWORD b) override;
    BOOL ReadMemory(BYTE address, DWORD dsp, BYTE* buffer, DWORD words, DWORD timeoutMs,
                    DWORD secondTimeoutMs, DWORD* done) override;
    BOOL DecodeReply(const BYTE* reply, DWORD length, BYTE* destination) override;
    BOOL WriteMemory(BYTE address, DWORD dsp, const BYTE* data, DWORD words, DWORD timeoutMs,
                     DWORD secondTimeoutMs, DWORD* done) override;
    BOOL DownloadFirmware(BYTE address, DWORD dsp, DWORD blockSize, DWORD timeoutMs,
                          const WCHAR* path) override;

private:
    BOOL written(BOOL result);

    Sim::Projector::SimulatedPort& m_port;
    std::string m_logPath;
    std::vector<std::string> m_svgPaths;
    std::vector<Sim::Projector::Angles> m_targets;
    FrameFolder* m_frames;
};

} // namespace Sim::Kst
