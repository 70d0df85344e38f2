// The scanner API's events. An invoker wraps one handler; an event keeps the invokers added to it.
// Raising takes a snapshot of the invokers under the event's lock and calls them outside it, each
// kept alive by the snapshot while it runs, so that a handler removed meanwhile may still finish a
// call that had begun.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace VXelementsApi {

template <class... Args> class VXeventInvokerOf {
public:
    using Handler = std::function<void(Args...)>;
    explicit VXeventInvokerOf(Handler handler) : m_handler(std::move(handler)) {}
    void Invoke(Args... args) const { m_handler(args...); }

private:
    Handler m_handler;
};

template <class... Args> class VXevent {
public:
    using Invoker = VXeventInvokerOf<Args...>;
    using Snapshot = std::vector<std::shared_ptr<const Invoker>>;

    void AddEvent(std::shared_ptr<const Invoker> invoker) {
        const std::lock_guard lock(m_mutex);
        m_invokers.push_back(std::move(invoker));
    }
    // Removes one addition of the invoker; nothing when it was not added.
    void RemoveEvent(const std::shared_ptr<const Invoker>& invoker) {
        const std::lock_guard lock(m_mutex);
        const auto it = std::find(m_invokers.begin(), m_invokers.end(), invoker);
        if (it != m_invokers.end()) {
            m_invokers.erase(it);
        }
    }
    std::size_t Count() const {
        const std::lock_guard lock(m_mutex);
        return m_invokers.size();
    }

    Snapshot Take() const {
        const std::lock_guard lock(m_mutex);
        return m_invokers;
    }
    static void InvokeAll(const Snapshot& snapshot, Args... args) {
        for (const std::shared_ptr<const Invoker>& invoker : snapshot) {
            invoker->Invoke(args...);
        }
    }
    void Raise(Args... args) const { InvokeAll(Take(), args...); }

private:
    mutable std::mutex m_mutex;
    Snapshot m_invokers;
};

} // namespace VXelementsApi
