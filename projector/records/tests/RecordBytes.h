// Test helpers: records filled from bytes written out in the tests.
#pragma once

#include "platform/win32/WinBase.h"
#include "projector/records/CParameterCMD.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace RecordBytes {

// "00 D8 01" or "00D801" to bytes.
inline std::vector<BYTE> FromHex(std::string_view hex) {
    std::vector<BYTE> bytes;
    int high = -1;
    for (const char c : hex) {
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
            continue;
        }
        const int nibble =
            std::isdigit(static_cast<unsigned char>(c)) != 0 ? c - '0' : std::toupper(c) - 'A' + 10;
        if (high < 0) {
            high = nibble;
        } else {
            bytes.push_back(static_cast<BYTE>(high << 4 | nibble));
            high = -1;
        }
    }
    return bytes;
}

// Copies bytes into the start of the record's data, as a decoded reply arrives.
inline void Fill(Quorix::Port::CParameterCMD& record, const std::vector<BYTE>& bytes) {
    std::copy(bytes.begin(), bytes.end(), record.GetData());
}

inline bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek && a.wDay == b.wDay &&
           a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond &&
           a.wMilliseconds == b.wMilliseconds;
}

} // namespace RecordBytes
