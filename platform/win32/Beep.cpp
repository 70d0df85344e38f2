/*
 * Keeps the type of each MessageBeep call in order behind one mutex; BeepRecords returns a copy
 * and leaves the list as it is, until ClearBeepRecords empties it.
 */
#include "platform/win32/BeepRecords.h"
#include "platform/win32/WinUser.h"

#include <mutex>

namespace tvx {
namespace {

struct Beeps {
    std::mutex mutex;
    std::vector<UINT> types;
};

Beeps& beeps() {
    static Beeps instance;
    return instance;
}

} // namespace

std::vector<UINT> BeepRecords() {
    std::lock_guard lock(beeps().mutex);
    return beeps().types;
}

void ClearBeepRecords() {
    std::lock_guard lock(beeps().mutex);
    beeps().types.clear();
}

} // namespace tvx

BOOL MessageBeep(UINT type) {
    std::lock_guard lock(tvx::beeps().mutex);
    tvx::beeps().types.push_back(type);
    return TRUE;
}
