/*
 * Returns an empty string when neither the environment nor the system yields a name.
 */
#include "platform/hostlink/GetMyHostname.h"

#include <cstdlib>
#include <unistd.h>

CString GetMyHostname() {
    if (const char* name = std::getenv("TVX_COMPUTER_NAME"); name != nullptr && *name != '\0') {
        return CString(name);
    }
    char name[256] = {};
    // The last byte stays zero, so a name cut short is still terminated.
    if (gethostname(name, sizeof name - 1) != 0) {
        return CString();
    }
    return CString(name);
}
