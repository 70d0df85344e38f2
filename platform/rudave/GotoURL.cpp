#include "platform/rudave/GotoURL.h"

#include "platform/win32/MessageSink.h"

void GotoURL(LPCTSTR url, int showCommand) {
    tvx::MessageSink::Instance().RecordUrl({url != nullptr ? url : "", showCommand});
}
