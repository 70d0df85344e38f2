/*
 * Turns a given or the current local time into text whose zero-padded fields, year first, sort in
 * order of time.
 */
#include "projector_apps/feskar/files/FormatTimestamp.h"

CString FormatTimestamp(const SYSTEMTIME& time) {
    CString text;
    text.Format("%04u/%02u/%02u %02u:%02u:%02u", unsigned{time.wYear}, unsigned{time.wMonth},
                unsigned{time.wDay}, unsigned{time.wHour}, unsigned{time.wMinute}, unsigned{time.wSecond});
    return text;
}

CString FormatTimestamp() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return FormatTimestamp(now);
}
