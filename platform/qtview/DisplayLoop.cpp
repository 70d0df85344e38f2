/*
 * Waits on descriptors as poll(2) does while Qt's events are served on the same thread. Both ways
 * through end with a plain poll that does not block, which fills in revents and gives the result;
 * the code before it decides how long to wait and when Qt gets its turn.
 */
#include "platform/qtview/DisplayLoop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>
#include <poll.h>
#include <vector>

namespace tvx::qtview {
namespace {

constexpr std::chrono::milliseconds kServeInterval{10};

} // namespace

int DisplayLoop::Poll(pollfd* fds, std::size_t count, int timeoutMs) {
    const auto now = std::chrono::steady_clock::now();
    if (timeoutMs == 0) {
        if (now - m_lastServed >= kServeInterval) {
            // Stamped before the events run, so that a handler that comes back here with a zero
            // timeout within 10 ms just polls.
            m_lastServed = now;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        return ::poll(fds, count, 0);
    }
    // Ready descriptors end the wait as the display's own events do not: one notifier per
    // descriptor and direction, and a timer for the timeout.
    bool ready = ::poll(fds, count, 0) > 0;
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
    QTimer timeout;
    if (!ready) {
        const auto watch = [&](int fd, QSocketNotifier::Type type) {
            auto notifier = std::make_unique<QSocketNotifier>(fd, type);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, [&ready] { ready = true; });
            notifiers.push_back(std::move(notifier));
        };
        for (std::size_t i = 0; i < count; ++i) {
            if ((fds[i].events & POLLIN) != 0) {
                watch(fds[i].fd, QSocketNotifier::Read);
            }
            if ((fds[i].events & POLLOUT) != 0) {
                watch(fds[i].fd, QSocketNotifier::Write);
            }
        }
        // A negative timeout gets no timer: the wait then lasts until a descriptor is ready, as
        // with poll(2).
        if (timeoutMs > 0) {
            timeout.setSingleShot(true);
            timeout.setTimerType(Qt::PreciseTimer);
            QObject::connect(&timeout, &QTimer::timeout, [&ready] { ready = true; });
            timeout.start(timeoutMs);
        }
    }
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // processEvents may return after events of Qt's own, such as a repaint, that leave ready
    // false; the wait then goes on.
    while (!ready) {
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
    }
    m_lastServed = std::chrono::steady_clock::now();
    return ::poll(fds, count, 0);
}

} // namespace tvx::qtview
