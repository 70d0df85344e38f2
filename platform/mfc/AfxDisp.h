// The least of the framework's dispatch calls on ActiveX controls: the parameter-type codes of
// InvokeHelper and an optional argument. The one control known here is the web browser
// (platform/webbrowser).
#pragma once

#include "platform/win32/WinTypes.h"

using DISPID = long;
using VARTYPE = unsigned short;

inline constexpr WORD DISPATCH_METHOD = 1;
inline constexpr VARTYPE VT_EMPTY = 0;

// Parameter-type codes, one byte each, joined into a string for InvokeHelper.
#define VTS_I4 "\x03"
#define VTS_BSTR "\x08"
#define VTS_PVARIANT "\x4C"

// An argument; here only ever empty.
struct VARIANT {
    VARTYPE vt = VT_EMPTY;
};
