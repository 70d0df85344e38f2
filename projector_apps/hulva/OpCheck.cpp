// The measurement-plan commands: tested in a fixed order, the first that matches is carried out.
#include "platform/rudave/StringHelper.h"
#include "projector_apps/hulva/HulvaApp.h"
#include "projector_apps/hulva/HulvaDlg.h"
#include "projector_apps/hulva/OVHulvaProjector.h"

#include <string_view>

namespace {

// With a start position of 0, rfind can match only at the very beginning, so the rest of the
// command is not searched. The comparison is case-sensitive, unlike that of leads.
bool startsWith(const CString& command, std::string_view keyword) {
    return command.str().rfind(keyword, 0) == 0;
}

// The first characters compared without regard to case; the parameter is the rest.
bool leads(const CString& command, std::string_view keyword, CString& parameter) {
    // The length is tested first so that the prefix taken is as long as the keyword. The keywords
    // used with this end in a space, so "set part name C:\Jobs\wing.txt" matches and leaves
    // "C:\Jobs\wing.txt" as the parameter.
    if (command.str().size() < keyword.size() ||
        !StringHelper::NameCompare(CString(command.str().substr(0, keyword.size())), CString(keyword))) {
        return false;
    }
    parameter = CString(command.str().substr(keyword.size()));
    return true;
}

// Gives null when the dialog is absent or has no window. The setting commands still store their
// value then and only skip the display.
HulvaDlg* dialog() {
    HulvaDlg* found = GetHulvaApp()->MainDialog();
    return found != nullptr && found->m_hWnd != nullptr ? found : nullptr;
}

} // namespace

int OVHulvaProjector::OpCheck(CString& command) {
    HulvaApp& app = *GetHulvaApp();
    CString parameter;
    if (startsWith(command, "Pause")) {
        app.ProjectionOff();
    } else if (startsWith(command, "Resume") || startsWith(command, "Current")) {
        app.ProjectPattern(PartName);
    } else if (startsWith(command, "Next")) {
        app.NextPattern();
    } else if (startsWith(command, "Previous")) {
        app.PreviousPattern();
    } else if (startsWith(command, "Cross") || startsWith(command, "Field Of View")) {
        // The same command works as a switch: it clears a cross that is showing and projects one
        // otherwise.
        if (g_crossShown != 0) {
            app.ProjectionOff();
        } else {
            app.ProjectCrossAndRange();
        }
    } else if (leads(command, "Set Part Name ", parameter)) {
        PartName = parameter;
        if (HulvaDlg* d = dialog()) {
            d->ShowPatternFile(PartName);
        }
    } else if (startsWith(command, "Add Patterns to Existing Part") || startsWith(command, "Make New Part")) {
        // Both commands share this branch, so the keyword is tested again to choose the value.
        // ProjectHostPattern reads it later: 1 starts a new pattern file, 0 appends to the present
        // one.
        NewPart = startsWith(command, "Make New Part") ? 1 : 0;
        if (HulvaDlg* d = dialog()) {
            d->SetPartMode(NewPart);
        }
    } else if (leads(command, "Set Auto Align File ", parameter)) {
        AutoAlignFile = parameter;
        if (HulvaDlg* d = dialog()) {
            d->ShowTargetFile(AutoAlignFile);
            d->SetPartMode(d->m_partMode);
        }
    } else if (startsWith(command, "Auto Align")) {
        // This command needs the dialog, so without a window it completes with 3. It is also the
        // one command that can make OpCheck return 0.
        HulvaDlg* d = dialog();
        const bool aligned = d != nullptr && d->AutoAlignCommand();
        ProcessCompleted(aligned ? 2 : 3);
        return aligned ? 1 : 0;
    } else if (leads(command, "Manual Align from Exported File ", parameter)) {
        // A failed import is told only through the completion code; the return value is still 1.
        ProcessCompleted(ImportManualAlignFile(parameter) ? 2 : 3);
    }
    // Reached by the other commands whatever their outcome, and also by text that matched no
    // keyword.
    return 1;
}
