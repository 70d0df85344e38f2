// The transport of a reader program: a received packet's first tvxE57FileNames is the host's
// request and goes to the dialog; everything else is deleted unread. One conversion per run: a
// request while a conversion runs (the conversion dispatches messages, so the listen socket can
// accept again), after one has run, or once the dialog has begun to end is ignored.
#pragma once

#include "pointcloud/hostlink/ReaderHostDialog.h"
#include "pointcloud/transport/tvxE57QuickSock.h"

namespace tvx {

class ReaderQuickSock : public tvxE57QuickSock {
public:
    explicit ReaderQuickSock(ReaderHostDialog& dialog) : m_dialog(dialog) {}

    void ProcessPacket(CObArray& packet) override;

private:
    ReaderHostDialog& m_dialog;
    bool m_requestTaken = false;
};

} // namespace tvx
