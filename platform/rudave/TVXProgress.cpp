/*
 * Turns a progress window's life into journal entries and keeps the thread's message queue moving.
 * Create, SetMsg and Update add one report per call, while Cancelled only reads the shared StopNow
 * flag.
 */
#include "platform/rudave/TVXProgress.h"

#include "platform/rudave/ProgressJournal.h"
#include "platform/rudave/StopNow.h"
#include "platform/win32/WinUser.h"

void TVXProgress::Create(const CString& title) {
    m_open = true;
    StopNow = false;
    tvx::ProgressJournal::Instance().Record({tvx::ProgressReport::Kind::title, -1, 0, 0, title.GetString()});
}

void TVXProgress::SetMsg(const CString& text) {
    tvx::ProgressJournal::Instance().Record({tvx::ProgressReport::Kind::message, -1, 0, 0, text.GetString()});
}

void TVXProgress::Update(int position, int total) {
    tvx::ProgressJournal::Instance().Record({tvx::ProgressReport::Kind::progress, -1, total, position, {}});
}

void TVXProgress::Kill() {
    // The destructor also calls Kill, so the flag stops a second closed entry after an explicit
    // Kill.
    if (m_open) {
        m_open = false;
        tvx::ProgressJournal::Instance().Record({tvx::ProgressReport::Kind::closed, -1, 0, 0, {}});
    }
}

bool TVXProgress::Cancelled() const {
    return StopNow.load();
}

void ProcessWaitingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Return at once: another PeekMessageW would take the reposted quit off the queue
            // again and the loop would not end.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
