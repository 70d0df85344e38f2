/*
 * Answers the open and save file dialogs for callers of the platform API. Both entry points pass
 * their structure to one function, which takes a path either from the message sink or from the
 * person at the display, records the question with its outcome, and writes the path back with the
 * offsets of its name and extension. The error of the latest call is kept per thread, so it has to
 * be read on the thread that asked.
 */
#include "platform/win32/CommDlg.h"
#include "platform/win32/DrivePath.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/detail/DisplayLink.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reset at the start of each call, so a plain Cancel reads as 0 and a path that did not fit as
// FNERR_BUFFERTOOSMALL.
thread_local DWORD t_dialogError = 0;

// The entries of a filter: strings one after the other, ended by an empty one.
std::vector<std::string> filterEntries(LPCWSTR filter) {
    // For "Text\0*.txt\0\0" this gives "Text" and "*.txt"; a null filter gives an empty list.
    std::vector<std::string> entries;
    for (LPCWSTR entry = filter; entry != nullptr && *entry != u'\0';) {
        const std::u16string text(entry);
        entries.push_back(tvx::Utf16ToUtf8(text));
        // Steps over the entry and its terminator, landing on the next entry or on the final empty
        // one.
        entry += text.size() + 1;
    }
    return entries;
}

// The person's answer on the display: the calling thread handles its messages, its owner disabled,
// until the dialog there is answered (a quit message ends the wait with no answer).
std::optional<std::string> askOnDisplay(const OPENFILENAMEW& ofn, tvx::detail::FileQuestion question) {
    struct Answer {
        std::mutex mutex;
        bool given = false;
        std::optional<std::string> path;
    };
    // Shared with the callback, because a quit message can end this function before the answer
    // arrives.
    const auto answer = std::make_shared<Answer>();
    const std::thread::id thread = std::this_thread::get_id();
    if (ofn.lpstrInitialDir != nullptr) {
        question.folder = tvx::MapToLocalPath(tvx::Utf16ToUtf8(ofn.lpstrInitialDir));
    }
    tvx::detail::CurrentDisplayLink()->AskForFile(
        question, [answer, thread](std::optional<std::string> path) {
            {
                // The lock is released before the wake-up is posted, and the answer is stored
                // first, so the woken thread finds it.
                std::lock_guard lock(answer->mutex);
                answer->given = true;
                answer->path = std::move(path);
            }
            tvx::detail::PostDisplayInput(thread); // wakes the wait below
        });
    const HWND owner = ofn.hwndOwner;
    // An owner that was already disabled must stay so afterwards; only one disabled here is
    // enabled again.
    const bool reenable = owner != nullptr && IsWindowEnabled(owner);
    if (reenable) {
        EnableWindow(owner, FALSE);
    }
    for (;;) {
        {
            // Checked before each wait, since the answer may come before the first message; the
            // lock must not be held while GetMessageW blocks, or the callback could not store it.
            std::lock_guard lock(answer->mutex);
            if (answer->given) {
                break;
            }
        }
        MSG msg;
        if (GetMessageW(&msg, nullptr, 0, 0) == FALSE) {
            // Posts the quit again, because this loop has consumed it and the caller's own message
            // loop still has to see it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The owner may have been destroyed by a message handled during the wait.
    if (reenable && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
    }
    std::lock_guard lock(answer->mutex);
    return answer->path;
}

BOOL answer(OPENFILENAMEW* ofn, const char* kind, const char16_t* defaultTitle) {
    t_dialogError = 0;
    if (ofn == nullptr || ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) {
        return FALSE;
    }
    tvx::MessageSink& sink = tvx::MessageSink::Instance();
    const std::string title = tvx::Utf16ToUtf8(ofn->lpstrTitle != nullptr ? ofn->lpstrTitle : defaultTitle);
    // A script's answer first, then the person at the display, else Cancel.
    const std::optional<std::string> path =
        !sink.FileDialogAnswered() && tvx::detail::DisplayWatched()
            ? askOnDisplay(*ofn,
                           tvx::detail::FileQuestion{
                               std::string_view(kind) == "save", title, filterEntries(ofn->lpstrFilter), {}})
            : sink.NextFileDialogAnswer();
    tvx::FileDialogRecord record;
    record.kind = kind;
    record.title = title;
    record.filter = filterEntries(ofn->lpstrFilter);
    record.owner = ofn->hwndOwner;
    record.flags = ofn->Flags;
    record.answer = path;
    // Recorded before the outcome is examined, so cancelled dialogs and paths too long for the
    // buffer appear as well.
    sink.RecordFileDialog(std::move(record));
    if (!path) {
        return FALSE;
    }
    const std::u16string wide = tvx::Utf8ToUtf16(*path);
    // nMaxFile counts the terminator too: a path of 10 units needs a buffer of 11.
    if (wide.size() + 1 > ofn->nMaxFile) {
        t_dialogError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::copy(wide.begin(), wide.end(), ofn->lpstrFile);
    ofn->lpstrFile[wide.size()] = u'\0';
    // For "C:\dir\a.txt" the last slash is at 6 and the dot at 8, giving a name offset of 7 and an
    // extension offset of 9.
    const std::size_t slash = wide.find_last_of(u"\\/");
    const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
    const std::size_t dot = wide.find_last_of(u'.');
    ofn->nFileOffset = static_cast<WORD>(nameStart);
    // A dot before the name belongs to a folder: in "C:\v1.2\log" the dot at 5 lies before the
    // name at 8, so the extension offset is 0.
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
