// The entry of the view library: starts Qt on the calling thread and links the stand-in's windows
// to widgets.
#include "platform/qtview/DisplayLoop.h"
#include "platform/qtview/FileQuestion.h"
#include "platform/qtview/WindowView.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/detail/DisplayLink.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QLibraryInfo>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace tvx::qtview {
namespace {

class QtDisplayLink : public detail::DisplayLink {
public:
    QtDisplayLink() : m_thread(std::this_thread::get_id()), m_context(std::make_unique<QObject>()) {}

    void WindowsChanged(const std::vector<HWND>& windows) override {
        auto gone = std::make_shared<std::vector<HWND>>();
        auto snapshots = std::make_shared<std::vector<WindowSnapshot>>();
        std::set<HWND> tops;
        for (const HWND hwnd : windows) {
            if (IsWindow(hwnd) == FALSE) {
                gone->push_back(hwnd);
            } else if (const HWND top = TopLevelOf(hwnd); tops.insert(top).second) {
                snapshots->push_back(TakeSnapshot(top));
            }
        }
        QMetaObject::invokeMethod(
            m_context.get(), [this, gone, snapshots] { show(*gone, *snapshots); }, Qt::QueuedConnection);
    }

    void RunInput() override {
        std::deque<std::function<void()>> actions;
        {
            std::lock_guard lock(m_mutex);
            actions.swap(m_input[std::this_thread::get_id()]);
        }
        for (const auto& action : actions) {
            action();
        }
    }

    bool OnDisplayThread() const override { return std::this_thread::get_id() == m_thread; }

    int Poll(pollfd* fds, std::size_t count, int timeoutMs) override {
        return m_loop.Poll(fds, count, timeoutMs);
    }

    void AskForFile(const detail::FileQuestion& question,
                    std::function<void(std::optional<std::string>)> answered) override {
        QMetaObject::invokeMethod(
            m_context.get(), [question, answered] { ShowFileDialog(question, answered); },
            Qt::QueuedConnection);
    }

    std::vector<std::string> WritePictures(const std::string& folder, const std::string& stem) override {
        QCoreApplication::sendPostedEvents(m_context.get()); // shows what was just reported
        std::vector<std::string> files;
        for (const auto& [window, view] : m_views) {
            const std::string file = folder + "/" + stem + "-" + std::to_string(files.size() + 1) + ".png";
            if (view->isVisible() && view->grab().save(QString::fromStdString(file), "PNG")) {
                files.push_back(file);
            }
        }
        return files;
    }

private:
    // On the display's thread.
    void show(const std::vector<HWND>& gone, const std::vector<WindowSnapshot>& snapshots) {
        for (const HWND hwnd : gone) {
            if (m_views.erase(hwnd) == 0) {
                for (auto& [window, view] : m_views) {
                    if (view->RemoveControl(hwnd)) {
                        break;
                    }
                }
            }
        }
        for (const WindowSnapshot& snapshot : snapshots) {
            if (!snapshot.visible) {
                m_views.erase(snapshot.window);
                continue;
            }
            std::unique_ptr<WindowView>& view = m_views[snapshot.window];
            if (view == nullptr) {
                view =
                    std::make_unique<WindowView>(snapshot.window, actFor(snapshot.window, snapshot.thread));
            }
            view->Apply(snapshot);
        }
    }

    // Runs a person's action in the window on the thread that owns it, then has the window shown
    // anew, so that a widget a refused action changed shows the control's state again.
    Act actFor(HWND window, std::thread::id thread) {
        return [this, window, thread](Action action) {
            {
                std::lock_guard lock(m_mutex);
                m_input[thread].push_back([window, action] {
                    driver::PersonActions person(window);
                    action(person);
                    detail::NoteWindowChanged(window);
                });
            }
            detail::PostDisplayInput(thread);
        };
    }

    std::thread::id m_thread;
    std::unique_ptr<QObject> m_context; // lives on the display's thread: queued calls run there
    DisplayLoop m_loop;
    std::map<HWND, std::unique_ptr<WindowView>> m_views;
    std::mutex m_mutex;
    std::map<std::thread::id, std::deque<std::function<void()>>> m_input;
};

// Whether the X server of DISPLAY answers; Qt's X platform aborts the process when it does not.
bool xServerAnswers() {
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (xcb == nullptr) {
        return false;
    }
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool answers = false;
    if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
        void* connection = connect(nullptr, nullptr);
        answers = hasError(connection) == 0;
        disconnect(connection);
    }
    dlclose(xcb);
    return answers;
}

// Why Qt could not show windows here, or an empty text.
std::string platformProblem() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    const bool x = display != nullptr && *display != '\0';
    if (chosen != nullptr && *chosen != '\0') {
        return std::string_view(chosen).starts_with("xcb") && !xServerAnswers()
                   ? "the X display \"" + std::string(x ? display : "") + "\" does not answer"
                   : std::string();
    }
    if (x) {
        return xServerAnswers() ? std::string()
                                : "the X display \"" + std::string(display) + "\" does not answer";
    }
    const QString wayland =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqwayland-generic.so");
    if (!QFile::exists(wayland)) {
        return "no X display and no Qt Wayland platform (Debian package qt6-wayland)";
    }
    setenv("QT_QPA_PLATFORM", "wayland", 0);
    return {};
}

QtDisplayLink* g_started = nullptr;
QtMessageHandler g_qtMessages = nullptr;

// Qt's own messages, but for the notice that a session without XDG_RUNTIME_DIR (a service, a
// container) gets a folder of its own: every tool run there would print it.
void passQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    if (g_qtMessages != nullptr) {
        g_qtMessages(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    }
}

// At exit the windows stop reaching the view. The view and Qt stay as they are: Qt's own data of
// this thread may already be gone, and the process ends.
void unlink() {
    detail::SetDisplayLink(nullptr, false);
}

} // namespace
} // namespace tvx::qtview

// Starts the view on the calling thread; nullptr with the reason in error when it cannot.
extern "C" tvx::detail::DisplayLink* TvxQtViewStart(std::string& error);

extern "C" tvx::detail::DisplayLink* TvxQtViewStart(std::string& error) {
    using namespace tvx::qtview;
    if (g_started != nullptr) {
        return g_started;
    }
    if (QCoreApplication::instance() == nullptr) {
        error = platformProblem();
        if (!error.empty()) {
            return nullptr;
        }
        g_qtMessages = qInstallMessageHandler(&passQtMessage);
        static int argc = 1;
        static char name[] = "tvx";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        // The size the stand-in measures dialog text with: 8 points at 96 dots an inch.
        QFont font = QApplication::font();
        font.setPixelSize(11);
        QApplication::setFont(font);
        QApplication::setQuitOnLastWindowClosed(false);
        std::atexit(&unlink);
    }
    g_started = new QtDisplayLink();
    return g_started;
}
