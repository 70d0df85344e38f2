// Shows a page (a help file, a web address): the request is recorded in the message sink
// (platform/win32/MessageSink.h) with its show command and written to standard error, and shown
// by the viewer TVX_HTML_VIEWER names, if any (platform/webbrowser/WebBrowser.h).
#pragma once

#include "platform/mfc/CString.h"

void GotoURL(LPCTSTR url, int showCommand);
