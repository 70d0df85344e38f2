// Mirra's heartbeat connection to the host.
#pragma once

#include "pointcloud/hostlink/ReaderHeartbeat.h"

class tvxMirraHeartbeat : public tvx::ReaderHeartbeat {
public:
    using tvx::ReaderHeartbeat::ReaderHeartbeat;
};
