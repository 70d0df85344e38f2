/*
 * Joins the program's windows to a view that is loaded as a shared library at run time. The link
 * to it is one pointer for the whole process, and with no link set, changes are dropped at once.
 * Otherwise a changed window is noted once on the calling thread, and ReportWindowChanges later
 * hands that thread's notes to the view in one batch. Both start functions keep a link that
 * already exists.
 */
#include "platform/win32/detail/DisplayLink.h"

#include "platform/win32/Display.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/detail/MessageQueue.h"
#include "platform/win32/detail/Window.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <string_view>

namespace tvx::detail {
namespace {

std::atomic<DisplayLink*> g_link{nullptr};
std::atomic<bool> g_watched{false};
// One list per thread needs no lock, but a change is reported only by the thread that noted it.
thread_local std::vector<HWND> t_changed;
thread_local bool t_reporting = false;

} // namespace

DisplayLink* CurrentDisplayLink() {
    return g_link.load();
}

void SetDisplayLink(DisplayLink* link, bool watched) {
    // The flag is stored before the link, so a thread that sees the new link also sees the flag
    // that belongs to it.
    g_watched = watched;
    g_link = link;
}

bool DisplayWatched() {
    return g_link.load() != nullptr && g_watched.load();
}

bool PostDisplayInput(std::thread::id thread) {
    const std::shared_ptr<MessageQueue> queue = MessageQueue::ForThread(thread);
    if (queue == nullptr) {
        return false;
    }
    queue->Post(MSG{nullptr, kDisplayInputMessage, 0, 0, 0, {}});
    return true;
}

void NoteWindowChanged(Window& window) {
    // Nothing is noted without a view, while the view is being told, or when the window is already
    // in the list; displayChanged is what keeps a handle from being queued twice.
    if (g_link.load() == nullptr || t_reporting || window.displayChanged) {
        return;
    }
    window.displayChanged = true;
    t_changed.push_back(window.handle);
}

void NoteWindowChanged(HWND hwnd) {
    if (const WindowPtr window = WindowTable::Find(hwnd); window != nullptr) {
        NoteWindowChanged(*window);
    }
}

void ReportWindowChanges() {
    DisplayLink* link = g_link.load();
    if (link == nullptr || t_reporting || t_changed.empty()) {
        return;
    }
    std::vector<HWND> changed;
    // The list is emptied before the view is called, so the view works on a batch that nothing
    // else alters.
    changed.swap(t_changed);
    // Handles grow as windows are made, so this puts a parent before its children.
    std::sort(changed.begin(), changed.end());
    // The flags are cleared before the call, so that later changes can be noted again. A handle
    // whose window has gone is skipped here but still passed to the view.
    for (const HWND hwnd : changed) {
        if (const WindowPtr window = WindowTable::Find(hwnd); window != nullptr) {
            window->displayChanged = false;
        }
    }
    // Changes the view causes while it handles the batch are ignored by NoteWindowChanged, which
    // keeps a report from feeding the next one.
    t_reporting = true;
    link->WindowsChanged(changed);
    t_reporting = false;
}

bool RunsModalLoop(HWND dialog) {
    const WindowPtr window = WindowTable::Find(dialog);
    return window != nullptr && window->modal;
}

} // namespace tvx::detail

namespace tvx {
namespace {

// Whether a display is wanted, by the environment.
bool displayWanted() {
    const char* display = std::getenv("TVX_DISPLAY");
    // An empty TVX_DISPLAY counts as unset, and any text other than "none" asks for a display.
    if (display != nullptr && *display != '\0') {
        return std::string_view(display) != "none";
    }
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// Loads the view library and starts it; says why not when it cannot.
bool startView(bool watched) {
    const auto headless = [](const std::string& why) {
        MessageSink::Instance().WriteLine("display: " + why +
                                          "; the windows stay headless (TVX_DISPLAY=none)");
        return false;
    };
    const std::string path =
        FileBesideModule(reinterpret_cast<const void*>(&StartDisplay), "libtvx_qtview.so");
    // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, and not at a later
    // call. The library is not closed after success because the link's code lives in it.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        return headless("cannot load the view " + (why != nullptr ? std::string(why) : path));
    }
    using Start = detail::DisplayLink* (*)(std::string & error);
    const auto start = reinterpret_cast<Start>(dlsym(library, "TvxQtViewStart"));
    if (start == nullptr) {
        return headless(path + " has no TvxQtViewStart");
    }
    std::string error;
    detail::DisplayLink* link = start(error);
    if (link == nullptr) {
        return headless(error);
    }
    detail::SetDisplayLink(link, watched);
    return true;
}

} // namespace

bool StartDisplay() {
    if (detail::CurrentDisplayLink() != nullptr) {
        return true;
    }
    // Tried before the environment is read, so a picture driver is served even with
    // TVX_DISPLAY=none.
    if (detail::ServeProgramPictures()) {
        return true;
    }
    return displayWanted() && startView(true);
}

bool StartPictures() {
    if (detail::CurrentDisplayLink() != nullptr) {
        return true;
    }
    // Must be set before the view starts, since Qt chooses its platform when the application
    // object is made; a value already present is replaced.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Not watched: DisplayWatched stays false, as nobody can answer a dialog in these windows.
    return startView(false);
}

std::vector<std::string> WriteWindowPictures(const std::string& folder, const std::string& stem) {
    detail::DisplayLink* link = detail::CurrentDisplayLink();
    if (link == nullptr) {
        return {};
    }
    // Hands over the pending changes first, so that the pictures show the windows as they are now.
    detail::ReportWindowChanges();
    return link->WritePictures(folder, stem);
}

} // namespace tvx
