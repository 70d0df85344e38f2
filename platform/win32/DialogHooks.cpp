#include "platform/win32/detail/DialogHooks.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace tvx::detail {
namespace {

// Observers register from static initialisers, so the list is built on first use.
struct Observers {
    std::mutex mutex;
    std::vector<ModalObserver*> list;
};

Observers& observers() {
    static Observers instance;
    return instance;
}

template <class F> void notify(F&& f) {
    std::vector<ModalObserver*> list;
    {
        std::lock_guard lock(observers().mutex);
        list = observers().list;
    }
    if (list.empty()) {
        return;
    }
    for (ModalObserver* o : list) {
        f(*o);
    }
}

} // namespace

void AddModalObserver(ModalObserver* observer) {
    std::lock_guard lock(observers().mutex);
    observers().list.push_back(observer);
}

void RemoveModalObserver(ModalObserver* observer) {
    std::lock_guard lock(observers().mutex);
    std::erase(observers().list, observer);
}

void NotifyModalShown(HWND dialog) {
    notify([&](ModalObserver& o) { o.Shown(dialog); });
}

void NotifyActivity() {
    notify([](ModalObserver& o) { o.Activity(); });
}

void NotifyModalClosed(HWND dialog) {
    notify([&](ModalObserver& o) { o.Closed(dialog); });
}

} // namespace tvx::detail
