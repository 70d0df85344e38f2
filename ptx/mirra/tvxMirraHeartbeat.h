// Mirra's heartbeat connection to the host.
#pragma once

#include "ReaderHeartbeat.h"

class tvxMirraHeartbeat : public tvx::ReaderHeartbeat {
public:
    using tvx::ReaderHeartbeat::ReaderHeartbeat;
};
