// The message queue of one thread: posted messages, the quit request, timers, and the event sources
// (socket notifications) that the queue polls when it looks for messages or waits for them.
#pragma once

#include "platform/win32/WinUser.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct pollfd;

namespace tvx::detail {

class DisplayLink;

// Something the queue polls: it adds its descriptors, and after a poll turns what is ready into posted
// messages of the same queue.
class QueueEventSource {
public:
    virtual ~QueueEventSource() = default;
    virtual void AppendPollFds(std::vector<pollfd>& fds) = 0;
    // fds holds, from index first on, the descriptors this source appended, with their results.
    virtual void OnPolled(const std::vector<pollfd>& fds, std::size_t first) = 0;
};

class MessageQueue {
public:
    MessageQueue();
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    static MessageQueue& ForThisThread();
    // The queue of another thread, or nullptr when that thread has none.
    static std::shared_ptr<MessageQueue> ForThread(std::thread::id thread);

    void Post(const MSG& msg);
    void PostQuit(int exitCode);
    // Takes (or with remove false, looks at) the next message: posted ones first, then the quit
    // request, then a due timer. Polls the event sources first.
    bool Peek(MSG& msg, HWND filter, UINT filterMin, UINT filterMax, bool remove);
    // Blocks until something new may have arrived (a post, the quit request, a socket event, a timer
    // that passes the filter falling due), for at most realLimitMs real milliseconds when given.
    // Messages that were already waiting do not end the wait, as on the platform. Returns false when
    // the limit passed with nothing new.
    bool Wait(std::optional<int> realLimitMs, HWND filter = nullptr, UINT filterMin = 0, UINT filterMax = 0);

    // Whether posted messages wait to be taken.
    bool HoldsPosted();

    UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
    bool KillTimer(HWND hwnd, UINT_PTR id);
    // Drops the timers and posted messages of a destroyed window.
    void ForgetWindow(HWND hwnd);

    void AddSource(QueueEventSource* source);
    void RemoveSource(QueueEventSource* source);

    // Counts the parties that may post to this queue from other threads (CrossThreadPosts.h). While
    // there are any, a wait with nothing else to wait for waits for their posts.
    void ExpectPostsFromOtherThreads(int delta) { m_crossThreadPosters += delta; }

private:
    struct Timer {
        HWND hwnd = nullptr;
        UINT_PTR id = 0;
        UINT elapseMs = 0;
        TIMERPROC proc = nullptr;
        std::uint64_t dueMs = 0;
        std::uint64_t order = 0; // ties between timers due at the same time go in the order they were set
    };

    // Polls the sources and the wake-up descriptor; on the display's thread through the display.
    void pollSources(int timeoutMs, bool& woken);
    // The display's link when this thread runs the display's events, else nullptr.
    static DisplayLink* displayOfThisThread();
    std::optional<std::uint64_t> nextDeadline(HWND filter, UINT filterMin, UINT filterMax);

    std::mutex m_mutex;
    std::deque<MSG> m_posted;
    std::optional<int> m_quitCode;
    std::vector<Timer> m_timers;
    std::uint64_t m_timerOrder = 0;
    UINT_PTR m_nextThreadTimerId = 1;
    std::vector<QueueEventSource*> m_sources;
    int m_wakeFd = -1; // an eventfd that other threads write to when they post
    std::atomic<int> m_crossThreadPosters{0};
};

// True when the message passes a GetMessage/PeekMessage filter.
bool MatchesFilter(const MSG& msg, HWND filter, UINT filterMin, UINT filterMax);

} // namespace tvx::detail
