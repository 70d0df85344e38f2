/*
 * Gives each thread a queue of posted messages, a quit request and timers, and lets the thread
 * sleep until one of them or an event source needs it. Peek serves the sources without waiting and
 * then looks for a posted message, the quit request and a due timer, in that order. Wait takes no
 * message: true means that Peek is worth another call. The mutex covers messages, quit request and
 * timers, but not the list of sources, which belongs to the queue's own thread. Other threads find
 * the queue through ForThread and wake it through an eventfd.
 */
#include "platform/win32/detail/MessageQueue.h"

#include "platform/win32/Clock.h"
#include "platform/win32/detail/DisplayLink.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace tvx::detail {
namespace {

std::mutex g_registryMutex;
// Weak pointers let a queue end with its thread; ForThread then answers null. A later thread that
// gets the same id replaces the entry.
std::map<std::thread::id, std::weak_ptr<MessageQueue>> g_queues;

} // namespace

// The window filter also passes messages of its child windows. A range of 0 to 0 passes every
// message; any other range includes both ends, so WM_TIMER to WM_TIMER passes timers alone.
bool MatchesFilter(const MSG& msg, HWND filter, UINT filterMin, UINT filterMax) {
    if (filter != nullptr && msg.hwnd != filter && !IsChild(filter, msg.hwnd)) {
        return false;
    }
    if (filterMin == 0 && filterMax == 0) {
        return true;
    }
    return msg.message >= filterMin && msg.message <= filterMax;
}

// Non-blocking, so that neither the write in Post nor the read in pollSources can hang.
MessageQueue::MessageQueue() : m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

MessageQueue::~MessageQueue() {
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
    }
}

MessageQueue& MessageQueue::ForThisThread() {
    thread_local std::shared_ptr<MessageQueue> t_queue = [] {
        auto queue = std::make_shared<MessageQueue>();
        std::lock_guard lock(g_registryMutex);
        g_queues[std::this_thread::get_id()] = queue;
        return queue;
    }();
    return *t_queue;
}

std::shared_ptr<MessageQueue> MessageQueue::ForThread(std::thread::id thread) {
    // Makes the caller's own queue if there is none yet. It must come before the lock, since
    // ForThisThread takes the same mutex. Another thread has no queue here until it has used its
    // own.
    if (thread == std::this_thread::get_id()) {
        ForThisThread();
    }
    std::lock_guard lock(g_registryMutex);
    const auto it = g_queues.find(thread);
    return it != g_queues.end() ? it->second.lock() : nullptr;
}

void MessageQueue::Post(const MSG& msg) {
    {
        std::lock_guard lock(m_mutex);
        m_posted.push_back(msg);
    }
    // Written after the message is stored, so a woken thread finds it. The eventfd stays readable
    // until it is read, so a post that comes just before the poll still ends the wait, and several
    // posts may share one wake-up.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

// Writes nothing to the eventfd, so it does not end a poll already under way; Wait looks at the
// code before it polls.
void MessageQueue::PostQuit(int exitCode) {
    std::lock_guard lock(m_mutex);
    m_quitCode = exitCode;
}

bool MessageQueue::Peek(MSG& msg, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
    ReportWindowChanges();
    if (!m_sources.empty() || displayOfThisThread() != nullptr) {
        bool woken = false;
        // Runs before the mutex is taken, because a source's handler that posts to this queue
        // locks it in Post.
        pollSources(0, woken);
    }
    std::lock_guard lock(m_mutex);
    // The oldest match wins, and messages that do not match keep their places.
    for (auto it = m_posted.begin(); it != m_posted.end(); ++it) {
        if (MatchesFilter(*it, filter, filterMin, filterMax)) {
            msg = *it;
            if (remove) {
                m_posted.erase(it);
            }
            return true;
        }
    }
    // The quit request passes every filter, as on the platform.
    if (m_quitCode) {
        msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(*m_quitCode), 0, GetTickCount(), {}};
        // Without removal the request stays and the next Peek reports it again.
        if (remove) {
            m_quitCode.reset();
        }
        return true;
    }
    const std::uint64_t now = CurrentClock().NowMs();
    Timer* due = nullptr;
    // Takes the matching timer that has been due longest; among equal times the lowest order
    // number goes first.
    for (Timer& t : m_timers) {
        const MSG candidate{t.hwnd, WM_TIMER, t.id, 0, 0, {}};
        if (t.dueMs <= now && MatchesFilter(candidate, filter, filterMin, filterMax) &&
            (due == nullptr || t.dueMs < due->dueMs || (t.dueMs == due->dueMs && t.order < due->order))) {
            due = &t;
        }
    }
    if (due == nullptr) {
        return false;
    }
    msg = MSG{due->hwnd, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc), static_cast<DWORD>(now), {}};
    if (remove) {
        // Counted from now and not from the missed time, so a late timer fires once and does not
        // catch up: with a period of 50, due at 100 and taken at 230, it is next due at 280. The
        // new order number puts it behind other timers due at the same moment.
        due->dueMs = now + due->elapseMs;
        due->order = m_timerOrder++;
    }
    return true;
}

bool MessageQueue::HoldsPosted() {
    std::lock_guard lock(m_mutex);
    return !m_posted.empty();
}

std::optional<std::uint64_t> MessageQueue::nextDeadline(HWND filter, UINT filterMin, UINT filterMax) {
    std::lock_guard lock(m_mutex);
    std::optional<std::uint64_t> deadline;
    for (const Timer& t : m_timers) {
        const MSG candidate{t.hwnd, WM_TIMER, t.id, 0, 0, {}};
        // Timers that the filter would reject are left out, so they do not end a filtered wait.
        if (MatchesFilter(candidate, filter, filterMin, filterMax) && (!deadline || t.dueMs < *deadline)) {
            deadline = t.dueMs;
        }
    }
    return deadline;
}

