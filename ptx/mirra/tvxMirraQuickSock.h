// Mirra's packet transport: the host's file request goes to the main dialog.
#pragma once

#include "pointcloud/hostlink/ReaderQuickSock.h"

class tvxMirraQuickSock : public tvx::ReaderQuickSock {
public:
    using tvx::ReaderQuickSock::ReaderQuickSock;
};
