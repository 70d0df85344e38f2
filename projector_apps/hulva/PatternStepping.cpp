// Stepping through the pattern files of the current pattern's folder.
#include "platform/rudave/StringHelper.h"
#include "platform/win32/DrivePath.h"
#include "projector_apps/hulva/HulvaApp.h"
#include "projector_apps/hulva/HulvaDlg.h"
#include "projector_apps/hulva/OVHulvaProjector.h"

// Fills the list with full paths and returns the index of PartName in it, or -1 when that file is
// not there. Each step calls this anew, so files added or removed in the meantime are taken into
// account.
int HulvaApp::ListPatternFiles(CStringArray& list) {
    CString folder;
    CString name;
    StringHelper::ExtractDirectoryAndFilenameFromPath(m_pInstrument->PartName, folder, name);
    CStringArray names;
    list.RemoveAll();
    // The listing is that of the folder part; an empty folder lists the working folder.
    StringHelper::GetFilesInDirectory(
        CString(folder.IsEmpty() ? std::string(".") : tvx::MapToLocalPath(folder.str())), "*.txt", names);
    int current = -1;
    for (const CString& entry : names) {
        // Built from the folder as PartName spells it, not from the mapped local folder, so that
        // the comparison with PartName can match.
        CString full = folder;
        full += entry.str();
        if (StringHelper::NameCompare(full, m_pInstrument->PartName)) {
            current = static_cast<int>(list.GetSize());
        }
        list.Add(full);
    }
    return current;
}

bool HulvaApp::NextPattern() {
    return step(true);
}

bool HulvaApp::PreviousPattern() {
    return step(false);
}

// Steps wrap around. With three files, forward from index 2 gives 0 and back from 0 gives 2; when
// the current file is not listed (-1), forward starts at 0 and back at 2.
bool HulvaApp::step(bool forward) {
    CStringArray list;
    const int current = ListPatternFiles(list);
    if (list.IsEmpty()) {
        return false;
    }
    const int last = static_cast<int>(list.GetSize()) - 1;
    int next = 0;
    if (forward) {
        next = current < 0 || current == last ? 0 : current + 1;
    } else {
        next = current <= 0 ? last : current - 1;
    }
    // PartName moves before the projection is tried and stays moved if that fails, so the
    // following step goes on from this file. The dialog shows the new name only after a success.
    m_pInstrument->PartName = list[static_cast<std::size_t>(next)];
    if (!ProjectPattern(m_pInstrument->PartName)) {
        return false;
    }
    if (HulvaDlg* dialog = MainDialog(); dialog != nullptr && dialog->m_hWnd != nullptr) {
        dialog->ShowPatternFile(m_pInstrument->PartName);
    }
    return true;
}
