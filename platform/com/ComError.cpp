/*
 * Formats the HRESULT as eight hexadecimal digits, for example COM error 0x80004005.
 */
#include "platform/com/ComError.h"

#include <cstdio>

std::string _com_error::ErrorMessage() const {
    char text[32];
    std::snprintf(text, sizeof text, "COM error 0x%08X", static_cast<unsigned>(m_hr));
    return text;
}
