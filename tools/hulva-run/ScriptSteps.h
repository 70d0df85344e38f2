// The lines hulva-run prints and the steps it adds to the dialog driver's: host packets, the
// simulated component's faults, file dumps and Hulva's state.
#pragma once

#include "platform/json/JsonObject.h"
#include "platform/win32/driver/DialogDriver.h"

#include <cstdio>
#include <optional>
#include <string>

class HulvaApp;
namespace tvx::sim {
class OrvalisHost;
namespace laserguide {
class LaserGuideSim;
} // namespace laserguide
} // namespace tvx::sim

namespace HulvaRun {

class EventLog {
public:
    EventLog(std::FILE* out, tvx::sim::laserguide::LaserGuideSim& sim, tvx::sim::OrvalisHost& host,
             HulvaApp& app)
        : m_out(out), m_sim(sim), m_host(host), m_app(app) {}

    // Prints what happened since the last time: component calls (with the projections they made),
    // message boxes, pages shown and the packets the host received.
    void Sync();
    void Status(const std::string& text);
    void Step(const tvx::DialogDriver::Report& report);
    void State();
    void File(const std::string& path);
    void Print(const tvx::JsonObject& line);

private:
    void calls();
    void boxes();
    void urls();
    void hostPackets();

    std::FILE* m_out;
    tvx::sim::laserguide::LaserGuideSim& m_sim;
    tvx::sim::OrvalisHost& m_host;
    HulvaApp& m_app;
    std::size_t m_boxesSeen = 0;
    std::size_t m_urlsSeen = 0;
    std::size_t m_framesSeen = 0;
    std::uint64_t m_framesSent = 0;
};

// Script lines as they come, blank lines and "#" comments left out.
tvx::DialogDriver::Source ScriptSource(const std::optional<std::string>& script);

// host project NAME PLY... | sim fault METHOD result=N|hresult=NAME [once] | sim dead |
// sim transforms MODE | dump PATH | state
void AddVerbs(tvx::DialogDriver& driver, EventLog& log, tvx::sim::laserguide::LaserGuideSim& sim,
              HulvaApp& app);

} // namespace HulvaRun
