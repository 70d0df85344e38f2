// The replies and messages of the Operator, one complete line at a time.
#include "platform/hostlink/GetMyHostname.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/Vector.h"
#include "platform/win32/WinUser.h"
#include "projector_apps/feskar/files/Tool.h"
#include "projector_apps/feskar/operator/Blocking.h"
#include "projector_apps/feskar/operator/LPTOperator.h"
#include "projector_apps/feskar/operator/OperatorProgram.h"

#include <array>
#include <string>

namespace {

constexpr const char* kOrientationKey = "GetSystemOrientation";
// An orientation is its header line and the four lines of numbers after it.
constexpr int kOrientationLineCount = 5;
constexpr double kReplyOrientationWait = 10.0;

bool contains(const CString& text, const char* key) {
    return text.Find(key) >= 0;
}

CString withoutTrailingLineEnds(const CString& text) {
    std::string s = text.str();
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) {
        s.pop_back();
    }
    return CString(std::move(s));
}

} // namespace

// handleDatabaseInfo and GetDatabaseFolder both rely on this answer: the first drops the colon for
// another computer, the second puts that computer's name in front.
bool LPTOperator::sameComputer() const {
    return m_program != nullptr &&
           StringHelper::NameCompare(GetMyHostname(), m_program->GetOperatorComputer());
}

// The text must come with its line end, because the orientation lines are joined as they are and
// UpdateSystemOrientation splits them at the line feeds.
void LPTOperator::OnReplyText(const CString& text) {
    // The lines after an orientation's header belong to it, whatever they hold.
    if (m_orientationLines > 0) {
        m_orientationText += text.str();
        // The header counted as 1, so the fourth line after it brings the count to 5. The count is
        // reset before the update, so that a line handled meanwhile is not taken for numbers.
        if (++m_orientationLines == kOrientationLineCount) {
            m_orientationLines = 0;
            UpdateSystemOrientation(m_orientationText);
        }
        return;
    }
    // The Operator echoes the request (">GetSystemOrientation,1") as the header; a line that starts
    // with the key is no header.
    if (text.Find(kOrientationKey) > 0) {
        m_orientationText = text;
        m_orientationLines = 1;
        return;
    }
    // These kinds of line are kept out of the status list; handleDatabaseInfo adds lines of its
    // own for the database and the job.
    if (!contains(text, "GetOperatorDBInfo") && !contains(text, kOrientationKey) &&
        !contains(text, "LaserAlignmentChanged") && !contains(text, "LaserGroupChanged") &&
        m_program != nullptr) {
        m_program->AddStatusLine(text);
    }
    // Pairs a command word with the flag that its sender waits on. The word may stand anywhere in
    // the line, and a line with several words clears several flags. A new command that waits needs
    // a row here or a handler of its own, or its reply will not end the wait.
    const struct {
        const char* key;
        BYTE LPTOperator::*flag;
    } keys[] = {{"Login", &LPTOperator::m_pendingLogin},
                {"SetJob", &LPTOperator::m_pendingSetJob},
                {"SetPart", &LPTOperator::m_pendingSetPart},
                {"SetLayers", &LPTOperator::m_pendingSetLayers},
                {"SetTool", &LPTOperator::m_pendingSetTool},
                {"StartProjection", &LPTOperator::m_pendingStartProjection},
                {"NextLayer", &LPTOperator::m_pendingNextLayer},
                {"PreviousLayer", &LPTOperator::m_pendingPreviousLayer},
                {"PauseProjection", &LPTOperator::m_pendingPause},
                {"ContinueProjection", &LPTOperator::m_pendingContinue},
                {"SetCrossField", &LPTOperator::m_pendingCross},
                {"SetFieldOfView", &LPTOperator::m_pendingFieldOfView}};
    for (const auto& key : keys) {
        if (contains(text, key.key)) {
            this->*key.flag = 0;
        }
    }
    if (contains(text, "LaserAlignmentChanged")) {
        MessageBeep(MB_ICONEXCLAMATION);
        m_pendingAutoAlignment = 0;
        // This waits inside the handling of a line. For the reply to end the wait, OnReplyText has
        // to be entered again while this call is still running.
        requestOrientation();
    }
    if (contains(text, "GetOperatorDBInfo")) {
        handleDatabaseInfo(text);
    }
    if (const int at = text.Find("GetOperatorVersion,"); at >= 0 && m_program != nullptr) {
        // The key with its comma is 19 characters long, so GetOperatorVersion,4.2 leaves 4.2 for
        // the caption.
        std::string version = text.Mid(at + 19).str();
        while (!version.empty() && std::string(" \t\r\n\v\f").find(version.back()) != std::string::npos) {
            version.pop_back();
        }
        m_program->SetCaption(CString("LPT Operator v.") + version);
    }
}

// A failed send or a missing reply is not reported to the caller; the tool then keeps its earlier
// transform.
void LPTOperator::requestOrientation() {
    m_pendingOrientation = 1;
    if (SendCommand("GetSystemOrientation,1")) {
        Blocking(kReplyOrientationWait, &m_pendingOrientation).Wait();
    }
}

// Items are counted from 0, so in GetOperatorDBInfo,x,C:\DB\,JOB7 item 2 is the folder and item 3
// the job. From another computer the folder is stored as C\DB\.
void LPTOperator::handleDatabaseInfo(const CString& text) {
    m_databasePath = StringHelper::GetCSVItem(text, 2);
    if (!sameComputer()) {
        // The path then follows the share name of the Operator computer.
        m_databasePath = StringHelper::RemoveCharacters(m_databasePath, ":");
    }
    // As the last item, the job name can carry the line end of the reply, which would otherwise
    // get into the file paths built from it.
    m_jobName = withoutTrailingLineEnds(StringHelper::GetCSVItem(text, 3));
    // Cleared only after path and job are stored, because runSession goes on to use both when its
    // wait ends.
    m_pendingDatabaseInfo = 0;
    if (m_program != nullptr) {
        m_program->AddStatusLine(CString(" ,DB, ") + m_databasePath.str());
        m_program->AddStatusLine(CString(" ,Job, ") + m_jobName.str());
    }
}

void LPTOperator::UpdateSystemOrientation(const CString& text) {
    const int lf = text.Find('\n');
    if (lf < 0) {
        return;
    }
    CString numbers = StringHelper::RemoveCharacters(text.Mid(lf + 1), "\r");
    std::string joined = numbers.str();
    for (char& c : joined) {
        c = c == '\n' ? ',' : c;
    }
    std::array<double, 12> v{};
    for (int i = 0; i < 12; ++i) {
        // A value that is not a finite number makes no orientation: the transform stays as it was.
        if (!StringHelper::ReadDouble(StringHelper::GetCSVItem(CString(joined), i), v[i])) {
            return;
        }
    }
    Transform transform;
    // The nine numbers come row by row, while SetAxes takes one axis for each argument, so each
    // axis picks a column: the first takes values 3, 6 and 9.
    transform.SetAxes(Vector(v[3], v[6], v[9]), Vector(v[4], v[7], v[10]), Vector(v[5], v[8], v[11]));
    transform.SetTranslation(Vector(v[0], v[1], v[2]));
    m_tool->m_transform = transform;
    m_tool->m_transformValid = 1;
    if (m_program != nullptr) {
        m_program->SendProjectorTransform();
        m_program->AddPlainStatusLine("Updating Projector Transform in OV");
    }
    // The early returns above skip this, so an orientation that cannot be read does not end a wait
    // as if it had succeeded.
    m_pendingOrientation = 0;
}
