// The thread's last-error value and the mapping of C library error numbers onto the platform's codes.
#pragma once

#include "WinError.h"
#include "WinTypes.h"

DWORD GetLastError();
void SetLastError(DWORD error);

namespace tvx {

// The platform's file-system code for an errno value (ENOENT -> 2, EACCES -> 5, ...).
DWORD ErrorFromErrno(int error);

// The platform's sockets code for an errno value (ECONNREFUSED -> 10061, ...).
int WsaErrorFromErrno(int error);

// Sets the last error from errno and returns it.
DWORD SetLastErrorFromErrno(int error);

} // namespace tvx
