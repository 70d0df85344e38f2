/*
 * Turns the thread's last error code into text; call it before another system call overwrites that
 * code.
 */
#include "platform/hostlink/LastErrorString.h"

#include "platform/win32/LastError.h"

CString GetLastErrorString() {
    return CString(tvx::SystemErrorText(GetLastError()).c_str());
}
