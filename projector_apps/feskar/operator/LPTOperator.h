// Feskar's client of the LPT Operator program: one TCP connection carrying one request line per
// command, the replies and the Operator's own messages parsed as they arrive, the connect
// sequence, the Operator's database files, and the orientation reported to the host.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/rudave/Transform.h"
#include "platform/win32/WinTypes.h"

#include <memory>

class OperatorProgress;
class LPTProgramLink;
class LPWindowsMessenger;

class LPTOperator : public CObject {
    DECLARE_SERIAL(LPTOperator)

public:
    class LPSocket;

    LPTOperator();
    ~LPTOperator() override;
    LPTOperator(const LPTOperator&) = delete;
    LPTOperator& operator=(const LPTOperator&) = delete;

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

    // The projector tool's transform when an orientation has been stored, else nullptr.
    const Transform* ProjectorTransform() const { return m_transformValid ? &m_transform : nullptr; }

    // The Operator's database (files edited in place; paths in the system's own form).
    CString GetDatabaseFolder() const;
    bool ReadJobUnits();
    bool AddToolToJobFile(const CString& toolPath, bool& already);
    bool AddPartToJobFile(const CString& part, bool& already);
    bool AddToolToToolsIndex(const CString& toolPath, bool already);
    bool AddPartToPartsIndex(const CString& part, bool already);
    bool RewriteFile(const CString& path);

    int m_units = 0; // 0 inches, 1 millimetres
    std::unique_ptr<LPWindowsMessenger> m_messenger;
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

    LPTProgramLink* m_program = nullptr;
    CString m_orientationText;
    Transform m_transform;
    bool m_transformValid = false;
};
