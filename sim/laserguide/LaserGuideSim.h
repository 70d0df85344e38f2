// The simulated LaserGuide component's device and its script: one per process, shared by the COM
// objects it creates. Each method of the interface is one call here: it is numbered, checked
// against the scripted faults, carried out on the simulated projector and recorded (and written as
// a JSON Line to $TVX_LASERGUIDE_LOG). Accepted patterns are drawn as SVG files into
// $TVX_LASERGUIDE_SVG when that folder is named. The scene comes from the INI file
// $TVX_LASERGUIDE_SCENE (Scene.h) unless a test sets one.
#pragma once

#include "platform/com/ComTypes.h"
#include "sim/laserguide/Scene.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tvx::sim::laserguide {

// Result codes of the component, with their texts (ResultText).
enum Result : LONG {
    kOk = 0,
    kInvalidProjector = 2,
    kInvalidAddress = 3,
    kCannotOpenLog = 4,
    kProjectorNotFound = 5,
    kProjectorOffline = 6,
    kTargetNotFound = 7,
    kBadPatternLine = 8,
    kFileNotFound = 9,
    kOutOfRange = 10,
    kNotAligned = 11,
    kOutsideField = 12,
    kAlignmentFailed = 13,
    kUnknownCommand = 14,
};

struct CallRecord {
    int seq = 0;
    std::string method;
    std::string args;           // a JSON array
    std::optional<LONG> result; // the result code, when the method gives one and it ran
    HRESULT hresult = S_OK;
};

// A scripted answer of one method: a result code or a failure HRESULT, once or every time.
struct Fault {
    std::optional<LONG> result;
    HRESULT hresult = S_OK;
    bool once = false;
};

enum class CreationFault { none, oleRun, noInterface, nullInterface };
// What RunAutoAlign leaves as the transforms file: normal, nothing, four lines, words, the old file.
enum class TransformsMode { normal, none, shortFile, garbage, stale };

// A pattern as the component read it: plies of world points.
using Ply = std::vector<std::array<double, 3>>;

class LaserGuideSim {
public:
    static LaserGuideSim& Instance();

    // Back to the scene of the environment, no faults, nothing recorded, the projector offline.
    void Reset();
    void SetScene(const Scene& scene);
    const Scene& GetScene() const { return m_scene; }

    void SetFault(const std::string& method, const Fault& fault);
    void SetDead(bool dead);
    void SetCreationFault(CreationFault fault);
    CreationFault GetCreationFault() const { return m_creationFault; }
    void SetTransformsMode(TransformsMode mode);

    std::vector<CallRecord> Calls() const;
    // The calls since the last TakeCalls.
    std::vector<CallRecord> TakeCalls();
    // The SVG file of the last pattern drawn, or empty.
    std::string LastSvg() const;
    // The plies of the last pattern read.
    std::size_t LastPlies() const;
    // The reference count of the live component object (0 when none lives).
    ULONG ObjectReferences() const;
    void SetObjectReferences(ULONG count);
    bool Registered() const { return m_registered; }

    // A call: false when a fault or a dead component answers it; then `hr` and `result` hold the answer.
    bool Begin(const char* method, std::string args, HRESULT& hr, std::optional<LONG>& result);
    // Records the end of a call begun with Begin.
    void End(HRESULT hr, std::optional<LONG> result);

    // The device, one operation per method; each returns the result code.
    LONG ShowProjectorWindow(LONG projector);
    LONG SetIPAddress(LONG projector, const std::string& address);
    LONG EnableLogging(LONG projector, const std::string& path);
    LONG SetTargetFile(const std::string& path);
    LONG GoOnline(LONG projector);
    LONG StopProjection(LONG projector);
    std::string FigureOfMerit() const { return m_figureOfMerit; }
    void WriteFigureOfMerit(const std::string& path);
    std::string Version() const { return m_scene.version; }
    LONG ShowCrossAndRange(LONG projector);
    LONG DriveBeam(LONG projector, double x, double y);
    LONG ScanTarget(LONG projector, double x, double y, double& xFound, double& yFound);
    LONG RunAutoAlign(LONG projector, const std::string& targetFile);
    LONG GetFigureOfMerit(LONG projector, std::string& text);
    LONG ProjectFile(LONG projector, const std::string& path);
    LONG SendFocusCommand(LONG projector, const std::string& command, SHORT feet);
    LONG GetFocusRange(LONG projector, SHORT (&values)[5]);
    std::string ResultText(LONG code) const;

private:
    LaserGuideSim();
    LONG ready(LONG projector) const;
    void writeTransforms(const std::string& targetFile) const;
    void drawPattern(const std::vector<Ply>& plies);
    void appendLog(const std::string& line) const;

    mutable std::mutex m_lock;
    Scene m_scene;
    std::map<std::string, Fault> m_faults;
    bool m_dead = false;
    CreationFault m_creationFault = CreationFault::none;
    TransformsMode m_transforms = TransformsMode::normal;
    std::vector<CallRecord> m_calls;
    std::size_t m_taken = 0;
    CallRecord m_current;
    ULONG m_references = 0;

    std::string m_address;
    std::string m_logPath; // local path of the component's own log, once enabled
    std::string m_targetFile;
    bool m_online = false;
    bool m_registered = false;
    std::string m_figureOfMerit;
    short m_focus = 0;
    int m_badLine = 0;
    int m_svgCount = 0;
    std::string m_lastSvg;
    std::size_t m_lastPlies = 0;
};

} // namespace tvx::sim::laserguide
