// Brivo's packet transport: the host's file request goes to the main dialog.
#pragma once

#include "pointcloud/hostlink/ReaderQuickSock.h"

class tvxBrivoQuickSock : public tvx::ReaderQuickSock {
public:
    using tvx::ReaderQuickSock::ReaderQuickSock;
};
