/*
 * Both entry points fill one request structure through choose and differ only in the system dialog
 * that receives it; a dialog that fails gives empty text just as a cancelled one does.
 */
#include "projector_apps/common/FileChoice.h"

#include "platform/win32/CommDlg.h"
#include "platform/win32/TextConversion.h"

#include <algorithm>
#include <string>

namespace {

CString choose(BOOL (*dialog)(OPENFILENAMEW*), HWND owner, const FileChoice& choice) {
    WCHAR file[1024] = {};
    const std::u16string_view initial(choice.initial);
    // At most 1023 characters are copied, so the zeroed buffer keeps a terminator; the dialog
    // writes the chosen path into this same buffer.
    std::copy_n(initial.begin(), std::min(initial.size(), std::size(file) - 1), file);
    const std::u16string title = tvx::Utf8ToUtf16(choice.title);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = choice.filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = std::size(file);
    ofn.lpstrTitle = title.c_str();
    ofn.lpstrDefExt = choice.defaultExtension;
    ofn.Flags = choice.flags;
    return dialog(&ofn) ? CString(tvx::Utf16ToUtf8(file)) : CString();
}

} // namespace

CString ChooseFileToOpen(HWND owner, const FileChoice& choice) {
    return choose(GetOpenFileNameW, owner, choice);
}

CString ChooseFileToSave(HWND owner, const FileChoice& choice) {
    return choose(GetSaveFileNameW, owner, choice);
}
