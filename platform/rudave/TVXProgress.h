// A progress window for work on the calling thread. Headless: its title and messages go to the
// progress journal. Opening it clears StopNow: an abort belongs to the window the user saw.
#pragma once

#include "platform/mfc/CString.h"

class TVXProgress {
public:
    TVXProgress() = default;
    ~TVXProgress() { Kill(); }
    TVXProgress(const TVXProgress&) = delete;
    TVXProgress& operator=(const TVXProgress&) = delete;

    void Create(const CString& title);
    void SetMsg(const CString& text);
    // The bar at position of total steps (the instrument programs count 20).
    void Update(int position, int total = 20);
    // True once the window's abort was pressed (StopNow).
    bool Cancelled() const;
    // Closes the window (recorded once); the object may be created again afterwards.
    void Kill();
    bool IsOpen() const { return m_open; }

private:
    bool m_open = false;
};

// Handles the calling thread's waiting window messages, as long work does to keep its windows alive.
// A quit message ends it and is posted again, so that the loop that owns it still sees it.
void ProcessWaitingMessages();
