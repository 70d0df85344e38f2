// Feskar's client of the LPT Operator program: one TCP connection carrying one request line per
// command, the replies and the Operator's own messages parsed as they arrive, the connect
// sequence, the Operator's database files, and the orientation reported to the host.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <memory>

class FilterSettings;
class LPTPart;
class LPTPly;
class LPTProgramLink;
class LPWindowsMessenger;
class OperatorProgress;
class OVIPProjector;
class OVIPProjectorCAL;
class Tool;

class LPTOperator : public CObject {
    DECLARE_SERIAL(LPTOperator)

public:
    class LPSocket;

    LPTOperator();
    ~LPTOperator() override;
    LPTOperator(const LPTOperator&) = delete;
    LPTOperator& operator=(const LPTOperator&) = delete;

    // Settings record: BYTE 4, BYTE 1, projector tool, projector part, offline part, DWORD
    // m_target, offline tool, filter, DWORD m_units; an older version lacks the fields from its
    // position on (target from version 1, offline tool 2, filter 3, units 4).
    void Serialize(CArchive& ar) override;

    // The program side (main dialog and instrument); set once before the connect sequence.
    void SetProgram(LPTProgramLink* program) { m_program = program; }

    // Connect sequence; false makes the program quit.
    bool ConnectToOperator();
    // Sends ">" + command + CR LF; false without a connection or when the command holds a character
    // whose low byte is below 0x20 (nothing is sent then).
    bool SendCommand(const CString& command);
    bool Login(const CString& user, const CString& password);
    bool SetJob(const CString& job);
    // Uses the base name of a part name or path.
    bool SetPart(const CString& part);
    void StartProjection();
    void ProjectNextLayer();
    void ProjectPreviousLayer();
    void PauseProjection();
    void ContinueProjection();
    void ToggleCross();
    void ToggleFieldOfView();

    // One complete line received from the Operator, with its line end.
    void OnReplyText(const CString& text);
    // Parses an orientation: a header line, then twelve numbers over the next four lines.
    void UpdateSystemOrientation(const CString& text);

    // The Operator's database (files edited in place; paths in the system's own form).
    CString GetDatabaseFolder() const;
    bool ReadJobUnits();
    bool AddToolToJobFile(const CString& toolPath, bool& already);
    bool AddPartToJobFile(const CString& part, bool& already);
    bool AddToolToToolsIndex(const CString& toolPath, bool already);
    bool AddPartToPartsIndex(const CString& part, bool already);
    bool RewriteFile(const CString& path);
    // Enter the projector tool or part (written into the database before) into the current job.
    bool AddToolToJob();
    bool AddPartToJob();
    // Lets the user pick a part file of the database; the part's base name on success.
    bool BrowseDatabasePart(CString& name);

    // Host data: calibration points become the projector or offline tool, projection geometry a
    // new layer of plies in the projector or offline part.
    bool AddToolFromCalibration(const OVIPProjectorCAL& packet);
    bool AddPlies(const OVIPProjector& packet);
    CString GetFilterDescription() const;

    int m_units = 0; // 0 inches, 1 millimetres
    std::unique_ptr<LPWindowsMessenger> m_messenger;
    std::unique_ptr<Tool> m_tool;        // the projector tool; its transform is the orientation
    std::unique_ptr<Tool> m_offlineTool; // written to a file of the user's choice
    std::unique_ptr<LPTPart> m_part;     // a part of the database, named by its base name
    std::unique_ptr<LPTPart> m_offlinePart;
    std::unique_ptr<FilterSettings> m_filter;
    BYTE m_offline = 0;
    int m_target = 0; // 0 projector part and tool, 1 offline part and tool
    CString m_databasePath;
    CString m_jobName;
    // Lines of the orientation being received: 0 none, else 1 (the header) to 4.
    int m_orientationLines = 0;

    BYTE m_pendingDatabaseInfo = 0;
    BYTE m_pendingOrientation = 0;
    BYTE m_pendingLogin = 0;
    BYTE m_pendingSetJob = 0;
    BYTE m_pendingSetTool = 0;
    BYTE m_pendingAutoAlignment = 0;
    BYTE m_pendingSetPart = 0;
    BYTE m_pendingSetLayers = 0;
    BYTE m_pendingStartProjection = 0;
    BYTE m_pendingNextLayer = 0;
    BYTE m_pendingPreviousLayer = 0;
    BYTE m_pendingPause = 0;
    BYTE m_pendingContinue = 0;
    BYTE m_pendingCross = 0;
    BYTE m_pendingFieldOfView = 0;

    BYTE m_connected = 0;
    std::unique_ptr<LPSocket> m_socket;

    // What the projector shows; the program has one client, so they are program-wide.
    BYTE m_crossSwitch = 0;
    BYTE m_fieldOfViewSwitch = 0;

private:
    bool sendAndWait(BYTE& flag, const CString& command, double timeoutSeconds);
    void projectionCommand(BYTE& flag, double timeoutSeconds, const char* status, const char* command);
    void toggle(BYTE& flag, const char* format, const char* status, BYTE& shown, BYTE& other);
    bool sameComputer() const;
    void handleDatabaseInfo(const CString& text);
    void requestOrientation();
    // Connect steps after the connection stands.
    bool runSession(OperatorProgress& progress);
    void reloadProjectorPart(OperatorProgress& progress);
    bool filterPly(LPTPly& ply) const;
    void fileWritten(const CString& path, bool ok);

    LPTProgramLink* m_program = nullptr;
    CString m_orientationText;
};
