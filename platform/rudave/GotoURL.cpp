/*
 * Records the request first, then hands the address to the viewer; a null url becomes empty text.
 */
#include "platform/rudave/GotoURL.h"

#include "platform/webbrowser/WebBrowser.h"
#include "platform/win32/MessageSink.h"

void GotoURL(LPCTSTR url, int showCommand) {
    const std::string address = url != nullptr ? url : "";
    tvx::MessageSink::Instance().RecordUrl({address, showCommand});
    tvx::webbrowser::ShowInViewer(address);
}
