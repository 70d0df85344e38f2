/*
 * Builds the Operator's command lines, sends them through the socket and waits for the matching
 * pending flag to drop to zero. Each command raises its flag first, and Blocking pumps messages
 * meanwhile so that replies can be handled. Login, SetJob and SetPart report the outcome, while
 * the projection commands and toggles return nothing. Because messages are pumped, other handlers
 * can run inside a wait.
 */
#include "projector_apps/feskar/operator/LPTOperator.h"

#include "platform/mfc/Afx.h"
#include "platform/rudave/StringHelper.h"
#include "platform/win32/TextConversion.h"
#include "projector_apps/common/FilterSettings.h"
#include "projector_apps/feskar/files/LPTPart.h"
#include "projector_apps/feskar/files/Tool.h"
#include "projector_apps/feskar/operator/Blocking.h"
#include "projector_apps/feskar/operator/LPSocket.h"
#include "projector_apps/feskar/operator/LPWindowsMessenger.h"
#include "projector_apps/feskar/operator/OperatorProgram.h"

#include <string>

IMPLEMENT_SERIAL(LPTOperator, CObject, 0)

namespace {

// Waits of the commands, in seconds.
constexpr double kLoginWait = 60.0;
constexpr double kSetJobWait = 30.0;
constexpr double kSetPartWait = 15.0;
constexpr double kToggleWait = 20.0;

} // namespace

LPTOperator::LPTOperator()
    : m_messenger(std::make_unique<LPWindowsMessenger>(this)), m_tool(std::make_unique<Tool>()),
      m_offlineTool(std::make_unique<Tool>()), m_part(std::make_unique<LPTPart>()),
      m_offlinePart(std::make_unique<LPTPart>()), m_filter(std::make_unique<FilterSettings>()) {}

// Defined here, where the types held by the unique_ptr members are complete. The socket is
// declared after the messenger and so is destroyed first, ending its notifications before the
// messenger goes.
LPTOperator::~LPTOperator() = default;

bool LPTOperator::SendCommand(const CString& command) {
    if (m_socket == nullptr) {
        AfxMessageBox("Communication with projector has been lost.", MB_ICONSTOP);
        return false;
    }
    std::string bytes;
    for (const char16_t c : tvx::Utf8ToUtf16(command.str())) {
        // Only the low byte of each UTF-16 unit is sent: U+00E9 goes out as 0xE9, while U+010A
        // gives 0x0A and the whole command is refused.
        const auto low = static_cast<unsigned char>(c & 0xFF);
        // A line end or another control byte inside a command would start a command of its own.
        if (low < 0x20) {
            return false;
        }
        bytes += static_cast<char>(low);
    }
    return m_socket->Send(std::move(bytes));
}

bool LPTOperator::sendAndWait(BYTE& flag, const CString& command, double timeoutSeconds) {
    // Raised before sending, so that a reply's clearing of the flag cannot be overwritten. On
    // time-out Blocking puts it back to 0, its default awaited value.
    flag = 1;
    if (!SendCommand(command)) {
        return false;
    }
    return Blocking(timeoutSeconds, &flag).Wait();
}

bool LPTOperator::Login(const CString& user, const CString& password) {
    CString command = "Login,";
    command += user.str();
    command += ",";
    command += password.str();
    command += ",";
    command += m_databasePath.str();
    return sendAndWait(m_pendingLogin, command, kLoginWait);
}

bool LPTOperator::SetJob(const CString& job) {
    return sendAndWait(m_pendingSetJob, CString("SetJob,") + job.str(), kSetJobWait);
}

bool LPTOperator::SetPart(const CString& part) {
    return sendAndWait(m_pendingSetPart,
                       CString("SetPart,") + StringHelper::ExtractBasenameFromPath(part).str(), kSetPartWait);
}

void LPTOperator::projectionCommand(BYTE& flag, double timeoutSeconds, const char* status,
                                    const char* command) {
    flag = 1;
    // Only stores the flag's address and the limit; the time-out starts counting in Wait, after
    // the command has been sent.
    Blocking wait(timeoutSeconds, &flag);
    if (m_program != nullptr) {
        m_program->AddPlainStatusLine(status);
    }
    SendCommand(command);
    wait.Wait();
}

void LPTOperator::StartProjection() {
    projectionCommand(m_pendingStartProjection, 30.0, "StartProjection command sent...", "StartProjection");
}

void LPTOperator::ProjectNextLayer() {
    projectionCommand(m_pendingNextLayer, 30.0, "ProjectNextLayer command sent...", "NextLayer");
}

void LPTOperator::ProjectPreviousLayer() {
    projectionCommand(m_pendingPreviousLayer, 30.0, "ProjectPreviousLayer command sent...", "PreviousLayer");
}

void LPTOperator::PauseProjection() {
    projectionCommand(m_pendingPause, 10.0, "PauseProjection command sent...", "PauseProjection");
}

void LPTOperator::ContinueProjection() {
    projectionCommand(m_pendingContinue, 20.0, "ContinueProjection command sent...", "ContinueProjection");
}

// Flips one of two displays that exclude each other. With both switches at 0, ToggleCross sends
// "SetCrossField,1,1" and sets the cross switch to 1; the next call sends "SetCrossField,1,0" and
// sets it back to 0.
void LPTOperator::toggle(BYTE& flag, const char* format, const char* status, BYTE& shown, BYTE& other) {
    flag = 1;
    Blocking wait(kToggleWait, &flag);
    const BYTE next = shown == 0 ? 1 : 0;
    CString command;
    command.Format(format, 1, static_cast<int>(next));
    if (m_program != nullptr) {
        m_program->AddPlainStatusLine(status);
    }
    // The switches take their new values as the command goes out, not after the wait: a host
    // command handled while the reply is awaited (the wait pumps messages) toggles from there, so
    // that two quick "Cross" commands switch the cross on and off again.
    shown = next;
    // Switching one display on marks the other as off; switching it off leaves the other's value
    // alone.
    if (next == 1) {
        other = 0;
    }
    SendCommand(command);
    wait.Wait();
}

void LPTOperator::ToggleCross() {
    toggle(m_pendingCross, "SetCrossField,%d,%d", "CenterCross command sent...", m_crossSwitch,
           m_fieldOfViewSwitch);
}

void LPTOperator::ToggleFieldOfView() {
    toggle(m_pendingFieldOfView, "SetFieldOfView,%d,%d", "FieldOfView command sent...", m_fieldOfViewSwitch,
           m_crossSwitch);
}
