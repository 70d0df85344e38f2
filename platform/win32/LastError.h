// The thread's last-error value and the mapping of C library error numbers onto the platform's codes.
#pragma once

#include "platform/win32/WinError.h"
#include "platform/win32/WinTypes.h"

#include <string>

DWORD GetLastError();
void SetLastError(DWORD error);

namespace tvx {

// The platform's file-system code for an errno value (ENOENT -> 2, EACCES -> 5, ...).
DWORD ErrorFromErrno(int error);

// The platform's sockets code for an errno value (ECONNREFUSED -> 10061, ...).
int WsaErrorFromErrno(int error);

// Sets the last error from errno and returns it.
DWORD SetLastErrorFromErrno(int error);

// The system's text for a platform code (what the platform's message formatting gives): the C
// library's text of the error number the code stands for; empty when the code stands for none.
std::string SystemErrorText(DWORD code);

} // namespace tvx
