// The connect sequence: message window, socket, connection, database, login, job, units,
// projector part and orientation, each step shown in a progress window.
#include "platform/mfc/Afx.h"
#include "platform/rudave/Delay.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TVXLang.h"
#include "projector_apps/feskar/files/LPTPart.h"
#include "projector_apps/feskar/operator/Blocking.h"
#include "projector_apps/feskar/operator/DatabasePath.h"
#include "projector_apps/feskar/operator/LPSocket.h"
#include "projector_apps/feskar/operator/LPTOperator.h"
#include "projector_apps/feskar/operator/LPWindowsMessenger.h"
#include "projector_apps/feskar/operator/OperatorProgram.h"
#include "projector_apps/feskar/operator/OperatorProgress.h"
#include "projector_apps/feskar/operator/OperatorSettings.h"

namespace {

// Limits given to Blocking for the two replies that runSession waits for.
constexpr double kDatabaseInfoWait = 10.0;
constexpr double kOrientationWait = 10.0;

} // namespace

// Returns true for a live session and also for offline work, so a caller tells the two apart by
// m_offline. A message window that cannot be created returns false without an offline offer, while
// a failed Create or Connect asks the user. Cancel is looked at between steps only, and returning
// false for it does not undo the steps already done.
bool LPTOperator::ConnectToOperator() {
    if (m_offline != 0) {
        return true;
    }
    OperatorProgress progress;
    progress.Show("Connecting to Operator...");
    progress.Show("Creating messaging window object...");
    if (m_messenger->m_created == 0 && !m_messenger->CreateMessageWindow()) {
        progress.Close();
        AfxMessageBox(TVXLang.Translate(
                          "Critical Error.\nCould not start Projector Message Window.\n\nPlease try again."),
                      MB_ICONSTOP);
        return false;
    }
    // The progress window is closed before the question appears. Yes sets m_target to 1, which
    // sends later plies and calibrations to the offline part and tool, and m_offline to 1, which
    // makes the next call of ConnectToOperator return true at once. Any other answer changes
    // neither.
    const auto offerOffline = [&](const CString& question) {
        progress.Close();
        if (AfxMessageBox(question, MB_YESNO) != IDYES) {
            return false;
        }
        m_target = 1;
        m_offline = 1;
        return true;
    };
    progress.Show("Creating socket connection to Operator...");
    m_socket = std::make_unique<LPSocket>(this);
    if (!m_socket->Create()) {
        CString question;
        question.Format("lpSocket->Create returned false... error %d\nWork Offline?", m_socket->m_lastError);
        return offerOffline(question);
    }
    if (progress.CancelPressed()) {
        return false;
    }
    progress.Show("Connecting to projector socket...");
    // Without a program object an empty computer name is passed, and the result of Connect decides
    // as it does for a real name.
    if (!m_socket->Connect(m_program != nullptr ? m_program->GetOperatorComputer() : CString())) {
        CString question;
        question.Format("lptSocket->Connect returned false... error %d\nCheck IP, or Operator may not be "
                        "running.\n\nWork Offline?",
                        m_socket->m_lastError);
        return offerOffline(question);
    }
    if (progress.CancelPressed()) {
        return false;
    }
    return runSession(progress);
}

// Runs the steps that need a live connection. Login and job are required, so a failure of either
// returns false. Units, part and orientation are not: their failure is shown and the sequence goes
// on, so true does not mean that all three are up to date.
bool LPTOperator::runSession(OperatorProgress& progress) {
    progress.Show("Getting LPT Operator Database info...");
    // The flag goes up before the command is sent, because handleDatabaseInfo clears it when the
    // reply comes; raised afterwards, it could cover a reply already handled. The result of the
    // wait is not used: without a reply, m_databasePath and m_jobName keep their earlier values.
    m_pendingDatabaseInfo = 1;
    if (SendCommand("GetOperatorDBInfo")) {
        Blocking(kDatabaseInfoWait, &m_pendingDatabaseInfo).Wait();
    }
    progress.Update(5);
    progress.Show("Logging In To Database...");
    tvx::feskar::OperatorLogin login;
    CString reason;
    const bool haveLogin = tvx::feskar::LoadOperatorLogin(login, reason);
    if (!haveLogin) {
        AfxMessageBox(reason, MB_ICONSTOP);
    }
    // The order of the test keeps Login from being called with a login that was not loaded.
    if (!haveLogin || !Login(login.user, login.password)) {
        progress.Fail("Could not Log In.");
        return false;
    }
    progress.Update(10);
    if (progress.CancelPressed()) {
        return false;
    }
    progress.Show("Reloading Job...");
    // The job name comes from the database info reply, so this step has to follow that wait.
    if (!SetJob(m_jobName)) {
        progress.Fail("Could not Reload Database Job.");
        return false;
    }
    progress.Update(15);
    if (progress.CancelPressed()) {
        return false;
    }
    progress.Show("Getting Job Units of Measure...");
    if (!ReadJobUnits()) {
        progress.Fail("Could not get Job Units of Measure.");
    } else {
        progress.Update(16);
        Delay(0.25, 0);
    }
    progress.Show("Reloading Tool...");
    reloadProjectorPart(progress);
    progress.Show("Getting Projector Orientation...");
    m_pendingOrientation = 1;
    // UpdateSystemOrientation clears the flag once it has read twelve good numbers. If the command
    // cannot be sent, the wait is skipped.
    if (!SendCommand("GetSystemOrientation,1") || !Blocking(kOrientationWait, &m_pendingOrientation).Wait()) {
        progress.Fail("Could not get projector orientation.");
    } else {
        progress.Update(20);
        Delay(0.25, 0);
    }
    // Reached only after login and job have succeeded; the earlier returns leave m_connected as it
    // was.
    m_connected = 1;
    progress.Close();
    return true;
}

void LPTOperator::reloadProjectorPart(OperatorProgress& progress) {
    const CString folder = GetDatabaseFolder();
    const CString name = StringHelper::ExtractBasenameFromPath(m_part->m_name);
    const CString path = folder + "PARTS\\" + name.str() + ".xml";
    // Checked before Clear, so that a missing file leaves the part in memory as it was.
    if (folder.IsEmpty() || !tvx::feskar::DatabaseFileExists(path)) {
        progress.Fail(name + TVXLang.Translate(" not found in ").str() + folder.str());
        return;
    }
    m_part->Clear();
    if (!m_part->ReadFile(CString(tvx::feskar::LocalDatabasePath(path)))) {
        progress.Fail(TVXLang.Translate("Could not load part ") + m_part->m_name.str());
        return;
    }
    if (!SetPart(m_part->m_name)) {
        progress.Fail(TVXLang.Translate("Could set dBase part to ") + m_part->m_name.str());
        return;
    }
    progress.Show(m_part->m_name + TVXLang.Translate(" reloaded.").str());
    progress.Update(19);
    Delay(1.0, 0);
}
