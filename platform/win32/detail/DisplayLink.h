// The link between the stand-in's windows and a view that shows them on a display (none when the
// windows are headless). The view learns which windows changed whenever their thread looks for
// messages, and hands what a person does back to the thread that owns the window as a thread
// message. The thread that runs the display's events waits for messages through the view's poll,
// so that it serves the display while it waits.
#pragma once

#include "platform/win32/WinUser.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct pollfd;

namespace tvx::detail {

// An open or save file dialog a person answers on the display.
struct FileQuestion {
    bool save = false;
    std::string title;
    std::vector<std::string> filter; // description, patterns (';' between them), description, ...
    std::string folder;              // where it starts, a local path; empty: the current folder
};

class DisplayLink {
public:
    virtual ~DisplayLink() = default;
    // On the thread that owns them, when it next looks for messages: the windows that were sent a
    // message, restyled or moved since, in the order they were made (a parent before its
    // children). A destroyed one is no window any more. Messages sent meanwhile mark nothing.
    virtual void WindowsChanged(const std::vector<HWND>& windows) = 0;
    // On a thread the view posted kDisplayInputMessage to: runs what a person did in its windows.
    virtual void RunInput() = 0;
    // Whether the calling thread runs the display's events.
    virtual bool OnDisplayThread() const = 0;
    // poll(2) on the display's thread: serves the display's events while it waits.
    virtual int Poll(pollfd* fds, std::size_t count, int timeoutMs) = 0;
    // From any thread: shows the question on the display; `answered` is called on the display's
    // thread with the local path chosen, or nothing when the person cancelled.
    virtual void AskForFile(const FileQuestion& question,
                            std::function<void(std::optional<std::string>)> answered) = 0;
    // On the display's thread: a PNG of each shown window, FOLDER/STEM-N.png; the files written.
    virtual std::vector<std::string> WritePictures(const std::string& folder, const std::string& stem) = 0;
};

// The thread message that makes a thread run its display input (dispatched with no window).
constexpr UINT kDisplayInputMessage = 0x03FE;

// The thread message that makes the display's thread answer its driver's request for pictures.
constexpr UINT kPictureRequestMessage = 0x03FD;
// When the environment names a driver's channel for pictures (ProgramPictures.h): starts the
// pictures and serves the driver's requests on this thread. False when none is named or it cannot.
bool ServeProgramPictures();
// On kPictureRequestMessage: answers the oldest request once the messages posted before it ran.
void AnswerPictureRequest();

// The link in use; nullptr while headless.
DisplayLink* CurrentDisplayLink();
// watched: a person sees the windows and acts in them (not so for pictures drawn offscreen).
void SetDisplayLink(DisplayLink* link, bool watched);
// Whether a person at the display answers the windows: the message boxes and modal dialogs then
// wait for that person.
bool DisplayWatched();
// Posts kDisplayInputMessage to the thread's queue; false when the thread has none.
bool PostDisplayInput(std::thread::id thread);

struct Window;
// Marks the window changed for the link (nothing while headless).
void NoteWindowChanged(Window& window);
void NoteWindowChanged(HWND hwnd);
// Tells the link of this thread's changed windows.
void ReportWindowChanges();
// Whether a modal loop runs the dialog.
bool RunsModalLoop(HWND dialog);

} // namespace tvx::detail
