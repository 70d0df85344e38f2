// hostlink-echo-instrument -ovhost HOST[:PORT] -ovindex N
// An instrument that logs on and answers: a command beginning "Fail" with 3, "Delay S" with 2 after
// Delay(S, 1), any other with 2; each projection request with a report item of its point count. It
// exits with 1 when it could not log on.
#include "platform/hostlink/InstrumentHelp.h"
#include "platform/hostlink/OVIBWinApp.h"
#include "platform/hostlink/ReportPackets.h"
#include "platform/rudave/Delay.h"

#include <cstdlib>
#include <string>

namespace {

class EchoInstrument : public OVInstBase {
public:
    EchoInstrument() : OVInstBase(1, 1) {
        SetSettingsFileName("Echo_Settings.bin");
        SetProgramName("Echo");
    }

    // The instrument named on the command line again.
    int PopLogonDialog() override { return m_commandLine.named ? 1 : 0; }

    int OpCheck(CString& command) override {
        const std::string text = command.str();
        if (text.rfind("Delay ", 0) == 0) {
            Delay(std::atof(text.c_str() + 6), 1);
        }
        ProcessCompleted(text.rfind("Fail", 0) == 0 ? 3 : 2);
        return 1;
    }

    int OnOVIPProjector(OVIPProjector& packet) override {
        std::size_t points = 0;
        for (CObject* item : packet.items) {
            if (const auto* ply = dynamic_cast<const ProjectorPoints*>(item)) {
                points += ply->points.GetSize();
            }
        }
        OVIPInstReportItem report;
        report.title = "Projector";
        report.text = CString(std::to_string(points) + " points");
        m_quickSock.SendPacket(report);
        ProcessCompleted(2);
        return 1;
    }
};

class EchoApp : public OVIBWinApp {
public:
    BOOL InitInstance() override {
        if (!StartInstrument(m_instrument)) {
            return FALSE;
        }
        m_instrument.SignalInterfaceReady();
        return TRUE;
    }

private:
    EchoInstrument m_instrument;
};

} // namespace

EchoApp theApp;

const tvx::ProgramHelpEntry theHelp(tvx::hostlink::InstrumentHelp(
    "hostlink-echo-instrument", "an instrument that logs on to Orvalis and answers what the host sends.",
    {"orvalis-host-sim --instrument 0:Echo:154 --launch build/bin/hostlink-echo-instrument -- "
     "samples/hostlink/echo.script"},
    {}, false));
