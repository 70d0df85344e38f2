// Brivo's link to the host: announces the client kind "E57" and names itself "Brivo" in its
// messages.
#pragma once

#include "pointcloud/hostlink/ReaderHostLink.h"

class tvxBrivoBase : public tvx::ReaderHostLink {
    DECLARE_DYNAMIC(tvxBrivoBase)

public:
    explicit tvxBrivoBase(tvx::ReaderHostDialog& dialog);

protected:
    std::unique_ptr<tvx::ReaderHeartbeat> NewHeartbeat() override;
    std::unique_ptr<tvx::ReaderQuickSock> NewQuickSock(tvx::ReaderHostDialog& dialog) override;
};
