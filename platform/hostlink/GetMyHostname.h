// This computer's name as the host-link library reports it: $TVX_COMPUTER_NAME when set (so that
// tests and demos can name the computer), else the system's host name.
#pragma once

#include "platform/mfc/CString.h"

CString GetMyHostname();
