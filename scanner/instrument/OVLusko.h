// The instrument object of the scanner program: its side of the host link. It logs on to a host
// instrument and connects the scanner, turns what the scanner bridge reports into host packets
// (probe frames, probe measurements, navigation steps, cloud blocks, STL import requests) in
// inches, answers the host requests it handles and keeps the program's names and output choices in
// the settings archive "CreaformVXSettings.bin". Its operations run on the user-interface thread
// (the bridge hands the scanner's events over to it); the cloud block has a lock of its own besides.
#pragma once

#include "platform/hostlink/OVInstBase.h"
#include "platform/hostlink/ReportPackets.h"
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/CriticalSectionWrapper.h"

#include <memory>

class OVLusko : public OVInstBase {
    DECLARE_SERIAL(OVLusko)

public:
    OVLusko();
    ~OVLusko() override;

    // Settings: the base's record, then BYTE version 0, collection, group, target and cloud name,
    // STL path, and the cloud and STL flags as bytes (nonzero reads true).
    void Serialize(CArchive& ar) override;
    // The host logon dialog with the language object's font: the chosen host, instrument name and
    // index go in and, on OK, come back; 1 for OK, else 0.
    int PopLogonDialog() override;
    void OnInstToWorkingChanged() override;
    int OnOVIPGroupTarget(OVIPGroupTarget& packet) override;
    int OnOVIPScanPerimeter(OVIPScanPerimeter& packet) override;
    int OnOVIPSignOn(OVIPSignOn& packet) override;
    void OnHeartbeatStopped() override;
    // Chooses the host instrument (the command line's, or the logon dialog's), connects with a
    // "Try Again?" on failure, opens the packet socket and connects the scanner; 0 ends the program.
    int Logon() override;

    // One scan point in inches; sends the block when it holds m_cloudBlockSize points (sent true).
    virtual void AddScannerCloudPtAndCheckForSend(OVIPCloudBlockPt& point, bool& sent);

    // Inspection navigation: 2 next, 1 previous, 0 stop.
    void SendNavigationNextToOV();
    void SendNavigationPreviousToOV();
    void SendNavigationStopToOV();
    // The probe's pose in millimetres as a frame; false (nothing sent) while the host link is down
    // or for a pose that makes no frame (ProbeFrame.h).
    bool FrameUpdateToOV(const Vector& position, const Vector& direction);
    // One probe measurement in millimetres with its notes, under the dialog's names; then the target
    // name steps up. False, target kept, when the send fails.
    bool MeasurementToOV(const Vector& position, const Vector& direction, const CStringArray& notes);
    // Sends the cloud block under the dialog's names and empties it; the send's result.
    int SendCloudToOV();
    // Asks the host to import the STL file, in the scanner software's length unit.
    bool ImportFileOV(CString path);
    // The host's unit code of the scanner software's "LengthUnit" (LuskoUnits.h).
    static int GetVXElementsUnits();

    // The STL path with ".stl" appended unless it ends in ".stl" (case-sensitive).
    static CString StlPathWithExtension(const CString& path);

    CString m_cloudName;
    CString m_stlPath;
    int m_cloudBlockSize = 10000;
    std::unique_ptr<CriticalSectionWrapper> m_pCloudLock;
    std::unique_ptr<OVIPCloud> m_pCloud;
    CString m_collectionName;
    CString m_groupName;
    CString m_targetName;
    double m_probeOffset = 0.0; // the probe tip's radius, inches
    bool m_sendCloud = true;
    bool m_exportSTL = true;

private:
    void sendNavigation(int step);
};
