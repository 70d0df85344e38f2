// A fixed number of worker threads that run one function on jobs pushed by one owning thread,
// which takes the jobs back, done, in the order it pushed them. Waiting for the oldest job, the
// owner runs jobs no worker has begun itself, so it never idles while work waits (and with no
// worker it runs every job). Only the owning thread calls the member functions. Destroying the
// pool stops the workers once their current job is done; jobs not taken back are dropped.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace tvx {

template <class Job> class OrderedWorkers {
public:
    using Work = std::function<void(Job&)>;

    // When the system refuses a thread, the pool works with those it has (the owner alone when it
    // has none).
    OrderedWorkers(unsigned workers, Work work) : m_work(std::move(work)) {
        m_threads.reserve(workers);
        for (unsigned i = 0; i < workers; ++i) {
            try {
                m_threads.emplace_back([this] { Run(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    OrderedWorkers(const OrderedWorkers&) = delete;
    OrderedWorkers& operator=(const OrderedWorkers&) = delete;

    ~OrderedWorkers() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_jobWaiting.notify_all();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
    }

    void Push(std::unique_ptr<Job> job) {
        Slot slot;
        slot.job = std::move(job);
        {
            std::lock_guard lock(m_mutex);
            m_slots.push_back(std::move(slot));
        }
        ++m_inFlight;
        m_jobWaiting.notify_one();
    }

    // The oldest job pushed and not yet taken back, once it is done; rethrows what its work threw.
    // Precondition: InFlight() > 0.
    std::unique_ptr<Job> Pop() {
        std::unique_lock lock(m_mutex);
        while (!m_slots.front().done) {
            if (Waiting()) {
                RunNext(lock);
            } else {
                m_jobDone.wait(lock);
            }
        }
        Slot slot = std::move(m_slots.front());
        m_slots.pop_front();
        ++m_popped;
        lock.unlock();
        --m_inFlight;
        if (slot.error) {
            std::rethrow_exception(slot.error);
        }
        return std::move(slot.job);
    }

    // Jobs pushed and not yet taken back.
    std::size_t InFlight() const { return m_inFlight; }

private:
    struct Slot {
        std::unique_ptr<Job> job;
        bool done = false;
        std::exception_ptr error;
    };

    // A worker's life: the next job not begun, until the pool stops.
    void Run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_jobWaiting.wait(lock, [this] { return m_stopping || Waiting(); });
            if (m_stopping) {
                return;
            }
            RunNext(lock);
        }
    }

    // Whether a job waits that nobody has begun. With the lock held.
    bool Waiting() const { return m_started < m_popped + m_slots.size(); }

    // Runs the next job not begun with the lock released; called and returns with the lock held.
    void RunNext(std::unique_lock<std::mutex>& lock) {
        const std::uint64_t sequence = m_started++;
        Job& job = *m_slots[sequence - m_popped].job;
        lock.unlock();
        std::exception_ptr error;
        try {
            m_work(job);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        // The owner takes a job back only when it is done, so its slot is still there.
        Slot& slot = m_slots[sequence - m_popped];
        slot.done = true;
        slot.error = std::move(error);
        if (sequence == m_popped) {
            m_jobDone.notify_one();
        }
    }

    const Work m_work;
    std::size_t m_inFlight = 0; // the owner's count, so that asking takes no lock
    std::mutex m_mutex;
    std::condition_variable m_jobWaiting; // workers wait for a job or the stop
    std::condition_variable m_jobDone;    // the owner waits for the oldest job
    std::deque<Slot> m_slots;             // pushed and not taken back, oldest first
    std::uint64_t m_popped = 0;           // jobs taken back: the sequence number of m_slots.front()
    std::uint64_t m_started = 0;          // jobs a worker has begun
    bool m_stopping = false;
    std::vector<std::thread> m_threads; // last: started once everything above is ready
};

} // namespace tvx
