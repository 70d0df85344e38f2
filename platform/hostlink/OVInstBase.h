// The host-link base of an instrument program: start-up (settings, command line, logon), the state
// the host gives (chosen instrument, sign-on, help folder, instrument-to-working transform), the
// packet socket, and the overridable slots through which host packets reach the instrument. The
// slots run on the user-interface thread; their defaults do nothing and return 0, but
// `OnHeartbeatStopped`, which marks the link down and posts the quit message.
#pragma once

#include "platform/hostlink/DockWrapper.h"
#include "platform/hostlink/LinkPackets.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/hostlink/QuickSock.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/rudave/Transform.h"

#include <cstdint>
#include <vector>

// The instrument the program stands for at the host.
struct OVChosenInstrument {
    CString host;
    CString name;
    int index = 0;
};

// -ovhost HOST[:PORT] -ovindex N.
struct OVCommandLine {
    bool named = false;
    CString host;
    UINT port = tvx::hostlink::kDefaultPort;
    int index = 0;
};

class OVInstBase : public CObject {
public:
    OVInstBase(int major, int minor);
    ~OVInstBase() override;

    // The program's instrument (the latest made that still lives), for the program's shared
    // dialogs; nullptr when there is none.
    static OVInstBase* ProgramInstrument();

    // Settings: the base record, then the subclass's (BYTE version 0, host, instrument name, index).
    void Serialize(CArchive& ar) override;
    // Chooses the host instrument into m_chosen; 0 quits.
    virtual int PopLogonDialog();
    virtual void OnInstToWorkingChanged();
    // Nonzero when the command was handled.
    virtual int OpCheck(CString& command);
    virtual int OnOVIPGroupTarget(OVIPGroupTarget& packet);
    virtual int OnOVIPScanPerimeter(OVIPScanPerimeter& packet);
    virtual int OnOVIPMeasGroup(OVIPMeasGroup& packet);
    virtual int OnOVIPProjector(OVIPProjector& packet);
    virtual int OnOVIPProjectorCAL(OVIPProjectorCAL& packet);
    virtual int OnNonStandardPacket(CObject& packet);
    virtual int OnOVIPSignOn(OVIPSignOn& packet);
    virtual void OnHeartbeatStopped();
    // Chooses, connects and activates the packet socket; false after posting the quit message.
    virtual int Logon();

    // The settings file: $TVX_SETTINGS_DIR, else $XDG_CONFIG_HOME/tvx/ (else ~/.config/tvx/).
    void SetSettingsFileName(const CString& name) { m_settingsFileName = name; }
    CString SettingsPath() const;
    // Loads the settings file when asked; a file that fails to load leaves the defaults as they were.
    BOOL DoInitInstanceStuff(bool loadSettings);
    // Writes a temporary beside the file and renames it over; TRUE when written.
    BOOL SaveSettings();
    // Reads -ovhost and -ovindex; the other arguments are the program's.
    void ParseCommandLine(int argc, char** argv);

    BOOL ConnectToOV();
    int ActivateInstQuickSock();
    int SignalInterfaceReady();
    // Answers the innermost request being handled (0 outside one): 2 done, 3 failed.
    int ProcessCompleted(int code);
    int RemoveLastMeasurementInOV(bool remove);
    bool IsConnectedToOV() const { return m_connected; }

    DockWrapper* GetDockWrapper() { return &m_dockWrapper; }

    // How long the logon replies are awaited, in milliseconds on the replaceable clock.
    void SetReplyTimeout(DWORD ms) { m_replyTimeoutMs = ms; }
    // The program name sent at logon.
    void SetProgramName(const CString& name) { m_programName = name; }

    tvx::hostlink::QuickSock m_quickSock;
    OVChosenInstrument m_chosen;
    OVCommandLine m_commandLine;
    WORD m_signOnId = 0;
    WORD m_instIndex = 0;
    // The collection and instrument names of the sign-on, where a subclass keeps them.
    CString m_signOnCollection;
    CString m_signOnInstrument;
    CString m_helpFolder;
    Transform m_instToWorking;
    double m_lengthScale = 1.0;

private:
    void receive(tvx::hostlink::ReceivedPacket& received);
    int dispatch(CObject& packet);
    void quit();

    static OVInstBase* s_programInstrument;

    int m_major;
    int m_minor;
    CString m_settingsFileName;
    CString m_programName;
    DWORD m_replyTimeoutMs = 5000;
    bool m_connected = false;
    std::vector<std::uint32_t> m_requests;
    DockWrapper m_dockWrapper;
};
