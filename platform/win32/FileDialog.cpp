#include "platform/win32/CommDlg.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/TextConversion.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

thread_local DWORD t_dialogError = 0;

// The entries of a filter: strings one after the other, ended by an empty one.
std::vector<std::string> filterEntries(LPCWSTR filter) {
    std::vector<std::string> entries;
    for (LPCWSTR entry = filter; entry != nullptr && *entry != u'\0';) {
        const std::u16string text(entry);
        entries.push_back(tvx::Utf16ToUtf8(text));
        entry += text.size() + 1;
    }
    return entries;
}

BOOL answer(OPENFILENAMEW* ofn, const char* kind, const char16_t* defaultTitle) {
    t_dialogError = 0;
    if (ofn == nullptr || ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) {
        return FALSE;
    }
    tvx::MessageSink& sink = tvx::MessageSink::Instance();
    const std::optional<std::string> path = sink.NextFileDialogAnswer();
    tvx::FileDialogRecord record;
    record.kind = kind;
    record.title = tvx::Utf16ToUtf8(ofn->lpstrTitle != nullptr ? ofn->lpstrTitle : defaultTitle);
    record.filter = filterEntries(ofn->lpstrFilter);
    record.owner = ofn->hwndOwner;
    record.flags = ofn->Flags;
    record.answer = path;
    sink.RecordFileDialog(std::move(record));
    if (!path) {
        return FALSE;
    }
    const std::u16string wide = tvx::Utf8ToUtf16(*path);
    if (wide.size() + 1 > ofn->nMaxFile) {
        t_dialogError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::copy(wide.begin(), wide.end(), ofn->lpstrFile);
    ofn->lpstrFile[wide.size()] = u'\0';
    const std::size_t slash = wide.find_last_of(u"\\/");
    const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
    const std::size_t dot = wide.find_last_of(u'.');
    ofn->nFileOffset = static_cast<WORD>(nameStart);
    ofn->nFileExtension = dot != std::u16string::npos && dot >= nameStart ? static_cast<WORD>(dot + 1) : 0;
    return TRUE;
}

} // namespace

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) {
    return answer(ofn, "open", u"Open");
}

BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) {
    return answer(ofn, "save", u"Save As");
}

DWORD CommDlgExtendedError() {
    return t_dialogError;
}
