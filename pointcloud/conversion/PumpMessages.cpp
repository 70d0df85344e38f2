/*
 * Empties the queue without blocking: PeekMessageW returns zero when nothing waits, where
 * GetMessage would sleep and stall the caller.
 */
#include "pointcloud/conversion/PumpMessages.h"

#include "platform/mfc/Afx.h"

namespace tvx {

void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        CWinApp* app = AfxGetApp();
        if (app != nullptr && app->PreTranslateMessage(&msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace tvx
