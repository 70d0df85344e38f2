/*
 * Runs submitted jobs on the caller's thread, on fixed workers that share a queue, or on a new
 * thread each. One mutex guards the queue, the running count and the hold and stop flags, and one
 * condition variable announces changes to them. To freeze a job midway, call HoldNext before it
 * reaches HoldPoint, then WaitHeld, then Release.
 */
#include "sim/vxscanner/ApiDispatcher.h"

#include <algorithm>

namespace tvx::sim {

ApiDispatcher::ApiDispatcher(DispatchConfig config) : m_config(config) {
    const int workers = config.mode == DispatchMode::apiThread ? 1
                        : config.mode == DispatchMode::pool    ? std::max(config.threads, 1)
                                                               : 0;
    for (int i = 0; i < workers; ++i) {
        // A worker may run before the constructor returns; m_threads is declared last, so the
        // members it uses already exist.
        m_threads.emplace_back([this] { work(); });
    }
}

ApiDispatcher::~ApiDispatcher() {
    {
        const std::lock_guard lock(m_mutex);
        // Frees a job waiting in HoldPoint, which join would otherwise wait for forever. Jobs
        // still queued are run first, as work returns only on an empty queue.
        m_stop = true;
        m_held = false;
        m_holdNext = false;
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

void ApiDispatcher::Submit(std::function<void()> job) {
    if (m_config.mode == DispatchMode::inlineCall) {
        job();
        return;
    }
    const std::lock_guard lock(m_mutex);
    if (m_config.mode == DispatchMode::perRaise) {
        // Counted before the thread starts, so a WaitIdle right after Submit can't miss the job.
        ++m_running;
        m_threads.emplace_back([this, job = std::move(job)] {
            job();
            finished();
        });
        return;
    }
    m_jobs.push_back(std::move(job));
    m_changed.notify_all();
}

void ApiDispatcher::work() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty()) { // stopping with nothing left
            return;
        }
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        ++m_running;
        lock.unlock();
        job();
        // Destroys what the job captured before WaitIdle can report idle.
        job = nullptr;
        lock.lock();
        --m_running;
        m_changed.notify_all();
    }
}

void ApiDispatcher::finished() {
    const std::lock_guard lock(m_mutex);
    --m_running;
    m_changed.notify_all();
}

bool ApiDispatcher::WaitIdle(Millis timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_jobs.empty() && m_running == 0; });
}

void ApiDispatcher::HoldNext() {
    if (m_config.mode == DispatchMode::inlineCall) {
        return;
    }
    const std::lock_guard lock(m_mutex);
    m_holdNext = true;
}

void ApiDispatcher::HoldPoint() {
    std::unique_lock lock(m_mutex);
    if (!m_holdNext || m_stop) {
        return;
    }
    // Used up here, so one HoldNext holds one job.
    m_holdNext = false;
    m_held = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return !m_held || m_stop; });
}

bool ApiDispatcher::WaitHeld(Millis timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_held; });
}

void ApiDispatcher::Release() {
    {
        const std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_changed.notify_all();
}

} // namespace tvx::sim
