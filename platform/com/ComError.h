// The exception that a wrapper raises for a failed HRESULT (the compiler's COM support of the platform).
#pragma once

#include "platform/com/ComTypes.h"

#include <string>

class _com_error {
public:
    explicit _com_error(HRESULT hr) : m_hr(hr) {}
    HRESULT Error() const { return m_hr; }
    // "COM error 0x%08X" of the HRESULT.
    std::string ErrorMessage() const;

private:
    HRESULT m_hr;
};

// Raises _com_error for a failure HRESULT.
inline void _com_issue_error_if(HRESULT hr) {
    if (FAILED(hr)) {
        throw _com_error(hr);
    }
}
