// The text of the thread's last error, as the host-link library gives it to its users.
#pragma once

#include "platform/mfc/CString.h"

// The system's text for GetLastError(); empty when the last error is 0 or has no text.
CString GetLastErrorString();
