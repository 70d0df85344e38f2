// The threads on which the simulated scanner raises its events: inline on the raiser's thread, on
// one API thread, on a pool of n threads or on a new thread per raise. A job may be held at a
// point of its own choosing (after it took its snapshot) until released. Every wait is bounded by
// real time.
#pragma once

#include "sim/common/RealDeadline.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tvx::sim {

enum class DispatchMode { inlineCall, apiThread, pool, perRaise };

struct DispatchConfig {
    DispatchMode mode = DispatchMode::apiThread;
    int threads = 1; // of the pool
};

class ApiDispatcher {
public:
    explicit ApiDispatcher(DispatchConfig config);
    ~ApiDispatcher();
    ApiDispatcher(const ApiDispatcher&) = delete;
    ApiDispatcher& operator=(const ApiDispatcher&) = delete;

    // Runs the job as the mode says.
    void Submit(std::function<void()> job);
    // True once no job waits or runs, within the timeout.
    bool WaitIdle(Millis timeout);

    // The next job that reaches HoldPoint stays there until Release (not inline: the raiser would
    // wait for itself).
    void HoldNext();
    // Called by a job: holds it when a hold was asked for.
    void HoldPoint();
    // True once a job is held, within the timeout.
    bool WaitHeld(Millis timeout);
    void Release();

private:
    void work();
    void finished();

    const DispatchConfig m_config;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_jobs;
    std::size_t m_running = 0;
    bool m_holdNext = false;
    bool m_held = false;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace tvx::sim