void MessageQueue::pollSources(int timeoutMs, bool& woken) {
    std::vector<pollfd> fds;
    fds.push_back(pollfd{m_wakeFd, POLLIN, 0});
    std::vector<std::size_t> firsts;
    // A copy, because handlers may add or remove sources while the loops below run.
    const std::vector<QueueEventSource*> sources = m_sources;
    for (QueueEventSource* source : sources) {
        // Remembers where the source's descriptors start, so that OnPolled can find them in the
        // shared array. An index stays valid when the vector grows.
        firsts.push_back(fds.size());
        source->AppendPollFds(fds);
    }
    DisplayLink* display = displayOfThisThread();
    const bool served = display != nullptr;
    // A person at the display may always act.
    if (timeoutMs < 0 && fds.size() == 1 && m_crossThreadPosters.load() == 0 &&
        !(served && DisplayWatched()) && !CurrentClock().AdvancesByItself()) {
        // Nothing could ever arrive: on a manual clock no timer is pending and no socket is watched.
        std::fputs("message queue: waiting forever on a manual clock with nothing to wait for\n", stderr);
        std::abort();
    }
    const int n =
        served ? display->Poll(fds.data(), fds.size(), timeoutMs) : ::poll(fds.data(), fds.size(), timeoutMs);
    // After a timeout or a failed poll no handler runs and `woken` stays as it was.
    if (n <= 0) {
        return;
    }
    if ((fds[0].revents & POLLIN) != 0) {
        std::uint64_t count = 0;
        // Reading sets the counter back to 0; otherwise each later poll would return at once.
        [[maybe_unused]] const ssize_t read = ::read(m_wakeFd, &count, sizeof count);
        woken = true;
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // A handler may have removed a source meanwhile (its socket closed); skip it then.
        if (std::find(m_sources.begin(), m_sources.end(), sources[i]) != m_sources.end()) {
            sources[i]->OnPolled(fds, firsts[i]);
        }
    }
}

bool MessageQueue::Wait(std::optional<int> realLimitMs, HWND filter, UINT filterMin, UINT filterMax) {
    ReportWindowChanges();
    {
        std::lock_guard lock(m_mutex);
        if (m_quitCode) {
            return true;
        }
    }
    Clock& clock = CurrentClock();
    const std::optional<std::uint64_t> deadline = nextDeadline(filter, filterMin, filterMax);
    int timeout = -1;
    if (deadline) {
        if (*deadline <= clock.NowMs()) {
            return true;
        }
        timeout = clock.RealWaitMs(*deadline);
    }
    // The shorter wait wins, and a timeout of -1 means there is no timer. With a limit of 20 and a
    // timer 50 away, the poll gets 20 and the caller's limit counts as the reason.
    const bool limitedByCaller = realLimitMs && (timeout < 0 || *realLimitMs < timeout);
    if (limitedByCaller) {
        timeout = std::max(*realLimitMs, 0);
    }
    bool woken = false;
    // Handlers run after the eventfd has been checked, so `woken` misses what they post; the
    // changed count shows it. The lock ends with the lambda, before handlers can need it.
    const std::size_t postedBefore = [&] {
        std::lock_guard lock(m_mutex);
        return m_posted.size();
    }();
    pollSources(timeout, woken);
    std::lock_guard lock(m_mutex);
    if (woken || m_posted.size() != postedBefore || m_quitCode) {
        return true;
    }
    // Only a wait for the timer itself tells the clock of the deadline. When the caller's limit
    // ran out first, the answer is false.
    if (deadline && !limitedByCaller) {
        clock.DeadlineReached(*deadline);
        return true;
    }
    return false;
}

UINT_PTR MessageQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    std::lock_guard lock(m_mutex);
    if (hwnd == nullptr && id == 0) {
        id = m_nextThreadTimerId++;
    }
    // Shorter periods, 0 included, are raised to the minimum, so a timer is not due again at once.
    const UINT period = std::max(elapseMs, USER_TIMER_MINIMUM);
    const std::uint64_t due = CurrentClock().NowMs() + period;
    for (Timer& t : m_timers) {
        if (t.hwnd == hwnd && t.id == id) {
            // The same window and id restart the existing timer with the new period and procedure;
            // no second one is added.
            t = Timer{hwnd, id, period, proc, due, m_timerOrder++};
            // 0 would read as failure, so a window's timer with id 0 answers 1.
            return id != 0 ? id : 1;
        }
    }
    m_timers.push_back(Timer{hwnd, id, period, proc, due, m_timerOrder++});
    return id != 0 ? id : 1;
}

bool MessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
    std::lock_guard lock(m_mutex);
    const auto it = std::find_if(m_timers.begin(), m_timers.end(),
                                 [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == m_timers.end()) {
        return false;
    }
    m_timers.erase(it);
    return true;
}

// Drops what is still pending for the window, so that Peek hands out nothing for it. Only this
// exact handle matches; its children need calls of their own.
void MessageQueue::ForgetWindow(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_timers, [&](const Timer& t) { return t.hwnd == hwnd; });
    std::erase_if(m_posted, [&](const MSG& m) { return m.hwnd == hwnd; });
}

DisplayLink* MessageQueue::displayOfThisThread() {
    DisplayLink* display = CurrentDisplayLink();
    return display != nullptr && display->OnDisplayThread() ? display : nullptr;
}

void MessageQueue::AddSource(QueueEventSource* source) {
    // The queue does not own the source, which must be removed before it is destroyed.
    m_sources.push_back(source);
}

void MessageQueue::RemoveSource(QueueEventSource* source) {
    std::erase(m_sources, source);
}

} // namespace tvx::detail
