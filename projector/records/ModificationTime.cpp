/*
 * Packs dates and times into decimal digit pairs and splits them again.
 */
#include "projector/records/ModificationTime.h"

namespace Quorix::Port {

SYSTEMTIME DecodeModificationTime(LONG date, LONG time) {
    SYSTEMTIME decoded{};
    // Date 150324 gives 2000 + 24, month 1503 % 100 = 3 and day 15.
    decoded.wYear = static_cast<WORD>(2000 + date % 100);
    decoded.wMonth = static_cast<WORD>(date / 100 % 100);
    decoded.wDay = static_cast<WORD>(date / 10000 % 100);
    decoded.wHour = static_cast<WORD>(time / 10000 % 100);
    decoded.wMinute = static_cast<WORD>(time / 100 % 100);
    decoded.wSecond = static_cast<WORD>(time % 100);
    return decoded;
}

// The day leads, so packed dates do not sort by time. Only years 2000 to 2099 survive a round
// trip.
LONG EncodeModificationDate(const SYSTEMTIME& time) {
    return time.wDay * 10000 + time.wMonth * 100 + (time.wYear - 2000);
}

LONG EncodeModificationTime(const SYSTEMTIME& time) {
    return time.wHour * 10000 + time.wMinute * 100 + time.wSecond;
}

} // namespace Quorix::Port
