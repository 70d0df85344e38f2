#include "detail/DialogHooks.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace tvx::detail {
namespace {

std::mutex g_mutex;
std::vector<ModalObserver*> g_observers;

template <class F> void notify(F&& f) {
    std::vector<ModalObserver*> observers;
    {
        std::lock_guard lock(g_mutex);
        observers = g_observers;
    }
    for (ModalObserver* o : observers) {
        f(*o);
    }
}

} // namespace

void AddModalObserver(ModalObserver* observer) {
    std::lock_guard lock(g_mutex);
    g_observers.push_back(observer);
}

void RemoveModalObserver(ModalObserver* observer) {
    std::lock_guard lock(g_mutex);
    std::erase(g_observers, observer);
}

void NotifyModalShown(HWND dialog) {
    notify([&](ModalObserver& o) { o.Shown(dialog); });
}

void NotifyModalIdle(HWND dialog) {
    notify([&](ModalObserver& o) { o.Idle(dialog); });
}

void NotifyModalClosed(HWND dialog) {
    notify([&](ModalObserver& o) { o.Closed(dialog); });
}

} // namespace tvx::detail
