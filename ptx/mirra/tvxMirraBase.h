// Mirra's link to the host: announces the client kind "PTX" and names itself "Mirra" in its
// messages; a failed listen or announcement shows only its own message.
#pragma once

#include "pointcloud/hostlink/ReaderHostLink.h"

class tvxMirraBase : public tvx::ReaderHostLink {
    DECLARE_DYNAMIC(tvxMirraBase)

public:
    explicit tvxMirraBase(tvx::ReaderHostDialog& dialog);

protected:
    std::unique_ptr<tvx::ReaderHeartbeat> NewHeartbeat() override;
    std::unique_ptr<tvx::ReaderQuickSock> NewQuickSock(tvx::ReaderHostDialog& dialog) override;
};
