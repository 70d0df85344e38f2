// Entering the projector tool or part into the current job, with a progress window, and picking
// a database part.
#include "platform/rudave/Delay.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/TextConversion.h"
#include "projector_apps/feskar/files/LPTPart.h"
#include "projector_apps/feskar/files/Tool.h"
#include "projector_apps/feskar/operator/Blocking.h"
#include "projector_apps/feskar/operator/LPTOperator.h"
#include "projector_apps/feskar/operator/OperatorProgress.h"

#include <string>

namespace {

constexpr double kSetToolWait = 30.0;
// File dialog flags of the platform (OFN_EXPLORER, OFN_ENABLESIZING).
constexpr DWORD kExplorer = 0x00080000;
constexpr DWORD kEnableSizing = 0x00800000;

} // namespace

// The job file comes first because it yields already, which decides whether the tools index gets a
// new line or is just rewritten, and whether the job is reloaded. A failure or a cancel returns
// false but leaves the files written up to then as they are.
bool LPTOperator::AddToolToJob() {
    OperatorProgress progress;
    progress.Show("Adding Tool to Job...");
    progress.Show("Adding Tool XML to Job File...");
    bool already = false;
    if (!AddToolToJobFile(m_tool->m_name, already)) {
        progress.Fail("Could not Add Tool XML to Job File.");
        return false;
    }
    progress.Update(1);
    if (progress.CancelPressed()) {
        return false;
    }
    // The result is not used, so the sequence goes on without it; RewriteFile itself tells the
    // user when the file cannot be opened.
    RewriteFile(GetDatabaseFolder() + "JOBS\\JOBSINDEX.XML");
    progress.Show("Adding Tool to ToolsIndex File...");
    if (!AddToolToToolsIndex(m_tool->m_name, already)) {
        progress.Fail("Could not Add Tool to Tools Index.");
        return false;
    }
    progress.Update(5);
    if (progress.CancelPressed()) {
        return false;
    }
    // A job file that already held the tool was not changed, so the Operator does not have to load
    // it again.
    if (!already) {
        progress.Show("Reloading Job...");
        if (!SetJob(m_jobName)) {
            progress.Fail("Could not Reload Database Job.");
            return false;
        }
    }
    progress.Update(18);
    if (progress.CancelPressed()) {
        return false;
    }
    progress.Show("Reloading Tool...");
    // OnReplyText clears this flag on a SetTool line. The command carries the base name, the same
    // form that the job file and the index hold.
    if (!sendAndWait(m_pendingSetTool,
                     CString("SetTool,") + StringHelper::ExtractBasenameFromPath(m_tool->m_name).str(),
                     kSetToolWait)) {
        progress.Fail("Could not Reload Tool.");
        return false;
    }
    if (progress.CancelPressed()) {
        return false;
    }
    progress.Update(20);
    Delay(0.25, 0);
    progress.Close();
    return true;
}

// Goes to the index before the job file, the reverse of AddToolToJob, so false is passed and the
// index is searched for the part. AddPlies sends SetLayers only after a true result, so a cancel
// at the last check holds the layers back even though the part has been set.
bool LPTOperator::AddPartToJob() {
    OperatorProgress progress;
    progress.Show("Adding Part to Job...");
    progress.Show("Adding Part to PartsIndex File...");
    if (!AddPartToPartsIndex(m_part->m_name, false)) {
        progress.Fail("Could not Add Part to Parts Index.");
        return false;
    }
    progress.Update(2);
    if (progress.CancelPressed()) {
        return false;
    }
    progress.Show("Adding Part XML to Job File...");
    bool already = false;
    if (!AddPartToJobFile(m_part->m_name, already)) {
        progress.Fail("Could not Add Part XML to Job File.");
        return false;
    }
    progress.Update(8);
    if (progress.CancelPressed()) {
        return false;
    }
    RewriteFile(GetDatabaseFolder() + "JOBS\\JOBSINDEX.XML");
    if (!already) {
        progress.Show("Reloading Job...");
        if (!SetJob(m_jobName)) {
            progress.Fail("Could not Reload Database Job.");
            return false;
        }
    }
    progress.Update(18);
    if (progress.CancelPressed()) {
        return false;
    }
    progress.Show("Setting Active Part...");
    if (!SetPart(m_part->m_name)) {
        progress.Fail("Could not Reload Part.");
        return false;
    }
    progress.Update(20);
    if (progress.CancelPressed()) {
        return false;
    }
    progress.Close();
    return true;
}

// Once a file is picked, m_part is cleared and read anew, so a later false result does not bring
// the old part back. The name is set before SetPart is called and can have changed even when the
// result is false.
bool LPTOperator::BrowseDatabasePart(CString& name) {
    // This string and the title are kept in variables because the dialog structure holds only
    // pointers to their text.
    const std::u16string folder = tvx::Utf8ToUtf16((GetDatabaseFolder() + "PARTS\\").str());
    CString titleText;
    titleText.Format("%s %s", TVXLang.Translate("Part Files in ").GetString(), m_jobName.GetString());
    const std::u16string title = tvx::Utf8ToUtf16(titleText.str());
    // Serves as start value and as result: the dialog opens with *.xml in the name box and puts
    // the chosen path in its place. Its size must match nMaxFile.
    WCHAR file[1024] = u"*.xml";
    // Pairs of shown text and pattern. The list must end in two nulls: one is written here, the
    // other is added by the literal.
    static const WCHAR kFilter[] = u"Part File (*.xml)\0*.xml\0";
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.lpstrFilter = kFilter;
    dialog.lpstrFile = file;
    dialog.nMaxFile = 1024;
    dialog.lpstrInitialDir = folder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = u"xml";
    dialog.Flags = OFN_HIDEREADONLY | kExplorer | kEnableSizing;
    // Cancel and a dialog error both give zero here, and the part in memory is still untouched.
    if (!GetOpenFileNameW(&dialog) || file[0] == 0) {
        return false;
    }
    const CString path(tvx::Utf16ToUtf8(file));
    m_part->Clear();
    if (!m_part->ReadFile(path)) {
        return false;
    }
    name = StringHelper::ExtractBasenameFromPath(path);
    if (!SetPart(name)) {
        return false;
    }
    // Set last, so that the part bears its base name, the form that AddPlies compares with.
    m_part->m_name = name;
    return true;
}
