#include "platform/quorix/QuorixControl.h"

#include <atomic>

namespace Quorix {
namespace {

std::atomic<IControl*> g_control{nullptr};

} // namespace

IControl* OpenControl() {
    return g_control.load();
}

IControl* InstallControl(IControl* control) {
    return g_control.exchange(control);
}

} // namespace Quorix
